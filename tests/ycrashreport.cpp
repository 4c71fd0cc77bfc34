// Every test program (and the fixtures the scripts' own tests run) links this: a crash ends the
// program at once with the exception's code, after a report on the standard error naming the
// exception, the thread and the stack ("crash: " lines). Without it Wine starts its debugger,
// whose "Program Error" box waits for a click on the tests' display: the suite is killed at its
// limit, and the box stays over the display every window test shares.
#include "ycrashreport.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kDepth = 24;

// Under Wine a stack overflow leaves too little stack to come here: Wine's own line ("stack
// overflow", from its memory manager) and code 1 name it instead.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    char line[160];
    std::snprintf(line, sizeof line, "crash: exception %08lx at 0x%llx, in thread %lu, at\n",
                  static_cast<unsigned long>(r->ExceptionCode),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(r->ExceptionAddress)),
                  static_cast<unsigned long>(GetCurrentThreadId()));
    ytest::CrashWrite(line);
    // The exception's own context is walked: the program ends here, nothing resumes from it.
    uintptr_t frames[kDepth];
    ytest::CrashWriteFrames("crash: ", frames, ytest::CrashWalk(*info->ContextRecord, frames, 0, kDepth));
    return EXCEPTION_EXECUTE_HANDLER;  // the process ends with the exception's code
}

// Before any other static object of the program is made: a crash before main is reported too.
struct Install {
    Install() { SetUnhandledExceptionFilter(&ReportCrash); }
} gInstall __attribute__((init_priority(101)));

}  // namespace

namespace ytest {

void CrashWrite(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// By the unwind tables every x64 module carries.
uint32_t CrashWalk(CONTEXT& context, uintptr_t* frames, uint32_t skip, uint32_t max)
{
    uint32_t n = 0;
#if defined(__x86_64__)
    const NT_TIB* tib = nullptr;
    asm("movq %%gs:0x30, %0" : "=r"(tib));  // the thread's TEB, which starts with its NT_TIB
    const DWORD64 stackEnd = reinterpret_cast<DWORD64>(tib->StackBase);
    for (uint32_t i = 0; n < max; i++) {
        const DWORD64 pc = context.Rip;
        if (!pc)
            break;
        if (i >= skip)
            frames[n++] = static_cast<uintptr_t>(i == 0 ? pc : pc - 1);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(pc, &imageBase, nullptr);
        const DWORD64 sp = context.Rsp;
        if (function) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, pc, function, &context, &handlerData, &establisher,
                             nullptr);
        } else if (i == 0) {
            // A leaf function has no unwind data: its return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(sp);
            context.Rsp = sp + 8;
        } else {
            break;
        }
        if (context.Rsp <= sp || context.Rsp >= stackEnd)
            break;
    }
#else
    (void)skip;
    if (max)
        frames[n++] = static_cast<uintptr_t>(context.Eip);
#endif
    return n;
}

void CrashWriteFrames(const char* prefix, const uintptr_t* frames, uint32_t depth)
{
    char line[MAX_PATH + 64];
    if (!depth) {
        std::snprintf(line, sizeof line, "%s    (no stack)\n", prefix);
        CrashWrite(line);
    }
    for (uint32_t i = 0; i < depth; i++) {
        HMODULE module = nullptr;
        char path[MAX_PATH] = "";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCSTR>(frames[i]), &module) &&
            GetModuleFileNameA(module, path, sizeof path)) {
            const char* name = path;
            for (const char* c = path; *c; c++)
                if (*c == '\\' || *c == '/')
                    name = c + 1;
            std::snprintf(line, sizeof line, "%s    #%u %s+0x%llx\n", prefix, i, name,
                          static_cast<unsigned long long>(frames[i] - reinterpret_cast<uintptr_t>(module)));
        } else {
            std::snprintf(line, sizeof line, "%s    #%u 0x%llx\n", prefix, i, static_cast<unsigned long long>(frames[i]));
        }
        CrashWrite(line);
    }
}

}  // namespace ytest

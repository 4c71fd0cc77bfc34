// ywinfo: prints what the base library sees of the system it runs on.
#include <windows.h>

#include <cstdio>

int main()
{
    std::printf("ANSI code page: %u\n", GetACP());
    return 0;
}

/*
 * Maps a key press with its modifiers to an editor operation through one shared table.
 * YwEnsureEditKeyTable makes the table when there is none and fills it from kDefaults through
 * Bind; a lookup then turns the modifiers into a plane and reads one entry. Lookups never make the
 * table, and the exit hook frees it.
 */
#include "widgets/yeditkeytable.h"

#include <new>

#include "base/yapp.h"

namespace {

YEditKeyTable* g_table = nullptr;  // owned; freed by the exit hook
YwExitHookFn g_previousHook = nullptr;
bool g_hookInstalled = false;

bool FreeEditKeyTable()
{
    // The hook that was set before runs first and its answer is dropped.
    if (g_previousHook)
        g_previousHook();
    delete g_table;
    g_table = nullptr;
    return true;
}

struct Binding {
    uint16_t operation;
    uint8_t key;
    uint8_t planes;  // bit n: plane n
};

constexpr uint8_t P(int plane) { return static_cast<uint8_t>(1u << plane); }

// Plane 0 plain, 1 Ctrl, 2 Shift, 3 Ctrl+Shift, 4 Alt.
constexpr Binding kDefaults[] = {
    {kYwEditNewLine, VK_RETURN, P(0)},
    {kYwEditDelete, VK_DELETE, P(0)},
    {kYwEditTab, VK_TAB, P(0)},
    {kYwEditLineStart, VK_HOME, P(0) | P(2)},
    {kYwEditLineEnd, VK_END, P(0) | P(2)},
    {kYwEditLeft, VK_LEFT, P(0) | P(2)},
    {kYwEditRight, VK_RIGHT, P(0) | P(2)},
    {kYwEditUp, VK_UP, P(0) | P(2)},
    {kYwEditDown, VK_DOWN, P(0) | P(2)},
    {kYwEditPageUp, VK_PRIOR, P(0) | P(2)},
    {kYwEditPageDown, VK_NEXT, P(0) | P(2)},
    {kYwEditSelectAll, 'A', P(1)},
    {kYwEditCut, 'X', P(1)},
    {kYwEditCopy, 'C', P(1)},
    {kYwEditPaste, 'V', P(1)},
    {kYwEditUndo, 'Z', P(1)},
    {kYwEditUndo, VK_BACK, P(4)},
    {kYwEditRedo, 'Y', P(1)},
    {kYwEditInsertMode, VK_INSERT, P(0)},
    {kYwEditBackspace, VK_BACK, P(0)},
    {kYwEditDocStart, VK_HOME, P(1) | P(3)},
    {kYwEditDocEnd, VK_END, P(1) | P(3)},
    {kYwEditWordLeft, VK_LEFT, P(1) | P(3)},
    {kYwEditWordRight, VK_RIGHT, P(1) | P(3)},
};

}  // namespace

// Ctrl+Shift gives 1 | 2 = 3; the three bits reach at most 7, so the plane is in range.
int32_t YEditKeyTable::PlaneOf(const YKeyEvent& event)
{
    return (event.Ctrl() ? kPlaneCtrl : 0) | (event.Shift() ? kPlaneShift : 0) | (event.Alt() ? kPlaneAlt : 0);
}

int16_t YEditKeyTable::Get(int32_t key, int32_t plane) const
{
    if (key < 0 || key >= kKeys || plane < 0 || plane >= kPlanes)
        return 0;
    // Planes lie one after another, 128 entries each: Ctrl+A, plane 1 and key 65, is entry 193.
    return entries_[plane * kKeys + key];
}

int16_t YEditKeyTable::Lookup(const YKeyEvent& event) const
{
    return Get(static_cast<int32_t>(event.key), PlaneOf(event));
}

bool YEditKeyTable::Bind(int16_t operation, int32_t key, int32_t plane)
{
    // Both bounds: a plane from 8 up would write past the table.
    if (key < 0 || key >= kKeys || plane < 0 || plane >= kPlanes)
        return false;
    entries_[plane * kKeys + key] = operation;
    return true;
}

void YEditKeyTable::SetDefaults()
{
    // A mask of P(1) | P(3) is 2 | 8 = 10, so that key is bound in planes 1 and 3; entries not
    // listed keep their value.
    for (const Binding& b : kDefaults)
        for (int plane = 0; plane < kPlanes; ++plane)
            if (b.planes & P(plane))
                Bind(static_cast<int16_t>(b.operation), b.key, plane);
}

YEditKeyTable* YwEnsureEditKeyTable()
{
    if (g_table)
        return g_table;
    g_table = new (std::nothrow) YEditKeyTable;
    if (!g_table)
        return nullptr;
    g_table->SetDefaults();
    // Set once: a second call could hand back FreeEditKeyTable as its own previous hook, and it
    // would call itself without end.
    if (!g_hookInstalled) {
        g_previousHook = YwSetExitHook(FreeEditKeyTable);
        g_hookInstalled = true;
    }
    return g_table;
}

YEditKeyTable* YwGetEditKeyTable() { return g_table; }

int16_t YwLookupEditKey(const YKeyEvent& event) { return g_table ? g_table->Lookup(event) : 0; }

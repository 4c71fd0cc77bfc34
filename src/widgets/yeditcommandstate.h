// Keeps the Undo, Redo and Paste items of a menu bar and a toolbar in step with one
// editor; the cut and copy items (and a sixth) are disabled when the editor goes. The
// state owns nothing: its owner calls Update when the editor may have changed.
#pragma once

#include <cstdint>

class YMenu;
class YSEdit;
class YToolBar;

class YEditCommandState {
public:
    YEditCommandState() = default;

    // The ids of undo, redo, a third and a fourth item (cut and copy), paste, and a sixth
    // and seventh; 0 for none. The seventh is never touched.
    void SetCommandIds(uint16_t undo, uint16_t redo, uint16_t third, uint16_t fourth, uint16_t paste,
                       uint16_t sixth, uint16_t seventh);
    // Binds both (either may be null) and disables what the editor does not allow.
    void AttachBars(YMenu* menu, YToolBar* toolbar);
    // Binds the editor; null after one was bound disables every item.
    void AttachEdit(YSEdit* edit);
    // Paste with text on the clipboard, undo and redo as the editor allows them.
    void Update();
    // Disables undo, redo, the third, fourth, paste and sixth items, then updates.
    void DisableAndUpdate();

    YSEdit* GetEdit() const { return edit_; }

private:
    void SetItem(uint16_t id, bool on);

    YSEdit* edit_ = nullptr;       // borrowed
    YMenu* menu_ = nullptr;        // borrowed
    YToolBar* toolbar_ = nullptr;  // borrowed
    uint16_t undo_ = 0;
    uint16_t redo_ = 0;
    uint16_t third_ = 0;
    uint16_t fourth_ = 0;
    uint16_t paste_ = 0;
    uint16_t sixth_ = 0;
    uint16_t seventh_ = 0;
};

/*
 * Switches edit commands on and off in two bars from the state of one editor and the clipboard.
 * Every change goes through SetItem, which passes one id to whichever bars are bound; with no
 * editor bound, Update changes nothing.
 */
#include "widgets/yeditcommandstate.h"

#include "widgets/ymenu.h"
#include "widgets/ysedit.h"
#include "widgets/ytoolbar.h"
#include "win/yclipboard.h"

void YEditCommandState::SetCommandIds(uint16_t undo, uint16_t redo, uint16_t third, uint16_t fourth,
                                      uint16_t paste, uint16_t sixth, uint16_t seventh)
{
    undo_ = undo;
    redo_ = redo;
    third_ = third;
    fourth_ = fourth;
    paste_ = paste;
    sixth_ = sixth;
    seventh_ = seventh;
}

void YEditCommandState::AttachBars(YMenu* menu, YToolBar* toolbar)
{
    menu_ = menu;
    toolbar_ = toolbar;
    DisableAndUpdate();
}

// Binding a new editor leaves the bars as they are until the next Update.
void YEditCommandState::AttachEdit(YSEdit* edit)
{
    const bool hadOne = edit_ != nullptr;
    edit_ = edit;
    if (!edit && hadOne)
        DisableAndUpdate();
}

void YEditCommandState::SetItem(uint16_t id, bool on)
{
    if (id == 0)
        return;
    if (menu_)
        menu_->EnableItem(id, on);
    if (toolbar_)
        toolbar_->SetButtonState(YToolBar::kSetEnabled, id, on ? 1 : 0);
}

void YEditCommandState::Update()
{
    if (!edit_)
        return;
    SetItem(paste_, YwClipboardHasText());
    SetItem(undo_, edit_->CanUndo());
    SetItem(redo_, edit_->CanRedo());
}

void YEditCommandState::DisableAndUpdate()
{
    // With an editor bound, Update sets undo, redo and paste again; the others stay off.
    for (uint16_t id : {third_, fourth_, paste_, sixth_, undo_, redo_})
        SetItem(id, false);
    Update();
}

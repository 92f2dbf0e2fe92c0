// The system screen's save and load lists: four of the twenty slots at a time with each saved game's leader, party
// faces, level, money, play time, map and version, one cursor shared by both lists; and the save list's overwrite
// confirmation. Both lists read controller 1.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "menu/uStWindows.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TStateWriter;
}

namespace menu {

class TStSystemManager;
class TStSystemSaveWindow;
struct TSystemSlot;

class TStSystemSlotWindow : public game::TWindowObject {
public:
    static constexpr int32_t VisibleRows = 4;
    static constexpr int32_t LastTopRow = 16;

    // `background` is the list's own picture of "status\status.spr".
    TStSystemSlotWindow(TStSystemManager& owner, const char* background);
    ~TStSystemSlotWindow() override;

    // Update and Draw, then the Step of a window the list opened.
    void Step() override;
    // The pulse (held while a window the list opened has its input) and the scroll bar.
    void Update() override;
    void Draw() override;
    // A window the list opened takes the input; otherwise the cursor, decide and cancel of controller 1.
    void Input() override;

    // The slot's row r (1..4) drawn with its origin at (x, y).
    void DrawSlot(const TSystemSlot& slot, int32_t x, int32_t y) const;
    void TakeCursor(const TStSystemSlotWindow& from);
    void DumpState(const std::string& prefix, core::TStateWriter& out) const;

    // Always TopRow + CursorRow.
    int32_t SelectedSlot = 1;
    int32_t TopRow = 0;
    int32_t CursorRow = 1;
    std::unique_ptr<game::TobjListScrollBar> ScrollBar;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    std::unique_ptr<Texture> Background, SlotPicture, EmptySlotPicture, FaceFramePicture;

protected:
    virtual void Decide() = 0;
    virtual void Cancel() = 0;
    TStSystemManager& Owner;

private:
    // An up or down direction moves one row, scrolling at the ends; true when it fired.
    bool MoveCursor(input::TInputData& in);
};

// 1 "保存する", 2 "保存しない"; it opens on "保存しない", so a double decide writes nothing.
class TStSystemSaveConfirmWindow : public TStSubMenuWindow {
public:
    explicit TStSystemSaveConfirmWindow(TStSystemSaveWindow& list);

    // The cursor (menu controller), then decide and cancel of controller 1.
    void Input() override;
};

class TStSystemSaveWindow : public TStSystemSlotWindow {
public:
    explicit TStSystemSaveWindow(TStSystemManager& owner);
    ~TStSystemSaveWindow() override;

    // Saves into SelectedSlot; the slot shows "1.1" and the summaries are read again only when the save was
    // written.
    void SaveSelected();
    bool ConfirmationOpen() const { return InputFocus == Confirmation.get(); }
    void CloseConfirmation() { InputFocus = nullptr; }

    std::unique_ptr<TStSystemSaveConfirmWindow> Confirmation;

protected:
    void Decide() override;
    void Cancel() override;
};

class TStSystemLoadWindow : public TStSystemSlotWindow {
public:
    explicit TStSystemLoadWindow(TStSystemManager& owner);

    // Opened from the title: cancel returns to a new title.
    bool TitleMode = false;

protected:
    void Decide() override;
    void Cancel() override;
};

} // namespace menu

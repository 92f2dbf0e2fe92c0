// The key assignment: which of its eight physical buttons serves each of the ten game functions of the controller
// that drives the menus. A press of a physical button on a function row writes that button into the menu
// controller's record at once; the controller takes the record only when the window is left by "戻る", so the
// menus keep the old assignment until then. Reached through the option "キーコンフィグ", or from a battle directly.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TStateWriter;
}

namespace menu {

class TStSystemManager;

class TStSystemBKeyConfigWindow : public game::TWindowObject {
public:
    static constexpr int32_t FunctionRows = 10;
    // Row 11 leaves the window.
    static constexpr int32_t BackRow = 11;
    static constexpr int32_t LabelCount = 12;

    explicit TStSystemBKeyConfigWindow(TStSystemManager& owner);
    ~TStSystemBKeyConfigWindow() override;

    void Step() override;
    // The pulse.
    void Update() override;
    void Draw() override;
    // The menu controller's cursor; on a function row its physical buttons, on "戻る" decide and cancel.
    void Input() override;

    // Bound to the menu controller's record, the cursor on "戻る", no help.
    void Open();
    // Targets at the button bytes of the menu controller's record.
    void BindController();
    // The menu controller's input takes its record.
    void ApplyMapping();
    // The help lines of row 1..10; another row clears the help.
    void ShowHelp(int32_t row);
    // <prefix>.key.row, .key.buttons (the bytes of rows 1..10) and .key.controller (the bound record's number).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const;

    // 1..11.
    int32_t CursorRow = 1;
    // The byte of the bound record that row 1..10 edits: the physical button of logical buttons 0..5 and 12..15.
    rtl::Array1<uint8_t*, 1, FunctionRows> Targets{};
    // The controller whose record is bound, 0 before the first Open.
    int32_t BoundController = 0;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    std::unique_ptr<Texture> Picture;
    rtl::Array1<std::unique_ptr<Texture>, 1, LabelCount> Labels;
    std::unique_ptr<Texture> HelpTexture;
    // Row 1..11's position, relative to the window.
    rtl::Array1<core::TPoint, 1, BackRow> RowPositions;

private:
    void MoveCursor(int32_t direction);
    void Leave();
    TStSystemManager& Owner;
};

} // namespace menu

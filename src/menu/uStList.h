// The bases of the camp menu and the town screens: the screen manager (TStManagementObject), which every screen's
// manager derives from and which keeps the screen's fade and guide state, and the paged grid list
// (TStListObject) with its cursor and paging rules, its column titles, cursor bar and scroll bar. A list is
// described by one TListLayout row. The command lists of the magic, skill and training screens add their four
// slots in TStCommandListObject.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace core {
class TStateWriter;
}
namespace game {
class TPlayerDataObject;
}

namespace menu {

struct TGuideLine;

// Where a screen was opened from; the screen returns there.
inline constexpr uint8_t CampScreenMode = 1;
// From a battle (the system screen: also from the title).
inline constexpr uint8_t BattleScreenMode = 2;

class TStManagementObject : public game::TWindowObject {
public:
    // A manager: at (0, 0), of no size and without caption; it is never drawn as a window.
    TStManagementObject();
    TStManagementObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn);

    // The fades (the screens draw the camp menu's entries after them).
    void Draw() override;
    virtual void Open() {}
    virtual void RefreshCharacter() {}

    // Rebuilds the global control guide from the lines of `state` in `table` when `state` is not the one shown
    // (GuideState); an Open that sets GuideState to 0 makes the next choice rebuild.
    void ChooseGuide(int32_t state, std::span<const TGuideLine> table);
    // Gives the camp menu back to its root (the root's ActiveChild := the root) once the fade-out is through.
    void HandBackWhenFaded();

    // <prefix>.fade, .closing, .close, .guide, .mode, .character and .party_slot.
    virtual void DumpState(const std::string& prefix, core::TStateWriter& out) const;

    // The character the screen shows, 1..12, its place in the party order, 1..12, and its data (not owned).
    int32_t CharacterNumber = 0;
    int32_t PartySlot = 0;
    game::TPlayerDataObject* PlayerData = nullptr;
    // CampScreenMode or BattleScreenMode (the system, setting and party screens call it Mode).
    uint8_t ScreenMode = CampScreenMode;
    TScreenFade Fade;
    int32_t GuideState = 0;
    // The camp menu root the screen hands back to; set by the root that makes the screen.
    core::TManagementObject* Root = nullptr;
};

// A list described in one table row: the window, the grid and its cells, the titles and the scroll bar.
struct TListTitle {
    const char* Text = nullptr; // UTF-8; none for no title
    int32_t X = 0, Y = 0;
};

struct TListLayout {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool CaptionOn = false;
    int32_t Columns = 1, RowsPerPage = 1;
    int32_t EntryCount = 0, LastTopRow = 0;
    // Cell k of a page (1..32), in column (k - 1) mod Columns and row (k - 1) div Columns, sits at
    // (CellX + column x CellStepX, CellY + Round(row x CellStepY)) relative to the window.
    int32_t CellX = 0, CellY = 0, CellStepX = 0;
    double CellStepY = 0;
    std::array<TListTitle, 4> Titles{};
    // The scroll bar: none when BarHeight is 0.
    int32_t TrackLength = 0, BarHeight = 0, BarX = 581;
};

class TStListObject : public TStManagementObject {
public:
    static constexpr int32_t MaxCells = 32;

    // The list skin replaces the common one; a captioned list takes the wide top row.
    TStListObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn);
    explicit TStListObject(const TListLayout& layout);
    ~TStListObject() override;

    void Step() override {}
    void Update() override {}
    // The frame and the column titles; the subclass draws the cursor bar, the cells and the scroll bar after it.
    void Draw() override;
    // The focus object's Input when there is one; otherwise the menu controller's poll and MoveCursor.
    void Input() override;
    // One cursor move or page turn of the menu controller's direction; true when the direction fired.
    virtual bool MoveCursor();
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // Index 1..4; the text in Shift-JIS, empty to remove the title.
    void SetColumnTitle(int32_t index, const std::string& text, core::TPoint position);

    // Brings the cursor back into the list: no wrap-around, the last page's last cell past the end.
    void NormaliseCursor();
    // CurrentIndex := TopRow x Columns + CursorInPage.
    void RefreshCurrentIndex();
    // The entry shown in cell k of the page, and whether the list has one there.
    int32_t EntryOfCell(int32_t cell) const { return TopRow * Columns + cell; }
    bool CellHasEntry(int32_t cell) const;
    bool CursorOnEntry() const { return CellHasEntry(CursorInPage); }
    // The cursor bar of the camp lists over cell CursorInPage, from (cell - 2, cell - 2) to
    // (cell + reach, cell + 18), in HighlightColor.
    void DrawCursorBar(int32_t reach = 244) const;
    // The same bar over any cell of the page in any colour (a marked entry, a second cursor).
    void DrawCellBar(int32_t cell, const core::TBlendColor& colour, int32_t reach = 244) const;
    // DrawCell for every cell of the page that holds an entry: cells past the last entry show nothing.
    void DrawCells();
    // Every Update: the bar at BarX and at its share of the track for TopRow (at 5 while LastTopRow is 0).
    void PlaceScrollBar();
    void PutScrollBar();

    std::unique_ptr<game::TobjListScrollBar> ScrollBar;
    int32_t Columns = 1;
    int32_t RowsPerPage = 1;
    int32_t CurrentIndex = 1;
    int32_t TopRow = 0;
    int32_t CursorInPage = 1;
    int32_t TrackLength = 0;
    int32_t EntryCount = 0;
    int32_t LastTopRow = 0;
    int32_t BarX = 581;
    rtl::Array1<core::TPoint, 1, MaxCells> Cells;
    struct TColumnTitle {
        std::string Text;
        int32_t X = 0, Y = 0;
        std::unique_ptr<Texture> TitleTexture;
    };
    rtl::Array1<TColumnTitle, 1, 4> ColumnTitles;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;

protected:
    // One entry of the page, in cell `cell` (its position is Cells[cell]).
    virtual void DrawCell(int32_t /*cell*/, int32_t /*entry*/) {}
};

// The lists of the magic, skill and training screens: the entry under the cursor shown by their Update, and
// decide, cancel and sub-menu.
class TStCommandListObject : public TStListObject {
public:
    using TStListObject::TStListObject;

    virtual void UpdateCurrentEntry() {}
    // Nothing while the cursor rests on a cell past the last entry; otherwise DecideEntry.
    void Decide();
    virtual void Cancel() {}
    virtual void Submenu() {}

protected:
    virtual void DecideEntry(int32_t /*entry*/) {}
};

} // namespace menu

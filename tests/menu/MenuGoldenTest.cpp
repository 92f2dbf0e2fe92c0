// Golden pictures of the menu framework drawn with the demo tree's pictures and the game's fonts: captioned lists
// at the top, middle and end of their entries, the small windows, sliders at three stops and a two-row guide.
#include "MenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStControlGuide.h"
#include "menu/uStList.h"
#include "menu/uStWindows.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

#include <memory>
#include <vector>

namespace {

using render::ColorBlack;
using render::ColorWhite;

// A captioned list of 13 entries, six rows a page; the bar's track runs down its right edge.
constexpr menu::TListLayout NarrowList{
    0, 40, 200, 190, true, 1, 6, 13, 7, 16, 42, 0, 22, {{{"Name", 16, 0}, {"Num.", 150, 0}}}, 150, 40, 184};

// Each entry a name and its number.
class TNamedList : public menu::TStListObject {
public:
    // The top row and the cell must be set before RefreshCurrentIndex, which works out the current
    // entry from them: top row 4 and cell 3 give entry 7. PlaceScrollBar comes last because the
    // thumb follows the top row.
    TNamedList(int32_t x, int32_t topRow, int32_t cell) : TStListObject(NarrowList) {
        X = x;
        TopRow = topRow;
        CursorInPage = cell;
        RefreshCurrentIndex();
        SetCaption(rtl::SJ("どうぐ"));
        // Entries count from 1 and Names from 0, hence the entry - 1 when a cell is drawn.
        for (int32_t e = 1; e <= EntryCount; ++e) {
            Names.push_back(menu::NewMenuTexture(128, 16));
            menu::RenderMenuText(*Names.back(), game::Font16, 0, 1, "Entry " + std::to_string(e));
        }
        HighlightColor.A = 192;
        PlaceScrollBar();
    }
    // The depth test is off, so the order decides what covers what: the cursor bar goes over the
    // window and the cells' text over the bar.
    void Draw() override {
        TStListObject::Draw();
        DrawCursorBar(160);
        DrawCells();
        PutScrollBar();
    }

protected:
    // The cell is the place on the page and gives the position; the entry is the number within the
    // whole list and gives the content.
    void DrawCell(int32_t cell, int32_t entry) override {
        const core::TPoint c = Cells[cell];
        render::DrawLabel2D(X + c.X, Y + c.Y, Names[size_t(entry - 1)].get(), ColorWhite, ColorBlack);
        // The values run from 3 to 39, so numbers of one and of two figures both appear in the
        // pictures.
        render::DrawNumber(X + c.X + 134, Y + c.Y + 1, entry * 3, 2, 14, ColorWhite);
    }

private:
    // Owns the name pictures; drawing only borrows them, so they live as long as the list.
    std::vector<std::unique_ptr<platform::gfx::Texture>> Names;
};

class MenuGolden : public kvtest::MenuTest {};

TEST_F(MenuGolden, CaptionedListsWithTitlesCursorBarAndScrollBarAtTopMiddleAndEnd) {
    // With 13 entries and six rows a page, 7 is the last top row. The cursors stand on entries 1,
    // 7 and 13.
    TNamedList top(8, 0, 1), middle(216, 4, 3), end(424, 7, 6);
    ClearFrame();
    for (TNamedList* list : {&top, &middle, &end})
        list->Draw();
    kvtest::ExpectMatchesGolden(Picture(), "menu_lists");
    EXPECT_EQ(top.ScrollBar->Position.Y, 5.0f);
    // 110 is the travel of the thumb: the layout's 150 less its 40.
    EXPECT_EQ(end.ScrollBar->Position.Y, 5.0f + 110.0f);
}

// The window that holds the pull-downs and sliders, at the screen's origin.
class TOwnerWindow : public game::TWindowObject {
public:
    TOwnerWindow() : TWindowObject(0, 0, 640, 480, false) {}
    // The empty overrides keep the owner from adding anything to the picture.
    void Step() override {}
    void Update() override {}
};

TEST_F(MenuGolden, SubMenuHelpLinePopUpPullDownsAndTabLabel) {
    menu::TStSubMenuWindow sub(24, 24);
    sub.SetItems(4, SjisTexts({"使う", "並び替え", "捨てる", "やめる"}));
    // The grey item is not the one under the cursor, so both looks appear in one picture.
    sub.SetItemGrey(3, true);
    sub.Cursor = 2;
    sub.HighlightColor.A = 176;

    menu::TStInfoWindow help(24, 420, 592, 32);
    help.SetText(rtl::SJ("傷を回復する薬。ＨＰが５０回復する。"));

    menu::TStPopupWindow popup(200, 24, 256, 32);
    auto name = menu::NewMenuTexture(160, 16);
    menu::RenderMenuText(*name, game::Font16, 20, 0, rtl::SJ("ポーション"));
    // The pop-up gets a bare pointer, so the texture has to outlive the drawing below.
    popup.NameTexture = name.get();
    popup.IconTexture = game::PlayInfo->SurfaceBox->Icons[1].get();
    popup.Number = 12;

    TOwnerWindow owner;
    game::TOptions options;
    options.Difficulty = 2;
    const std::vector<std::string> choices = SjisTexts({"やさしい", "ふつう", "むずかしい"});
    menu::TStPulldownList closed(200, 80, 208, 24, &owner), open(200, 120, 208, 24, &owner);
    for (menu::TStPulldownList* p : {&closed, &open}) {
        p->SetItems(3, choices);
        // Both pull-downs are bound to the same byte, so they differ in the picture only by place
        // and by being open.
        p->Bind(menu::TByteBinding::Of(options, &game::TOptions::Difficulty));
    }
    open.Open();
    // Set after Open, which puts the cursor on the byte's value 2; the picture thus has the cursor
    // on a choice other than the stored one.
    open.Cursor = 3;
    open.HighlightColor.A = 208;

    menu::TStSubTag tag(488, 24);
    tag.SetTag(4);

    ClearFrame();
    sub.Draw();
    help.Step();
    popup.Step();
    closed.Draw();
    open.Draw();
    tag.Step();
    kvtest::ExpectMatchesGolden(Picture(), "menu_small_windows");
}

TEST_F(MenuGolden, SlidersAtThreeStopsAndATwoRowControlGuide) {
    TOwnerWindow owner;
    game::TOptions options;
    // The bytes count stops from 1 and the values start at 0, so 1, 6 and 11 are the first, middle
    // and last stop, with the values 0, 5 and 10.
    options.MusicVolume = 1;
    options.SoundVolume = 6;
    options.WorldMapBlur = 11;
    const std::vector<int32_t> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<std::unique_ptr<menu::TStSlider>> sliders;
    int32_t y = 40;
    // Pointers to members let one loop bind each slider to its own byte of the options, 40 pixels
    // further down each time.
    for (uint8_t game::TOptions::*field :
         {&game::TOptions::MusicVolume, &game::TOptions::SoundVolume, &game::TOptions::WorldMapBlur}) {
        sliders.push_back(std::make_unique<menu::TStSlider>(312, y, 168, 24, 11, &owner));
        sliders.back()->SetSteps(11, values, nullptr);
        // The binding refers to the local options, which are declared before the sliders and so
        // outlive them.
        sliders.back()->Bind(menu::TByteBinding::Of(options, field));
        y += 40;
    }

    menu::TStControlGuide guide(32, 436);
    constexpr menu::TGuideLine lines[] = {
        {1, "決定", menu::GuideIconDecide, 0},
        {1, "キャンセル", menu::GuideIconCancel, 0},
        {1, "ページスクロール", menu::GuideIconPage, 1},
        {1, "サブメニュー", menu::GuideIconSubmenu, 1},
        {1, "並び替え", 0, 0},
    };
    guide.Show(1, lines);

    ClearFrame();
    for (const auto& s : sliders)
        s->Step();
    guide.Step();
    kvtest::ExpectMatchesGolden(Picture(), "menu_sliders_guide");
}

} // namespace

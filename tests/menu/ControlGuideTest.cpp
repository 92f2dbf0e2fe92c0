// The control guide: where Arrange puts entries with and without icons on both rows, the option that hides it,
// the screens' guide choice that rebuilds it only on a new state, and its icons across a clear of the cache.
#include "MenuFixture.h"

#include "game/uPlayInfo.h"
#include "menu/uStControlGuide.h"
#include "menu/uStList.h"
#include "menu/uStatusInfo.h"
#include "rtl/SjisText.h"

using menu::TGuideLine;
using menu::TStControlGuide;

namespace {

class ControlGuide : public kvtest::MenuTest {
protected:
    void TearDown() override {
        menu::ControlGuide = nullptr;
        MenuTest::TearDown();
    }
};

struct TEntryCase {
    const char* Text;
    int32_t IconFrame, Row;
    int32_t ExpectX;
};

TEST_F(ControlGuide, ArrangeAdvancesEachRowByIconWidthSevenPixelsABytePlus16) {
    // The demo's guide icons are 16 pixels wide and carry a column of margin on either side: 18.
    constexpr TEntryCase entries[] = {
        {"決定", 15, 0, 0},              // row 0 starts at 0; next 0 + 18 + 7 x 4 + 16 = 62
        {"ページスクロール", 17, 1, 16}, // row 1 starts at 16; next 16 + 18 + 7 x 16 + 16 = 162
        {"キャンセル", 16, 0, 62},       // next 62 + 18 + 70 + 16 = 166
        {"サブメニュー", 18, 1, 162},    // 12 bytes: icon width + 100, next 280
        {"", 15, 0, 0},                  // no text: neither drawn nor arranged
        {"ABC", 0, 0, 166},              // no icon; next 166 + 21 + 16 = 203
        {"12345678", 0, 1, 280},
        {"X", 300, 0, 203}, // an icon the set does not have counts 0 wide
    };
    TStControlGuide guide(32, 436);
    for (int32_t i = 0; i < 8; ++i)
        guide.SetEntry(i + 1, rtl::SJ(entries[i].Text), entries[i].IconFrame, 500, entries[i].Row);
    guide.SetEntry(0, "lost", 15, 0, 0);
    guide.SetEntry(9, "lost", 15, 0, 0);
    guide.Arrange();
    for (int32_t i = 0; i < 8; ++i) {
        if (!*entries[i].Text) continue;
        EXPECT_EQ(guide.GuideEntries[i + 1].EntryX, entries[i].ExpectX) << entries[i].Text;
    }
    EXPECT_EQ(guide.GuideEntries[5].EntryX, 500) << "an entry without text keeps the x it was given";
    EXPECT_EQ(guide.GuideEntries[1].IconWidth, 18);
    EXPECT_EQ(guide.GuideEntries[8].IconWidth, 0);
}

TEST_F(ControlGuide, NothingDrawsUnlessTheOptionIsOneWhileTheEntriesStay) {
    TStControlGuide guide(32, 436);
    guide.SetEntry(1, rtl::SJ("決定"), 15, 0, 0);
    guide.SetEntry(2, rtl::SJ("キャンセル"), 16, 0, 1);
    guide.Arrange();
    ClearFrame();
    const platform::gfx::Surface empty = Picture();
    for (const uint8_t option : {2, 0}) {
        game::PlayInfo->Options.ShowControlGuide = option;
        guide.Step();
        EXPECT_TRUE(Picture().Pixels == empty.Pixels) << "option " << int(option);
        EXPECT_FALSE(guide.GuideEntries[1].Text.empty());
    }
    game::PlayInfo->Options.ShowControlGuide = 1;
    guide.Step();
    EXPECT_FALSE(Picture().Pixels == empty.Pixels);
}

// A screen's table: its list state and its sub-menu state.
constexpr TGuideLine ScreenGuide[] = {
    {1, "使用", menu::GuideIconDecide, 0},           {1, "戻る", menu::GuideIconCancel, 0},
    {1, "ページスクロール", menu::GuideIconPage, 1}, {1, "サブメニュー", menu::GuideIconSubmenu, 1},
    {2, "決定", menu::GuideIconDecide, 0},           {2, "キャンセル", menu::GuideIconCancel, 0},
};

class TGuidedScreen : public menu::TStManagementObject {
public:
    void Step() override {}
    void Update() override {}
};

TEST_F(ControlGuide, AScreenRebuildsTheGuideOnlyWhenItsStateChanges) {
    TStControlGuide guide(32, 436);
    menu::ControlGuide = &guide;
    TGuidedScreen screen;
    screen.ChooseGuide(1, ScreenGuide);
    EXPECT_EQ(guide.GuideEntries[3].Text, rtl::SJ("ページスクロール"));
    EXPECT_EQ(guide.GuideEntries[3].Row, 1);
    EXPECT_EQ(guide.GuideEntries[4].EntryX, 16 + 18 + 7 * 16 + 16);
    // A mark that only a rebuild clears.
    guide.GuideEntries[1].Text = "mark";
    screen.ChooseGuide(1, ScreenGuide);
    EXPECT_EQ(guide.GuideEntries[1].Text, "mark");
    screen.ChooseGuide(2, ScreenGuide);
    EXPECT_EQ(guide.GuideEntries[1].Text, rtl::SJ("決定"));
    EXPECT_TRUE(guide.GuideEntries[3].Text.empty()) << "the lines of the old state are gone";
    EXPECT_EQ(screen.GuideState, 2);
    // An Open sets the state to 0, so the next choice rebuilds.
    guide.GuideEntries[1].Text = "mark";
    screen.GuideState = 0;
    screen.ChooseGuide(2, ScreenGuide);
    EXPECT_EQ(guide.GuideEntries[1].Text, rtl::SJ("決定"));
}

TEST_F(ControlGuide, IconsAreFoundInTheSetReloadedAfterAClearOfTheCache) {
    TStControlGuide guide(32, 436);
    game::TPlayInfo& play = *game::PlayInfo;
    play.SurfaceBox->ClearGraphicSets();
    guide.SetEntry(1, rtl::SJ("決定"), 15, 0, 0);
    EXPECT_EQ(guide.GuideEntries[1].IconWidth, 0) << "no set in the slot";
    ClearFrame();
    guide.Step(); // draws the text and no icon, and touches no freed picture
    play.StatusInfo->LoadObjectSprites();
    guide.AttachIcons();
    EXPECT_EQ(guide.GuideEntries[1].IconWidth, 18);
    // Set again, the text moves right of the icon; the middle of the green decide button shows.
    guide.SetEntry(1, rtl::SJ("決定"), 15, 0, 0);
    ClearFrame(0xFF000000u);
    guide.Step();
    const uint32_t middle = Pixel(32 + 9, 436 + 8);
    EXPECT_GT((middle >> 8) & 0xFF, (middle >> 16) & 0xFF) << std::hex << middle;
    EXPECT_GT((middle >> 8) & 0xFF, middle & 0xFF) << std::hex << middle;
}

} // namespace

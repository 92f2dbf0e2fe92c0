// What each message line shows once its codes are expanded: values, the money window, coloured passages and
// the text a malformed code leaves.
#include "WindowFixture.h"

#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"

using namespace game;

namespace {

struct TSegmentExpect {
    std::string Text;
    core::TBlendColor Color;
    int32_t Column;
};

struct TCodeCase {
    const char* Title;
    std::string Line;
    std::string Shown;
    std::vector<TSegmentExpect> Segments;
};

constexpr core::TBlendColor Cyan{1, 255, 64, 255, 255}, Yellow{1, 255, 255, 255, 128}, Green{1, 255, 128, 255, 128},
    Pink{1, 255, 255, 128, 255}, White{1, 255, 255, 255, 255};

std::vector<TCodeCase> CodeCases() {
    using rtl::SJ;
    const std::string hyou = SJ("表"); // 0x95 0x5C: its trail byte is the passage mark's code
    return {
        {"plain text", "Hello", "Hello", {}},
        {"inn price", "Inn: %inn G, %inn!", "Inn: 120 G, 120!", {}},
        {"statistics", "%btlcnt/%cmbcnt/%cmbdmg/%dmg/%dftcnt", "11/22/333/44/55", {}},
        {"money code inside a line stays", "x%money", "x%money", {}},
        {"variable", "v=$3$.", "v=-7.", {}},
        {"two variables", "$1$+$2$", "12+0", {}},
        {"variable without closing mark", "cost $5", "cost $5", {}},
        {"variable that is no number", "$abc$ and $1$", "$abc$ and 12", {}},
        {"variable out of range", "$129$ $0$", "$129$ $0$", {}},
        {"lone dollar", "$", "$", {}},
        {"passage", "\\Cword\\ rest", "     rest", {{"word", Cyan, 1}}},
        {"passages move three bytes left", "ab\\Nxy\\cd\\Pz\\", "ab  cd ", {{"xy", Yellow, 3}, {"z", Green, 7}}},
        {"unknown letter is white", "\\qhi\\", "  ", {{"hi", White, 1}}},
        {"lower case is no colour", "\\shi\\", "  ", {{"hi", White, 1}}},
        {"five passages: the fifth is text",
         "\\Ca\\\\Nb\\\\Pc\\\\Sd\\\\Ce\\",
         "    \\Ce\\",
         {{"a", Cyan, 1}, {"b", Yellow, 2}, {"c", Green, 3}, {"d", Pink, 4}}},
        {"passage without closing mark runs to the end", "x\\Sabc", "x   ", {{"abc", Pink, 2}}},
        {"mark at the end disappears", "end\\", "end", {}},
        {"trail byte 0x5C is no mark", hyou + "\\Sx\\", hyou + " ", {{"x", Pink, 3}}},
        {"double-byte character after the mark", "\\" + SJ("漢字") + "\\", "  ", {{SJ("字"), White, 1}}},
        {"variable inside a passage", "\\N$1$\\", "  ", {{"12", Yellow, 1}}},
        {"cut to 64 bytes", std::string(70, 'a'), std::string(64, 'a'), {}},
        {"cut never splits a character", std::string(63, 'a') + SJ("字"), std::string(63, 'a'), {}},
    };
}

class MessageCodes : public kvtest::WindowTest {
protected:
    void SetUp() override {
        kvtest::WindowTest::SetUp();
        TPlayInfo& p = *PlayInfo;
        p.InnPrice = 120;
        p.Variables[1] = 12;
        p.Variables[3] = -7;
        p.Statistics.BattleCount = 11;
        p.Statistics.MaxComboCount = 22;
        p.Statistics.MaxComboDamage = 333;
        p.Statistics.MaxDamage = 44;
        p.Statistics.DefeatCount = 55;
    }
};

} // namespace

TEST_F(MessageCodes, EachLineShowsItsExpansion) {
    TMessageWindow& w = *Windows->MessageWindow1;
    for (const TCodeCase& c : CodeCases()) {
        SCOPED_TRACE(c.Title);
        w.Lines[1] = c.Line;
        w.PrepareText();
        EXPECT_EQ(w.RenderedLines[1], c.Shown);
        ASSERT_EQ(w.SegmentCount, int32_t(c.Segments.size()));
        for (size_t i = 0; i < c.Segments.size(); ++i) {
            const TMessageSegment& s = w.Segments[int32_t(i) + 1];
            EXPECT_EQ(s.Text, c.Segments[i].Text) << i;
            EXPECT_EQ(s.Color, c.Segments[i].Color) << i;
            EXPECT_EQ(s.Column, c.Segments[i].Column) << i;
            EXPECT_EQ(s.Line, 1);
        }
        EXPECT_EQ(w.MoneyWindow, nullptr);
    }
}

TEST_F(MessageCodes, FourPassagesAtMostInTheWholeMessage) {
    TMessageWindow& w = *Windows->MessageWindow1;
    w.Lines[1] = "\\Ca\\ \\Nb\\";
    w.Lines[2] = "\\Pc\\";
    w.Lines[3] = "\\Sd\\ \\Ce\\";
    w.Lines[4] = "";
    w.PrepareText();
    EXPECT_EQ(w.SegmentCount, 4);
    EXPECT_EQ(w.Segments[3].Line, 2);
    EXPECT_EQ(w.Segments[4].Line, 3);
    EXPECT_EQ(w.RenderedLines[3], "  \\Ce\\");
    // The next message starts counting again.
    w.Lines[1] = w.Lines[2] = w.Lines[3] = "";
    w.PrepareText();
    EXPECT_EQ(w.SegmentCount, 0);
}

TEST_F(MessageCodes, MoneyLineAttachesTheFieldMoneyWindow) {
    PlayInfo->Money = 1234;
    TMessageWindow& w = *Windows->MessageWindow2;
    w.Lines[1] = "Your purse:";
    w.Lines[2] = "%money";
    w.PrepareText();
    EXPECT_EQ(w.RenderedLines[2], "");
    EXPECT_EQ(w.MoneyWindow, Windows->MoneyWindow.get());
    EXPECT_EQ(Windows->MoneyWindow->Text, "       1234 Aug.");
    // A message without the line lets it go.
    w.Lines[2] = "";
    w.PrepareText();
    EXPECT_EQ(w.MoneyWindow, nullptr);
}

TEST_F(MessageCodes, MoneyTextIsRightAlignedInElevenPlaces) {
    TMoneyWindow& m = *Windows->MoneyWindow;
    for (const auto& [money, text] :
         std::vector<std::pair<int32_t, std::string>>{{0, "          0 Aug."}, {99999999, "   99999999 Aug."}}) {
        PlayInfo->Money = money;
        m.Refresh();
        EXPECT_EQ(m.Text, text);
    }
}

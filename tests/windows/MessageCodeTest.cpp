// What each message line shows once its codes are expanded: values, the money window, coloured passages and
// the text a malformed code leaves.
#include "WindowFixture.h"

#include "game/uFieldWindowSkin.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "rtl/SjisText.h"

#include <array>

using namespace game;

namespace {

// One expected passage. Column is the byte position in the shown line, counted from 1, at which
// the passage's own text belongs.
struct TSegmentExpect {
    std::string Text;
    core::TBlendColor Color;
    int32_t Column;
};

// Shown is the line as drawn without its passages: each is replaced by as many spaces as its text
// has bytes, so the text after it keeps its place.
struct TCodeCase {
    const char* Title;
    std::string Line;
    std::string Shown;
    std::vector<TSegmentExpect> Segments;
};

// The second value is the alpha, the last three are red, green and blue. The cases tie the
// capitals C, N, P and S to the first four colours in this order; any other letter gives white.
constexpr core::TBlendColor Cyan{1, 255, 64, 255, 255}, Yellow{1, 255, 255, 255, 128}, Green{1, 255, 128, 255, 128},
    Pink{1, 255, 255, 128, 255}, White{1, 255, 255, 255, 255};

// The variables used here are set in SetUp: 1 is 12, 3 is -7 and 7 is 70. Columns count the
// expanded line: in "ab\Nxy\cd\Pz\" the second mark is byte 10, but the first passage has lost its
// two marks and its letter, so "z" is at 7. A passage that is never closed loses the line's last
// byte, and a whole character where that byte is the second half of one.
std::vector<TCodeCase> CodeCases() {
    using rtl::SJ;
    const std::string hyou = SJ("表"); // 0x95 0x5C: its trail byte is the passage mark's code
    // In the case of two marks in a row the second is taken both as the colour letter and as the
    // closing mark. That gives an empty white passage, "Cab" as plain text and another empty
    // passage from the last mark.
    return {
        {"plain text", "Hello", "Hello", {}},
        {"inn price", "Inn: %inn G, %inn!", "Inn: 120 G, 120!", {}},
        {"statistics", "%btlcnt/%cmbcnt/%cmbdmg/%dmg/%dftcnt", "11/22/333/44/55", {}},
        {"money code inside a line stays", "x%money", "x%money", {}},
        {"variable", "v=$3$.", "v=-7.", {}},
        {"two variables", "$1$+$2$", "12+0", {}},
        {"variable without closing mark", "cost $5", "cost $5", {}},
        {"variable that is no number", "$abc$ and $1$", "$abc$ and 12", {}},
        {"variable out of range", "$129$ $0$ $-7$", "$129$ $0$ $-7$", {}},
        {"variable with leading zeros", "$0007$", "70", {}},
        {"variable with a sign", "$+7$", "70", {}},
        {"empty number stays as text", "$$7$", "$70", {}},
        {"lone dollar", "$", "$", {}},
        {"passage", "\\Cword\\ rest", "     rest", {{"word", Cyan, 1}}},
        {"passages move three bytes left", "ab\\Nxy\\cd\\Pz\\", "ab  cd ", {{"xy", Yellow, 3}, {"z", Green, 7}}},
        {"unknown letter is white", "\\qhi\\", "  ", {{"hi", White, 1}}},
        {"lower case is no colour", "\\shi\\", "  ", {{"hi", White, 1}}},
        {"five passages: the fifth is text",
         "\\Ca\\\\Nb\\\\Pc\\\\Sd\\\\Ce\\",
         "    \\Ce\\",
         {{"a", Cyan, 1}, {"b", Yellow, 2}, {"c", Green, 3}, {"d", Pink, 4}}},
        {"passage without closing mark ends before the line's last byte", "x\\Sabc", "x  ", {{"ab", Pink, 2}}},
        {"passage without closing mark never ends inside a character",
         "x\\S" + SJ("漢字"),
         "x  ",
         {{SJ("漢"), Pink, 2}}},
        {"mark as the last byte opens an empty passage", "end\\", "end", {{"", White, 4}}},
        {"mark and letter as the last bytes", "end\\S", "end", {{"", Pink, 4}}},
        {"the closing mark is looked for from the letter on", "\\\\Cab\\", "Cab", {{"", White, 1}, {"", White, 4}}},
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
        // The base has to run first, since it starts the game whose PlayInfo is filled here. The
        // values all differ, so a code that reads the wrong field cannot pass unnoticed.
        kvtest::WindowTest::SetUp();
        TPlayInfo& p = *PlayInfo;
        p.InnPrice = 120;
        p.Variables[1] = 12;
        p.Variables[3] = -7;
        p.Variables[7] = 70;
        p.Statistics.BattleCount = 11;
        p.Statistics.MaxComboCount = 22;
        p.Statistics.MaxComboDamage = 333;
        p.Statistics.MaxDamage = 44;
        p.Statistics.DefeatCount = 55;
    }
    // Message window 1 with the four lines given, prepared.
    TMessageWindow& Prepared(const std::array<std::string, 4>& lines) {
        TMessageWindow& w = *Windows->MessageWindow1;
        // The window counts its lines from 1, the array from 0.
        for (int32_t i = 1; i <= 4; ++i)
            w.Lines[i] = lines[size_t(i - 1)];
        w.PrepareText();
        return w;
    }
};

} // namespace

TEST_F(MessageCodes, EachLineShowsItsExpansion) {
    TMessageWindow& w = *Windows->MessageWindow1;
    // All cases go through the same window, so each also checks that PrepareText drops the
    // passages of the message before it.
    for (const TCodeCase& c : CodeCases()) {
        SCOPED_TRACE(c.Title);
        w.Lines[1] = c.Line;
        w.PrepareText();
        EXPECT_EQ(w.RenderedLines[1], c.Shown);
        // A wrong count ends the test here, before the loop reads segments that were not filled.
        // Segments are numbered from 1.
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
    TMessageWindow& w = Prepared({"\\Ca\\ \\Nb\\", "\\Pc\\", "\\Sd\\ \\Ce\\", ""});
    EXPECT_EQ(w.SegmentCount, 4);
    EXPECT_EQ(w.Segments[3].Line, 2);
    EXPECT_EQ(w.Segments[4].Line, 3);
    EXPECT_EQ(w.RenderedLines[3], "  \\Ce\\");
    // The next message starts counting again.
    EXPECT_EQ(Prepared({"", "", "", ""}).SegmentCount, 0);
}

TEST_F(MessageCodes, AMarkAsTheLastByteUsesUpOneOfTheFourPassages) {
    // Three closed passages leave three spaces, and " end" fills bytes 4 to 7, so the empty fourth
    // passage is at column 8.
    TMessageWindow& w = Prepared({"\\Ca\\\\Nb\\\\Pc\\ end\\", "\\Sd\\", "", ""});
    ASSERT_EQ(w.SegmentCount, 4);
    EXPECT_EQ(w.Segments[4].Text, "");
    EXPECT_EQ(w.Segments[4].Column, 8);
    EXPECT_EQ(w.RenderedLines[1], "    end");
    EXPECT_EQ(w.RenderedLines[2], "\\Sd\\") << "a fifth passage is plain text";
}

TEST_F(MessageCodes, EveryLineAfterAMoneyLineIsWrittenInFont16) {
    // The money window's refresh gives the writer its own font, and the message goes on writing with it.
    if (!Font18->Usable()) GTEST_SKIP() << "no face to write with";
    TMessageWindow& w = Prepared({"Before", "%money", "After \\Cpassage\\", "Later"});

    // Draws a reference picture with a chosen font for each line, at the message's own places: x
    // is 11 and y is 13, 35, 57 and 79.
    auto written = [](const std::vector<std::pair<platform::text::Font*, std::string>>& lines) {
        auto texture = fieldwindow::NewTextTexture(512, 128);
        for (size_t i = 0; i < lines.size(); ++i) {
            TextWriter->SetFont(lines[i].first);
            TextWriter->TextOut(*texture, 11, 22 * int32_t(i + 1) - 9, lines[i].second);
        }
        return texture->GetSurface().Pixels;
    };
    // The message was already drawn in Prepared, so the fonts set on the shared writer from here
    // on cannot change these pixels.
    const auto pixels = w.TextTexture->GetSurface().Pixels;
    EXPECT_EQ(pixels, written({{Font18, "Before"}, {Font16, ""}, {Font16, "After"}, {Font16, "Later"}}));
    // Shows that the two fonts give different pictures; without this the comparison above could
    // pass with either.
    EXPECT_NE(pixels, written({{Font18, "Before"}, {Font18, ""}, {Font18, "After"}, {Font18, "Later"}}));
    // A passage has a texture of its own and is drawn at its top left corner, without the
    // message's offsets.
    auto segment = fieldwindow::NewTextTexture(512, 32);
    TextWriter->SetFont(Font16);
    TextWriter->TextOut(*segment, 0, 0, "passage");
    EXPECT_EQ(w.Segments[1].Texture->GetSurface().Pixels, segment->GetSurface().Pixels) << "its passages too";
}

TEST_F(MessageCodes, MoneyLineAttachesTheFieldMoneyWindow) {
    PlayInfo->Money = 1234;
    TMessageWindow& w = *Windows->MessageWindow2;
    w.Lines[1] = "Your purse:";
    w.Lines[2] = "%money";
    w.PrepareText();
    EXPECT_EQ(w.RenderedLines[2], "");
    // The message only points to the money window, which Windows owns. Its text is already up to
    // date because PrepareText refreshes it.
    EXPECT_EQ(w.MoneyWindow, Windows->MoneyWindow.get());
    EXPECT_EQ(Windows->MoneyWindow->Text, "       1234 Aug.");
    // A message without the line lets it go.
    w.Lines[2] = "";
    w.PrepareText();
    EXPECT_EQ(w.MoneyWindow, nullptr);
}

TEST_F(MessageCodes, MoneyTextIsRightAlignedInElevenPlaces) {
    TMoneyWindow& m = *Windows->MoneyWindow;
    // The number is padded with spaces to 11 places, so 0 gets ten of them and 99999999 gets
    // three.
    for (const auto& [money, text] :
         std::vector<std::pair<int32_t, std::string>>{{0, "          0 Aug."}, {99999999, "   99999999 Aug."}}) {
        PlayInfo->Money = money;
        m.Refresh();
        EXPECT_EQ(m.Text, text);
    }
}

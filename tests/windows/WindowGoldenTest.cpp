// Golden pictures of each window kind, drawn from the demo tree's pictures and the game's fonts.
#include "WindowFixture.h"

#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

using namespace game;
using rtl::SJ;

namespace {

class WindowGolden : public kvtest::WindowTest {
protected:
    // Runs a command's frame without input, then draws the windows over a cleared frame.
    template <typename F> void DrawFrame(F command) {
        command();
        ClearFrame();
        Windows->StepWindows();
    }
};

// A window with nothing of its own to do.
class TCaptionWindow : public TWindowObject {
public:
    using TWindowObject::TWindowObject;
    void Step() override { Draw(); }
    void Update() override {}
};

} // namespace

TEST_F(WindowGolden, MessagesWithFacesNamesPassagesPromptAndMoney) {
    PlayInfo->Money = 4321;
    PlayInfo->Variables[1] = 77;
    TFieldMessage lower;
    lower.Window = 2;
    lower.Face = 2;
    lower.Name = SJ("商人");
    lower.Lines[1] = SJ("持ち金はこちらです。");
    lower.Lines[2] = "%money";
    lower.Run(*Windows);
    lower.Done = true;
    lower.Run(*Windows); // ends, and the window keeps its text

    TFieldMessage upper;
    upper.Face = 1;
    upper.Name = SJ("案内人");
    upper.Lines[1] = SJ("ようこそ、\\C窓\\の見本へ。");
    upper.Lines[2] = SJ("\\N名前\\と\\P顔\\と\\S色\\。");
    upper.Lines[3] = SJ("変数１は$1$です。");
    upper.Lines[4] = "ABC abc 123";
    for (int32_t i = 0; i < 9; ++i)
        upper.Run(*Windows);
    DrawFrame([&] { upper.Run(*Windows); });
    kvtest::ExpectMatchesGolden(Frame(), "windows_messages");

    // Where the field's geometry puts the parts of window 2: its width with a face, the money window inside it.
    const TMessageWindow& w2 = *Windows->MessageWindow2;
    EXPECT_EQ(w2.Width, 548);
    EXPECT_EQ(w2.Height, 110);
    EXPECT_EQ(Windows->MoneyWindow->X, 79 + 548 - 166 - 10);
    EXPECT_EQ(Windows->MoneyWindow->Y, 330 + 110 - 32 - 6);
    EXPECT_EQ(Windows->MoneyWindow->Brightness, 160);
}

TEST_F(WindowGolden, ChoiceNoticePlaceNameAndAFramelessMessage) {
    TFieldLocation place;
    place.Text = SJ("デモの町");
    place.Run(*Windows);
    TFieldNotice notice;
    notice.Text = SJ("宝箱から薬草を見つけた！");
    Windows->NoticeWindow->Y = 100;
    notice.Run(*Windows);
    TFieldMessage frameless;
    frameless.Window = 2;
    frameless.Frameless = true;
    frameless.Name = SJ("声");
    frameless.Lines[1] = SJ("……枠のない言葉だけが浮かぶ。");
    frameless.Lines[2] = SJ("\\S色\\も出ます。");
    frameless.Run(*Windows);
    TFieldSelect choice;
    choice.Count = 3;
    choice.Choices[1] = SJ("はい");
    choice.Choices[2] = SJ("いいえ");
    choice.Choices[3] = SJ("もう一度聞く");
    choice.Run(*Windows);
    Windows->SelectWindow->Cursor = 2;
    Windows->SelectWindow->CursorColor.A = 160;
    DrawFrame([&] { Windows->SelectWindow->CursorColor.A = 176; });
    kvtest::ExpectMatchesGolden(Frame(), "windows_choice_notice_place");
}

TEST_F(WindowGolden, FramedWindowWithCaptionAndTheRecordWindow) {
    TPlayInfo& p = *PlayInfo;
    p.Switches[200] = 1;
    for (int32_t c = 1; c <= 12; ++c) {
        p.Characters[c]->BattlesFought = c * 37;
        p.Characters[c]->EnemiesDefeated = c * c * 11;
    }
    TCaptionWindow framed(16, 20, 168, 96, true);
    framed.SetCaption(SJ("ステータス"));
    Windows->PlayInfoWindow = std::make_unique<TPlayInfoWindow>(200, 80);
    ClearFrame();
    framed.Step();
    Windows->StepWindows();
    kvtest::ExpectMatchesGolden(Frame(), "windows_frame_record");

    // The twelfth row waits for switch 200.
    const platform::gfx::Surface all = Frame();
    p.Switches[200] = 0;
    ClearFrame();
    framed.Step();
    Windows->StepWindows();
    const platform::gfx::Surface eleven = Frame();
    const int32_t row12 = 80 + 28 + 24 * 11;
    int32_t differing = 0, outside = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            if (all.At(x, y) != eleven.At(x, y)) ++(y >= row12 && y < row12 + 24 ? differing : outside);
    EXPECT_GT(differing, 0);
    EXPECT_EQ(outside, 0);
}

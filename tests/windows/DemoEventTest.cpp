// The demo scene through a field-like scene: the event pass runs it, the windows take the input before the
// scene, and the windows are stepped after the scene's drawing.
#include "WindowFixture.h"

#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

using namespace game;

namespace {

// The part of a field scene that shows the windows: the demonstration runs where its event pass would.
class TDemoField : public core::TManagementObject, public TFieldWindows {
public:
    explicit TDemoField(TLocationWindow* location) {
        LoadFieldObjectSet();
        CreateFieldWindows(location, render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    }
    void Step() override {
        if (Demo && Demo->Run(*this)) Demo.reset();
        if (!RouteWindowInput()) Input();
        Update();
        Draw();
        StepWindows();
    }
    void Input() override {
        MainInput->PollWithKeyboard();
        MainInput->UpdateDirection();
        MainInput->UpdateButtons();
        if (MainInput->ButtonPressed(2, 3600) && !Demo) Demo = std::make_unique<TWindowDemoEvent>();
        ++SceneInputs;
    }
    void Update() override {}
    void Draw() override {}

    std::unique_ptr<TWindowDemoEvent> Demo;
    int32_t SceneInputs = 0;
};

class DemoEvent : public kvtest::WindowTest {
protected:
    // Runs frames with button b pressed for one frame every `every` frames, until the scene has ended.
    int32_t RunPressing(TDemoField& field, int32_t b, int32_t every, int32_t limit) {
        for (int32_t f = 1; f <= limit; ++f) {
            Hold(b, f % every == 0);
            field.Step();
            if (!field.Demo) return f;
        }
        return -1;
    }
};

} // namespace

TEST_F(DemoEvent, ButtonTwoStartsTheSceneAndConfirmsCarryItThrough) {
    PlayInfo->Money = 500;
    TDemoField field(Location.get());
    Hold(2);
    field.Step();
    Release(2);
    ASSERT_TRUE(field.Demo);
    field.Step();
    EXPECT_EQ(field.CurrentMessageWindow, field.MessageWindow1.get());
    EXPECT_TRUE(field.MessageWindow1->FaceShown);

    const int32_t ended = RunPressing(field, 0, 25, 1000);
    ASSERT_GT(ended, 0);
    EXPECT_FALSE(field.MessageWindow1->Shown);
    EXPECT_FALSE(field.NoticeWindow->Active);
    EXPECT_TRUE(Location->Shown);
    EXPECT_EQ(Location->Text, rtl::SJ("デモの町"));
    EXPECT_EQ(field.MessageWindow1->Lines[2], rtl::SJ("「はい」ですね。"));
}

TEST_F(DemoEvent, TheChoiceCanBeCancelledAndTheSceneTakesNoInputMeanwhile) {
    TDemoField field(Location.get());
    Hold(2);
    field.Step();
    Release(2);
    const int32_t sceneInputs = field.SceneInputs;
    // Through the two messages with confirm, then cancel the choice.
    for (int32_t f = 1; f <= 400 && field.Demo && field.Demo->Stage < 2; ++f) {
        Hold(0, f % 25 == 0);
        field.Step();
    }
    ReleaseAll();
    EXPECT_EQ(field.SceneInputs, sceneInputs);
    for (int32_t f = 1; f <= 60 && field.Demo->Stage == 2; ++f) {
        Hold(1, f == 30);
        field.Step();
    }
    ReleaseAll();
    field.Step();
    EXPECT_EQ(field.MessageWindow1->Lines[2], rtl::SJ("取り消しましたね。"));
}

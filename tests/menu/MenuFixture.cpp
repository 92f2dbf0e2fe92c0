#include "MenuFixture.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "platform/input/InputDevices.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"
#include "support/Golden.h"

namespace kvtest {

void MenuTest::SetUp() {
    THeadlessGame::SetUp();
    StartScripted("", 1);
    // The camp menu root fills its slot at start-up; the windows find their pictures there.
    ASSERT_TRUE(game::PlayInfo->SurfaceBox->SlotSet(render::TSetSlot::MenuObjects));
}

void MenuTest::Restart(const std::string& script) {
    Form->FormDestroy();
    Form.reset();
    Script.reset();
    StartScripted(script, 1);
}

std::vector<std::string> MenuTest::SjisTexts(std::initializer_list<const char*> texts) {
    std::vector<std::string> out;
    for (const char* t : texts)
        out.push_back(rtl::SJ(t));
    return out;
}

void MenuTest::Hold(int32_t button, bool down) {
    Script->State(platform::input::FirstPadDevice).Buttons[size_t(button)] = down;
}

void MenuTest::Direction(int32_t digit) {
    platform::input::TDeviceState& s = Script->State(platform::input::FirstPadDevice);
    platform::input::AxesOfDirection(digit, s.X, s.Y);
}

void MenuTest::ReleaseAll() {
    Script->ReleaseAll();
}

int32_t MenuTest::LastSound() const {
    return game::PlayInfo->Music->Channels[0].Sound;
}

void MenuTest::ForgetSound() {
    game::PlayInfo->Music->Channels[0].Sound = 0;
}

void MenuTest::ClearFrame(uint32_t argb) {
    platform::gfx::Device& device = game::D3DDevice();
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, argb, 1.0f, 0);
    // The menus draw after the frame-rate display of the frame before has switched the depth test off (the option
    // is on by default), so the order of drawing alone decides what covers what.
    device.SetRenderState(platform::gfx::RenderState::ZEnable, 0);
}

platform::gfx::Surface MenuTest::Picture() const {
    return OpaquePicture(game::D3DDevice().BackBuffer());
}

uint32_t MenuTest::Pixel(int32_t x, int32_t y) const {
    return game::D3DDevice().BackBuffer().At(x, y) | 0xFF000000u;
}

} // namespace kvtest

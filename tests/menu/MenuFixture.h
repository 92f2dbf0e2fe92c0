// Fixture of the menu framework's tests: the game started headless on a copy of the demo tree (the camp menu's
// sprite set loaded into its slot), controller 1 played from an input script or held by hand, and frames run one
// by one around the windows under test.
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "support/HeadlessGame.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvtest {

class MenuTest : public THeadlessGame {
protected:
    void SetUp() override;

    // Starts the game again with an input script (its frame numbers count the frames run from then on).
    void Restart(const std::string& script);
    // One frame: the script's entries of the frame, then `body` (the windows' Input or Step).
    template <typename F> void RunFrame(F body) {
        Script->BeginFrame(++FramesRun);
        body();
    }
    template <typename F> void RunFrames(int32_t count, F body) {
        for (int32_t i = 0; i < count; ++i)
            RunFrame(body);
    }

    // UTF-8 texts in Shift-JIS, as windows take their items.
    static std::vector<std::string> SjisTexts(std::initializer_list<const char*> texts);

    // Controller 1's physical button b (logical b with the default mapping) and direction, held until changed.
    void Hold(int32_t button, bool down = true);
    void Direction(int32_t digit);
    void ReleaseAll();

    // The sound last started on the menus' channel; ForgetSound clears it.
    int32_t LastSound() const;
    void ForgetSound();

    // A frame begins: the given colour over the whole screen, depth 1.0, and the depth test off as the menus find it.
    void ClearFrame(uint32_t argb = 0xFF203040u);
    platform::gfx::Surface Picture() const;
    uint32_t Pixel(int32_t x, int32_t y) const;
};

} // namespace kvtest

// Fixtures of the title and transition tests: a data tree whose system archive holds the demo's title
// pictures, reports caught instead of shown, and a software device bound to the drawing layer.
#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvtest {

// The screen as it is shown: the frame with its alpha made opaque (the darkening tiles lower it).
platform::gfx::Surface Shown(const platform::gfx::Surface& frame);

// The demo's "system\system.spr" (the sprite painters' members with the title's pictures merged in).
std::vector<uint8_t> DemoSystemArchive();

class TransitionTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a frame: the title background over black, depth 1.0.
    void DrawBackground();
    const platform::gfx::Surface& Frame() { return Dev.BackBuffer(); }

    TempDir Tree;
    std::vector<std::string> Boxes;
    platform::gfx::Device Dev{640, 480};
    std::unique_ptr<platform::gfx::Texture> Background;
};

} // namespace kvtest

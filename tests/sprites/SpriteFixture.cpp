/*
 * Gives each sprite test its own data folders and collects message box texts in Boxes. SetUp
 * clears the halt flag and the error context, and TearDown clears them again, because they outlive
 * the fixture and a test may set them.
 */
#include "SpriteFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "mkdemo/sprites/DemoPaint.h"
#include "platform/system/MessageBox.h"

#include <algorithm>

namespace kvtest {

std::vector<uint8_t> SolidBmp(int32_t w, int32_t h, uint32_t rgb, bool blackCorner) {
    platform::gfx::Surface picture(w, h);
    std::fill(picture.Pixels.begin(), picture.Pixels.end(), rgb);
    if (blackCorner) picture.At(0, 0) = 0;
    return mkdemo::sprites::EncodeBmp24(picture);
}

void SpriteTest::SetUp() {
    core::SetFolders(Tree.Dir());
    core::HaltRequested = false;
    core::ClearErrorContext();
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
}

void SpriteTest::TearDown() {
    // The handler captures this, so it must go before the fixture is destroyed.
    platform::SetMessageBoxHandler(nullptr);
    core::HaltRequested = false;
    core::ClearErrorContext();
}

void SpriteTest::WriteArchive(const std::string& relative, const std::vector<core::TQDAPackEntry>& members) const {
    std::string name = relative;
    // A name such as "battle\chr\chr3.spr" is written to spr/battle/chr/chr3.spr.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::vector<uint8_t> bytes = core::BuildQDAArchive(members, false);
    Tree.Write("spr/" + name, std::string(bytes.begin(), bytes.end()));
}

std::string SpriteTest::Spr(const std::string& relative) const {
    return core::SprDir + relative;
}

} // namespace kvtest

/*
 * Prepares the drawing layer for tests without a main form: SetUp points the game's folders at the
 * temporary tree, writes the system archive there, binds the fixture's device and only then loads
 * the background. Tests call DrawBackground to begin a frame and Shown to get a comparable picture
 * of it.
 */
#include "TitleFixture.h"

#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/uError.h"
#include "game/uTransInfo.h"
#include "mkdemo/sprites/DemoSprites.h"
#include "mkdemo/title/DemoTitle.h"
#include "platform/system/MessageBox.h"
#include "render/uSurface.h"

namespace kvtest {

platform::gfx::Surface Shown(const platform::gfx::Surface& frame) {
    platform::gfx::Surface shown = frame;
    for (uint32_t& p : shown.Pixels)
        p |= 0xFF000000u;
    return shown;
}

// The static archive is built on the first call; later calls get a copy.
std::vector<uint8_t> DemoSystemArchive() {
    // Painted once per test program: the pictures take a while.
    static const std::vector<uint8_t> archive = [] {
        mkdemo::sprites::TMembers members = mkdemo::sprites::SystemMembers();
        mkdemo::title::MergeTitlePictures(members);
        return core::BuildQDAArchive(members, true);
    }();
    return archive;
}

void TransitionTest::SetUp() {
    core::SetFolders(Tree.Dir());
    core::HaltRequested = false;
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    const std::vector<uint8_t> archive = DemoSystemArchive();
    // Written before the background is loaded below, since that picture is a member of this
    // archive.
    Tree.Write("spr/system/system.spr", std::string(archive.begin(), archive.end()));
    render::ApplyFixedStates(Dev);
    render::SetDevice(&Dev);
    Background = game::LoadSystemPicture("title-back");
}

void TransitionTest::TearDown() {
    // The device is a member of the fixture and dies with it, so the drawing layer must let go of
    // the pointer first.
    render::SetDevice(nullptr);
    platform::SetMessageBoxHandler(nullptr);
    core::HaltRequested = false;
}

void TransitionTest::DrawBackground() {
    Dev.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    render::DrawTextureRect(core::TRect{0, 0, 640, 480}, Background.get(), render::ColorWhite, 0.0f);
}

} // namespace kvtest

// The title screen: the first scene of every run and the one the game returns to. A background picture and the
// three entries "はじめから", "つづきから" and "コンフィグ"; choosing one starts a covering sweep whose completion
// routine on the root game object leaves the title. F12 on the title closes the program.
#pragma once

#include "core/uObject.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace platform::gfx {
class Texture;
}

namespace game {

class TTitleInfo : public core::TManagementObject {
public:
    static constexpr int32_t EntryCount = 3;
    // The entries' texts (UTF-8; turned into Shift-JIS when written).
    static constexpr const char* EntryTexts[EntryCount + 1] = {"", "はじめから", "つづきから", "コンフィグ"};

    // Loads the background, writes the entries and puts the cursor on "つづきから" when any save slot can be read.
    TTitleInfo();
    ~TTitleInfo() override;

    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    void RenderMenuTexts();

    // "title-back" of the system archive; none when it could not be read (that was reported).
    std::unique_ptr<platform::gfx::Texture> Background;
    // 128 x 32 each, the texts written in the 24-pixel font.
    rtl::Array1<std::unique_ptr<platform::gfx::Texture>, 1, EntryCount> EntryTextures;
    // The highlighted entry, 1..3.
    int32_t Cursor = 1;
    rtl::Array1<core::TPoint, 1, EntryCount> EntryPos;
    // An entry has been chosen; input is ignored from then on.
    bool Selected = false;
};

} // namespace game

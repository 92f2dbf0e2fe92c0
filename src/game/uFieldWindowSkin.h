// What the field windows share: their skin pictures from "map\map.spr", the text textures they clear before
// each rendering, their colours and the point filtering every one of their draws sets.
#pragma once

#include "core/uObject.h"
#include "render/uSurfaceSets.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::gfx {
class Texture;
}

namespace game::fieldwindow {

inline constexpr const char* MapPictureArchive = "map\\map.spr";
inline constexpr const char* FaceArchive = "face\\face.spr";

inline constexpr core::TBlendColor Shade{1, 96, 0, 0, 0};
inline constexpr core::TBlendColor Outline{1, 255, 0, 0, 0};
// Pictures and text at brightness c, and the half-transparent panels under them.
inline constexpr core::TBlendColor PlateColor(uint8_t c) {
    return {1, 255, c, c, c};
}
inline constexpr core::TBlendColor PanelColor(uint8_t c) {
    return {1, 210, c, c, c};
}

// Opens a picture archive of the sprite folder ("map\map.spr" unless another is named) once for a window's
// pictures; a member that cannot be read is reported as a missing file (which halts) and leaves an empty
// picture, so the window still draws what it has.
class TSkinLoader {
public:
    explicit TSkinLoader(const char* archive = MapPictureArchive);
    std::unique_ptr<platform::gfx::Texture> Load(std::string_view member);

private:
    std::string ArchivePath;
    render::TSpriteArchive Archive;
};

// A transparent texture of the given size.
std::unique_ptr<platform::gfx::Texture> NewTextTexture(int32_t width, int32_t height);
void ClearText(platform::gfx::Texture& texture);
void SetPointFiltering();

} // namespace game::fieldwindow

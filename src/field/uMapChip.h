// The chip set of a town or dungeon map: one picture per chip from the sprite archive
// "map\mapchip\mapchip<N>.spr", and from the chip file "map\mapchip\mapchip<N>" each chip's frame, its
// passability by 16-pixel quarter, its link kind, whether it is drawn and the battle stage of encounters on it.
#pragma once

#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace core {
class TDataTextFile;
}

namespace field {

constexpr int32_t MaxChipNumber = render::MaxSpriteFrame;

class TMapChipObject {
public:
    int32_t Number = 0;
    // The chip's own picture.
    std::unique_ptr<render::Texture> Texture;
    // Its frame in the chip set's sprite set, and the frame's rectangle and size.
    render::TSpriteData Frame;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0, Width = 0, Height = 0;
    // Battle stage of random encounters on the chip; 0 none.
    int32_t EncounterStage = 0;
    // The quarters 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    rtl::Array1<bool, 1, 4> Passable{};
    // 0 plain; 1 and 2 the two ends of a passage between neighbouring layers; any other than 0 is drawn once
    // where the layer below has the same chip in the same cell.
    int32_t LinkKind = 0;
    bool Visible = true;
};

class TMapChipBox : public rtl::TObject {
public:
    // The chip set's number, its sprite set (owned by the sprite cache; null after Clear) and its chips.
    int32_t Number = 0;
    render::TGraphicSet* Sprites = nullptr;
    rtl::Array1<std::unique_ptr<TMapChipObject>, 0, MaxChipNumber> Chips;

    // Chip set `number` from the current sprite cache: its sprite set, the chip file, then each chip's picture.
    // A missing chip file or picture is reported (fatal) and leaves the rest unloaded.
    void Load(int32_t number);
    // Frees the chips with their pictures; the battle does it while it runs.
    void Clear();
    // The lines of a chip file into Sprites' frames and the chips, which are freed first. Raises EConvertError
    // for a line without its five fields or with a word where a number belongs.
    void ReadChipFile(const core::TDataTextFile& lines);

    // Chip n, or null when n is outside 0..512 or has no line.
    const TMapChipObject* Chip(int32_t n) const { return Chips.InRange(n) ? Chips[n].get() : nullptr; }
    int32_t ChipCount() const;

private:
    void ReadChipLine(std::string_view line);
};

} // namespace field

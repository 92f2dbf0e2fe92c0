// Screen transitions: overlays drawn over the current scene while the game changes scenes. The root game object
// steps the running one after the scene and, once it reports itself finished, frees it and calls its
// completion routine. Three kinds: a diagonal sweep of dark tiles, a random dissolve of the same tiles and a
// fade of the whole screen to or from a colour.
#pragma once

#include "core/uObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform::gfx {
class Texture;
}

namespace game {

class TTransInfo : public core::TManagementObject {
public:
    void Step() override {}
    void Update() override {}
    void Draw() override {}

    // Set by the transition's own update when it is done.
    bool Finished = false;
    // The completion routine, set by the creator after construction; empty calls nothing.
    std::function<void()> OnFinished;
};

// The archive the title's and the transitions' pictures come from (below SprDir).
inline constexpr const char* SystemPictureArchive = "system\\system.spr";

// A picture of the system archive with its black transparent. A picture that cannot be read is reported as a
// missing file (which halts the game) and gives no texture, which the drawing routines skip.
std::unique_ptr<platform::gfx::Texture> LoadSystemPicture(std::string_view member);

// The grid of the two tile transitions: tile (c, r) has its top-left corner at (32c - 32, 32r - 32), so the
// grid reaches past every edge of the screen.
inline constexpr int32_t TileColumns = 21;
inline constexpr int32_t TileRows = 16;
inline constexpr int32_t TileCount = TileColumns * TileRows;

// What the sweep and the dissolve share: the "fade1" tiles, their strengths and the draw. Tile strengths move
// by StepSize per update, held to 0..255; each tile darkens what lies below by its strength.
class TTileTransInfo : public TTransInfo {
public:
    // Direction 0 covers the screen (tiles appear from strength 0); any other value uncovers it (from 255).
    // The step is |speed|, negative when uncovering; a speed of 0 counts as 1.
    TTileTransInfo(uint8_t direction, int32_t speed);
    ~TTileTransInfo() override;

    void Step() override;
    void Draw() override;

    // 256 div |StepSize|, the base of both finishing counts.
    int32_t StepsToFull() const;

    uint8_t Direction = 0;
    std::unique_ptr<platform::gfx::Texture> Texture;
    // Indexed [column][row].
    std::array<std::array<core::TPoint, TileRows>, TileColumns> TilePos{};
    std::array<std::array<uint8_t, TileRows>, TileColumns> TileAlpha{};
    // Updates made.
    int32_t Count = 0;
    int32_t StepSize = 0;

protected:
    void MoveTile(int32_t column, int32_t row);
};

// The diagonal sweep: one front comes in from the left edge starting with the top row, the other from the right
// edge starting with the bottom row; each row lags its neighbour by one update. Finishes after
// (256 div |speed|) div 2 + 30 updates.
class TTransInfo1 : public TTileTransInfo {
public:
    TTransInfo1(uint8_t direction, int32_t speed) : TTileTransInfo(direction, speed) {}
    void Update() override;
};

// The random dissolve: the tiles start moving in a shuffled order, 16 at the first update and 8 more at each
// further one. Finishes after 256 div |speed| + 45 updates.
class TTransInfo2 : public TTileTransInfo {
public:
    // Draws 336 numbers from the random generator for the order.
    TTransInfo2(uint8_t direction, int32_t speed);
    void Update() override;

    // Tile numbers 0..335 in the order they start; tile n is column n mod 21, row n div 21.
    std::array<int32_t, TileCount> Order{};
};

// The colour fade over the whole screen: Direction 0 raises the alpha from the colour's own by StepSize per
// update up to 255, 1 lowers it to 0; the end level is held for Hold updates before the fade finishes.
class TTransInfo10 : public TTransInfo {
public:
    TTransInfo10(uint8_t direction, const core::TBlendColor& color, float stepSize, int32_t hold);

    void Step() override;
    void Update() override;
    void Draw() override;

    uint8_t Direction = 0;
    // Colour and blend mode of the overlay; its alpha is the starting level.
    core::TBlendColor Color;
    float Level = 0;
    float StepSize = 0;
    int32_t Hold = 0;
    // Updates made at the end level.
    int32_t HeldFrames = 0;
    int32_t Frames = 0;
};

} // namespace game

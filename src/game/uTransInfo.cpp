/*
 * Advances and draws the overlays that hide or reveal a scene change. A step updates first and
 * then draws, so the strengths just computed are the ones shown, and the update that sets Finished
 * is still drawn. The two tile kinds differ in which tiles they pass to MoveTile and when they
 * stop; the colour fade keeps one float level for the whole screen instead.
 */
#include "game/uTransInfo.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <climits>
#include <string>

namespace game {

std::unique_ptr<platform::gfx::Texture> LoadSystemPicture(std::string_view member) {
    auto texture = std::make_unique<platform::gfx::Texture>();
    const std::string path = core::SprDir + SystemPictureArchive;
    render::TSpriteArchive archive(path);
    if (archive.LoadTexture(*texture, member)) return texture;
    core::ReportFileNotFound(path + " (" + std::string(member) + ")");
    return nullptr;
}

// ---- the tile transitions ----

TTileTransInfo::TTileTransInfo(uint8_t direction, int32_t speed) : Direction(direction) {
    Finished = false;
    Texture = LoadSystemPicture("fade1");
    for (int32_t c = 0; c < TileColumns; ++c)
        for (int32_t r = 0; r < TileRows; ++r) {
            TilePos[c][r] = core::MakePoint(32 * c - 32, 32 * r - 32);
            TileAlpha[c][r] = direction == 0 ? 0 : 255;
        }
    // A zero speed would never move a tile (and divides the finishing count by zero).
    const int32_t size = speed == INT32_MIN ? INT32_MAX : std::max(1, speed < 0 ? -speed : speed);
    StepSize = direction == 0 ? size : -size;
    Count = 0;
}

TTileTransInfo::~TTileTransInfo() = default;

int32_t TTileTransInfo::StepsToFull() const {
    return 256 / (StepSize < 0 ? -StepSize : StepSize);
}

void TTileTransInfo::MoveTile(int32_t column, int32_t row) {
    // The sum is made in 64 bits because StepSize can be as large as INT32_MAX, and it is clamped
    // before narrowing: 250 + 8 would otherwise wrap to 2 instead of stopping at 255.
    const int64_t alpha = int64_t(TileAlpha[column][row]) + StepSize;
    TileAlpha[column][row] = uint8_t(std::clamp<int64_t>(alpha, 0, 255));
}

void TTileTransInfo::Step() {
    Update();
    Draw();
}

void TTileTransInfo::Draw() {
    for (int32_t r = 0; r < TileRows; ++r)
        for (int32_t c = 0; c < TileColumns; ++c)
            render::DrawTexture2D(TilePos[c][r].X, TilePos[c][r].Y, Texture.get(), 0.0f,
                                  render::MakeColor(2, TileAlpha[c][r], 255, 255, 255));
}

void TTransInfo1::Update() {
    Count += 1;
    // From update 30 on both fronts cover every row, so each tile moves twice per update and needs
    // only half of StepsToFull. Speed 8 gives 32 / 2 + 30 = 46 updates.
    if (Count >= StepsToFull() / 2 + 30) Finished = true;
    for (int32_t r = 0; r < TileRows; ++r) {
        // At Count 3 row 0 gives 3 / 15 * 20 = 4, so columns 0 to 4 move, while row 3 gives 0 and
        // still waits.
        const int32_t n = int32_t(std::min<int64_t>(rtl::Round(double(Count - r) / 15.0 * 20.0), 20));
        if (n > 0)
            for (int32_t c = 0; c <= n; ++c)
                MoveTile(c, r);
        // The front from the right: at Count 3 row 15 gives -3 / 15 * 20 + 20 = 16, so columns 16
        // to 20 move.
        const int32_t m = int32_t(std::max<int64_t>(rtl::Round(double(15 - Count - r) / 15.0 * 20.0) + 20, 0));
        if (m < 20)
            for (int32_t c = m; c <= 20; ++c)
                MoveTile(c, r);
    }
}

TTransInfo2::TTransInfo2(uint8_t direction, int32_t speed) : TTileTransInfo(direction, speed) {
    // Order starts as the identity and is only ever swapped, so it stays a permutation and no tile
    // is moved twice in one update.
    for (int32_t i = 0; i < TileCount; ++i)
        Order[size_t(i)] = i;
    // Each entry swaps with any entry (not only the later ones), one draw per entry in this order.
    for (int32_t i = 0; i < TileCount; ++i)
        std::swap(Order[size_t(i)], Order[size_t(rtl::Random(TileCount))]);
}

void TTransInfo2::Update() {
    Count += 1;
    if (Count >= StepsToFull() + 45) Finished = true;
    // All 336 tiles are moving from update 41 on (8 * 42), which leaves the last ones StepsToFull
    // + 5 updates before the finish.
    const int64_t k = std::min<int64_t>(8 * (int64_t(Count) + 1), TileCount);
    for (int64_t i = 0; i < k; ++i) {
        const int32_t tile = Order[size_t(i)];
        MoveTile(tile % TileColumns, tile / TileColumns);
    }
}

// ---- the colour fade ----

TTransInfo10::TTransInfo10(uint8_t direction, const core::TBlendColor& color, float stepSize, int32_t hold)
    : Direction(direction), Color(color), Level(float(color.A)), StepSize(stepSize), Hold(hold) {
    Finished = false;
    Frames = 0;
    HeldFrames = 0;
}

void TTransInfo10::Step() {
    Update();
    Draw();
}

void TTransInfo10::Update() {
    Frames += 1;
    if (Direction == 0) {
        Level = Level + StepSize;
        if (Level >= 255.0f) {
            Level = 255.0f;
            HeldFrames += 1;
        }
    } else if (Direction == 1) {
        Level = Level - StepSize;
        if (!(Level > 0.0f)) {
            Level = 0.0f;
            HeldFrames += 1;
        }
    }
    // The update that reaches the end level already counts as held: from alpha 0 with step 8 and
    // Hold 10, the level is 255 at update 32 and the fade finishes at update 41. A Hold of 0
    // finishes at the first update, whatever the level.
    if (HeldFrames >= Hold) Finished = true;
}

void TTransInfo10::Draw() {
    core::TBlendColor colour = Color;
    colour.A = uint8_t(rtl::Trunc(Level));
    render::FillRect3D(core::TRect{0, 0, 640, 480}, colour, 0.0f);
}

} // namespace game

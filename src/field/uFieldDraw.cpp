// How the world map draws: the camera over the player, the sea floor and the land of the cells in view, the
// water sheets, the shore, the flowing surface, the actors, the haze of the distance and, flat over it all, the
// minimap with the player's arrow and the destination markers.
#include "field/uFieldInfo.h"

#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "render/uTerrainCover.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace field {

namespace {

using namespace platform::gfx;

constexpr int32_t ViewReach = TFieldInfo::ViewReach;
constexpr float TerrainScale = 1.5f;
// Land drawn only where a corner stands out of the sea, lowered to sea level; the shore line.
constexpr int32_t LandShows = 8, LandLowering = 10, ShoreLine = 7;
constexpr int32_t ShoreChip = 80, ShoreChipLast = 89;
constexpr float ShoreBase = -2.8f;
constexpr int8_t ShoreHeight = -1;
// The chip pictures of the water sheets and of the flowing surface.
constexpr int32_t SeaChip = 9, FlowChip = 3;
constexpr int32_t SheetHalf = 1600;
// The scene's blend mode, in which the sheets are drawn too.
constexpr int8_t SceneBlendMode = 1;
constexpr core::TBlendColor HalfWhite{SceneBlendMode, 128, 255, 255, 255};
// The first sheet's level, under the white material.
constexpr float FirstSheetBase = -5.0f;
constexpr core::TBlendColor ShoreMaterial{1, 170, 255, 255, 255};
// The haze layers' farthest depth, and the background's own.
constexpr float HazeEnd = 331.25f, BackgroundDepth = 1280.0f;
// The minimap's right edge and top, the player's arrow and the markers among the field objects.
constexpr int32_t MinimapRight = 624, MinimapTop = 16;
constexpr int32_t ArrowFrame = 20, MarkerFrame = 10;
constexpr core::TBlendColor ArrowColor{0, 128, 255, 255, 0};
constexpr int32_t EncounterSignFrame = 30, EncountersSuppressedSwitch = 1023;

int32_t Wrapped(int32_t v, int32_t count) {
    return ((v % count) + count) % count;
}

// Calls draw(x, y, corners) for every cell in view on `plane`, rows from the far one, columns from the left, at
// its unwrapped map position, with its four corner records taken wrapped by the full column and row counts.
template <typename TDraw> void EachViewCell(const TFieldInfo& w, const TTerrainPlane& plane, TDraw draw) {
    constexpr int32_t Side = TFieldInfo::ViewSide;
    const int32_t columns = w.Width + 1, rows = w.Height + 1;
    const int32_t cx = rtl::Div(w.ScrollX, CellSize), cy = rtl::Div(w.ScrollY, CellSize);
    const int32_t x0 = cx - ViewReach;
    // The view's columns wrapped once per call, not twice per cell: column i's cells and their right neighbours.
    std::array<int32_t, Side + 1> wrapped;
    for (int32_t i = 0; i <= Side; ++i) {
        wrapped[size_t(i)] = Wrapped(x0 + i, columns);
        plane.At(wrapped[size_t(i)], 0); // raises for a map wider than the plane
    }
    // A row's cells lie one after the other from its column 0.
    const auto rowOf = [&](int32_t y) { return &plane.At(0, Wrapped(y, rows)); };
    // The columns in view of the row j cells from the camera's.
    const auto viewColumns = [&](int32_t j) {
        const auto r = size_t(j + ViewReach);
        const uint8_t* first = &w.ViewColumns[r * size_t(Side)];
        return std::pair{first, first + w.ViewColumnCounts[r]};
    };
    for (int32_t j = ViewReach; j >= -ViewReach; --j) {
        const int32_t y = cy + j;
        const render::TTerrainCell *top = rowOf(y), *bottom = rowOf(y + 1);
        if (j > -ViewReach) {
            // The next row's cells are far apart in the plane and seldom still cached from the frame before: they
            // are asked for while this row draws (its bottom corners are this row's top ones).
            const render::TTerrainCell* next = rowOf(y - 1);
            const auto [from, to] = viewColumns(j - 1);
            for (const uint8_t* i = from; i != to; ++i) {
                __builtin_prefetch(next + wrapped[*i]);
                __builtin_prefetch(reinterpret_cast<const char*>(next + wrapped[*i] + 1) - 1);
            }
        }
        const auto [from, to] = viewColumns(j);
        for (const uint8_t* c = from; c != to; ++c) {
            const int32_t i = *c, wx = wrapped[size_t(i)], rx = wrapped[size_t(i) + 1];
            const render::TTerrainCell* k[4] = {top + wx, top + rx, bottom + wx, bottom + rx};
            draw(CellSize * (x0 + i), CellSize * y, k);
        }
    }
}

render::Texture* ChipPicture(const TFieldInfo& w, int32_t chip) {
    const TMapChipObject* c = w.ChipBox.Chip(chip);
    return c ? c->Texture.get() : nullptr;
}

void SetSampling(Device& device, uint32_t filter, uint32_t address) {
    device.SetSamplerState(0, SamplerState::MagFilter, filter);
    device.SetSamplerState(0, SamplerState::MinFilter, filter);
    device.SetSamplerState(0, SamplerState::AddressU, address);
    device.SetSamplerState(0, SamplerState::AddressV, address);
}

// The view's wedge in the camera's turned frame.
bool InView(const core::TPointF& r) {
    return r.Y >= -30.0f && r.Y <= 5.0f && r.Y <= 40.0f - 2.0f * std::abs(r.X);
}

// The still sheets' top-left corner: half a sheet before the scroll, on a chip's edge.
std::pair<int32_t, int32_t> SheetOrigin(const TFieldInfo& w) {
    return {w.ScrollX - SheetHalf - w.ScrollX % 32, w.ScrollY - SheetHalf - w.ScrollY % 32};
}

// A chip picture draws nothing (an absent or empty one) or replaces what it covers in replacing states.
bool DrawsOpaque(const render::Texture* chip) {
    return !chip || chip->AllocatedWidth() == 0 || chip->AllocatedHeight() == 0 || chip->Opaque();
}

} // namespace

bool TFieldInfo::VisibleCell(int32_t i, int32_t j) const {
    core::TPointF r;
    core::RotatePointF(core::TPointF{float(i), float(j)}, r, float(rtl::Round(CameraRotation.Y)));
    return InView(r);
}

void TFieldInfo::Draw() {
    BeginDraw();
    for (const TDrawStep step :
         {TDrawStep::Terrain, TDrawStep::Water, TDrawStep::Actors, TDrawStep::Haze, TDrawStep::Minimap})
        DrawStep(step);
}

void TFieldInfo::BeginDraw() {
    Device& device = render::Device();
    render::SetCameraTransform(CameraRotation, TerrainScale * float(ScrollX), TerrainScale * float(ScrollY),
                               CameraOffset.Y, CameraOffset.Z);
    render::SetWorldTranslation(0, 0, 0);
    render::SetLitMaterialColor(render::ColorWhite);
    render::SetBlendMode(SceneBlendMode);
    device.SetFVF(FvfVertex3D);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::ZWriteEnable, 1);
    SetSampling(device, FilterLinear, AddressClamp);
}

void TFieldInfo::DrawStep(TDrawStep step) {
    Device& device = render::Device();
    switch (step) {
    case TDrawStep::Terrain:
        DrawTerrain();
        break;
    case TDrawStep::Water:
        DrawWater();
        break;
    case TDrawStep::Actors:
        for (const auto& a : Actors)
            a->Put();
        break;
    case TDrawStep::Haze:
        device.SetRenderState(RenderState::ZWriteEnable, 0);
        DrawHaze();
        break;
    case TDrawStep::Minimap: {
        device.SetRenderState(RenderState::ZEnable, 0);
        SetSampling(device, FilterPoint, device.GetSamplerState(0, SamplerState::AddressU));
        DrawMinimap();
        const game::TPlayInfo* play = game::PlayInfo;
        if (play && play->Switches[EncountersSuppressedSwitch] != 0 && EncounterMax > 0 && ObjectSprites)
            render::DrawTexture(488, 448, ObjectSprites->Textures[EncounterSignFrame], 0.0f, render::ColorWhite);
        break;
    }
    }
}

void TFieldInfo::MakeViewCells(int64_t yaw) {
    // VisibleCell for every cell with one cosine and sine: turning (1, 0) gives them as they are.
    core::TPointF turn;
    core::RotatePointF(core::TPointF{1.0f, 0.0f}, turn, float(yaw));
    const float c = turn.X, s = turn.Y;
    for (int32_t j = -ViewReach; j <= ViewReach; ++j) {
        const auto row = size_t(j + ViewReach);
        uint8_t count = 0;
        for (int32_t i = -ViewReach; i <= ViewReach; ++i) {
            const float x = float(i), y = float(j);
            const bool inView = InView(core::TPointF{x * c - y * s, x * s + y * c});
            ViewCells[row * ViewSide + size_t(i + ViewReach)] = inView;
            if (inView) ViewColumns[row * ViewSide + count++] = uint8_t(i + ViewReach);
        }
        ViewColumnCounts[row] = count;
    }
    ViewYaw = yaw;
}

void TFieldInfo::DrawTerrain() {
    // The cells in view follow the rounded yaw alone.
    if (const int64_t yaw = rtl::Round(CameraRotation.Y); ViewYaw != yaw) MakeViewCells(yaw);
    const auto drawCell = [this](int32_t x, int32_t y, const render::TTerrainCell& cell,
                                 const render::TTerrainCell& right, const render::TTerrainCell& below,
                                 const render::TTerrainCell& belowRight, int32_t chip) {
        render::DrawTerrainCell(x, y, cell, right, below, belowRight, 0.0f, ChipPicture(*this, chip),
                                render::ColorWhite, TerrainScale, false);
    };
    const auto landShows = [](const render::TTerrainCell* const(&k)[4]) {
        return std::any_of(k, k + 4, [](const render::TTerrainCell* c) { return c->Height > LandShows; });
    };
    render::ResetTextureCache();
    // The first water sheet is drawn next in these states but for its addressing, under the white material: if it
    // replaces what it covers, the sea-floor cells wholly under it need not be drawn, as long as every cell drawn
    // after them replaces what it covers too (TTileCover).
    const auto [sheetX, sheetY] = SheetOrigin(*this);
    const render::TTileCover cover(ChipPicture(*this, SeaChip), sheetX, sheetY, 0, FirstSheetBase, TerrainScale);
    bool hiding = cover.HidesAny();
    size_t cellIndex = 0;
    if (hiding) {
        EachViewCell(*this, SeaCells, [&](int32_t x, int32_t y, const render::TTerrainCell* const(&k)[4]) {
            render::Texture* chip = ChipPicture(*this, k[0]->Chip);
            hiding = hiding && DrawsOpaque(chip);
            HiddenSeaCells[cellIndex++] = cover.Hides(x, y, *k[0], *k[1], *k[2], *k[3], 0.0f, chip, TerrainScale);
        });
        EachViewCell(*this, LandCells, [&](int32_t, int32_t, const render::TTerrainCell* const(&k)[4]) {
            hiding = hiding && (!landShows(k) || DrawsOpaque(ChipPicture(*this, k[0]->Chip)));
        });
    }
    cellIndex = 0;
    EachViewCell(*this, SeaCells, [&](int32_t x, int32_t y, const render::TTerrainCell* const(&k)[4]) {
        if (HiddenSeaCells[cellIndex++] && hiding) return;
        drawCell(x, y, *k[0], *k[1], *k[2], *k[3], k[0]->Chip);
    });
    EachViewCell(*this, LandCells, [&](int32_t x, int32_t y, const render::TTerrainCell* const(&k)[4]) {
        if (!landShows(k)) return;
        render::TTerrainCell lowered[4] = {*k[0], *k[1], *k[2], *k[3]};
        for (render::TTerrainCell& c : lowered)
            c.Height = int8_t(c.Height - LandLowering);
        drawCell(x, y, lowered[0], lowered[1], lowered[2], lowered[3], k[0]->Chip);
    });
    render::ResetTextureCache();
}

void TFieldInfo::DrawWater() {
    Device& device = render::Device();
    device.SetSamplerState(0, SamplerState::AddressU, AddressWrap);
    device.SetSamplerState(0, SamplerState::AddressV, AddressWrap);
    const auto picture = [this](int32_t chip) { return ChipPicture(*this, chip); };
    const auto [sx, sy] = SheetOrigin(*this);
    render::ResetTextureCache();
    render::SetBlendMode(HalfWhite.Mode);
    render::SetLitMaterialColor(render::ColorWhite);
    render::DrawTerrainTile(picture(SeaChip), sx, sy, 0, FirstSheetBase, TerrainScale, false);
    render::SetLitMaterialColor(HalfWhite);
    render::DrawTerrainTile(picture(SeaChip), sx, sy, 0, -3.6f, TerrainScale, false);

    // The shore: cells where the land meets the water, drawn flat just under the sheets' level.
    render::SetLitMaterialColor(ShoreMaterial);
    EachViewCell(*this, LandCells, [this](int32_t x, int32_t y, const render::TTerrainCell* const(&k)[4]) {
        if (std::all_of(k, k + 4, [](const render::TTerrainCell* c) { return c->Height > ShoreLine; })) return;
        const bool wet = std::any_of(k, k + 4, [](const render::TTerrainCell* c) { return c->Height < ShoreLine; });
        const int32_t own = k[0]->Chip;
        if (wet && (own < ShoreChip || own > ShoreChipLast)) return;
        render::TTerrainCell flat[4] = {*k[0], *k[1], *k[2], *k[3]};
        for (render::TTerrainCell& c : flat)
            c.Height = ShoreHeight;
        render::DrawTerrainCell(x, y, flat[0], flat[1], flat[2], flat[3], ShoreBase,
                                ChipPicture(*this, wet ? own : ShoreChip), render::ColorWhite, TerrainScale, false);
    });

    // The surface over everything: a still sheet and the flowing one.
    render::SetWorldTranslation(0, 0, 0);
    render::SetLitMaterialColor(HalfWhite);
    render::DrawTerrainTile(picture(SeaChip), sx, sy, 0, -2.0f, TerrainScale, false);
    const int32_t frame = game::PlayInfo ? game::PlayInfo->FrameCount : 0;
    const int32_t fx = ScrollX - SheetHalf - ScrollX % 64 + rtl::Mod(frame, 1280) / 20;
    const int32_t fy = ScrollY - SheetHalf - ScrollY % 64 + rtl::Mod(frame, 2048) / 32;
    render::DrawTerrainTile(picture(FlowChip), fx, fy, 0, -0.2f, TerrainScale, false);
    render::ResetTextureCache();
}

void TFieldInfo::DrawHaze() {
    if (!Background) return;
    const core::TRect screen{0, 0, 640, 480};
    const int32_t blur = game::PlayInfo ? game::PlayInfo->Options.WorldMapBlur : game::TOptions{}.WorldMapBlur;
    if (blur == 1) {
        for (int32_t i = 1; i <= 20; ++i)
            render::DrawTextureRect(screen, Background.get(), core::TBlendColor{1, uint8_t(3 * i + 16), 255, 255, 255},
                                    (float(i) / 4.0f + 8.0f) * 25.0f);
    } else if (blur == 2) {
        for (int32_t i = 1; i <= 8; ++i)
            render::DrawTextureRect(screen, Background.get(), core::TBlendColor{1, uint8_t(18 * i + 16), 255, 255, 255},
                                    (float(i) / 2.0f + 8.0f) * 25.0f);
    }
    render::DrawTextureRect(screen, Background.get(), render::ColorWhite, HazeEnd);
    if (BackgroundNumber != 0) render::DrawTextureRect(screen, Background.get(), render::ColorWhite, BackgroundDepth);
}

void TFieldInfo::DrawMinimap() {
    const int32_t option = game::PlayInfo ? game::PlayInfo->Options.MinimapSize : game::TOptions{}.MinimapSize;
    if (option == 1) return;
    const int32_t s = option == 2 ? 64 : option == 3 ? 128 : 256;
    const float scale = float(s) / 256.0f;
    if (MinimapTexture)
        render::DrawTextureRect(core::TRect{MinimapRight - s, MinimapTop, MinimapRight, MinimapTop + s},
                                MinimapTexture.get(), HalfWhite, 0.0f);
    if (!ObjectSprites || !Player || PixelWidth <= 0 || PixelHeight <= 0) return;
    if (ObjectSprites->Frames.InRange(ArrowFrame) && ObjectSprites->Frames[ArrowFrame]) {
        const render::TSpriteData& f = *ObjectSprites->Frames[ArrowFrame];
        const float ax = 256.0f / float(PixelWidth) * Player->Position.X * float(s) / 256.0f;
        const float ay = scale * (256.0f / float(PixelHeight)) * Player->Position.Y;
        render::DrawTextureRotated(int32_t(rtl::Round(ax)) - s + MinimapRight, int32_t(rtl::Round(ay)) + MinimapTop,
                                   ObjectSprites->Textures[ArrowFrame], 0.0f, ArrowColor,
                                   core::TVec3{0.0f, 0.0f, CameraRotation.Y}, core::TPoint{f.AnchorX, f.AnchorY});
    }
    if (!ActiveDestination || !ObjectSprites->Frames.InRange(MarkerFrame) || !ObjectSprites->Frames[MarkerFrame])
        return;
    const render::TSpriteData& f = *ObjectSprites->Frames[MarkerFrame];
    const int32_t frame = game::PlayInfo ? game::PlayInfo->FrameCount : 0;
    const uint8_t alpha = uint8_t(std::max(0, 255 - 8 * rtl::Mod(frame, 32)));
    for (int32_t m = 0; m < ActiveDestination->MarkerCount; ++m) {
        const TWorldDestination::TMarker& k = ActiveDestination->Markers[size_t(m)];
        const int32_t x = int32_t(rtl::Round(scale * float(k.X) - float(f.AnchorX))) - s + MinimapRight;
        const int32_t y = int32_t(rtl::Round(scale * float(k.Y) - float(f.AnchorY))) + MinimapTop;
        render::DrawTexture(x, y, ObjectSprites->Textures[MarkerFrame], 0.0f,
                            core::TBlendColor{1, alpha, 255, 255, 255});
    }
}

} // namespace field

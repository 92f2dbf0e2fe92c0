// How the field scene draws a town or dungeon: the chip-0 pattern, the background picture, then per layer its
// Lower and Shadow planes and its Upper plane row by row with the layer's actors put between the rows by their
// feet, the silhouettes over everything, and the sign that encounters are suppressed.
#include "field/uMapInfo.h"

#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

namespace {

using platform::gfx::SamplerState;

// The screen cells the planes cover, relative to the cell at the view's corner.
constexpr int32_t FirstColumn = -2, LastColumn = 21, FirstRow = -1, LastLowerRow = 18, LastUpperRow = 19;
constexpr core::TBlendColor ShadowColor{2, 64, 255, 255, 255};
constexpr core::TBlendColor SilhouetteColor{1, 64, 255, 255, 255};
// The maps whose lower planes are drawn opaque.
constexpr int32_t OpaqueLowerMaps[] = {163, 165, 167, 212};
// The sign that switch 1023 keeps random encounters away.
constexpr int32_t EncounterSignFrame = 30, EncountersSuppressedSwitch = 1023;

enum class TPlaneKind { Lower, Shadow, Upper };

const TMapPlane& PlaneOf(const TMapLayer& layer, TPlaneKind kind) {
    switch (kind) {
    case TPlaneKind::Lower:
        return layer.Lower;
    case TPlaneKind::Shadow:
        return layer.Shadow;
    default:
        return layer.Upper;
    }
}

void SetSamplerFilter(uint32_t filter) {
    platform::gfx::Device& device = render::Device();
    device.SetSamplerState(0, SamplerState::MagFilter, filter);
    device.SetSamplerState(0, SamplerState::MinFilter, filter);
}

void SetAddressing(uint32_t mode) {
    platform::gfx::Device& device = render::Device();
    device.SetSamplerState(0, SamplerState::AddressU, mode);
    device.SetSamplerState(0, SamplerState::AddressV, mode);
}

// The background's offset along one axis of a bounded map: the part of the picture beyond the screen moves in
// proportion to the view's way across the map. A map just as long as the screen has no way to go: 0.
int32_t ParallaxOffset(int32_t scroll, int32_t picture, int32_t mapPixels, int32_t screen) {
    if (picture <= screen || mapPixels == screen) return 0;
    return int32_t(rtl::Round(float(scroll * (picture - screen)) / float(mapPixels - screen)));
}

// The insertion sort keeps equal feet in list order and allocates nothing.
void SortByFeet(std::vector<TCharaObject*>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        TCharaObject* a = list[i];
        size_t j = i;
        for (; j > 0 && list[j - 1]->Position.Y > a->Position.Y; --j)
            list[j] = list[j - 1];
        list[j] = a;
    }
}

} // namespace

void TMapInfo::Draw() {
    DrawLayers();
    const game::TPlayInfo* play = game::PlayInfo;
    if (play && play->Switches[EncountersSuppressedSwitch] != 0 && EncounterMax > 0 && ObjectSprites)
        render::DrawTexture(488, 448, ObjectSprites->Textures[EncounterSignFrame], 0.0f, render::ColorWhite);
}

void TMapInfo::DrawLayers() {
    // Both truncated toward zero, as C++ divides.
    const int32_t px = ScrollX / CellSize, ox = -(ScrollX % CellSize);
    const int32_t py = ScrollY / CellSize, oy = -(ScrollY % CellSize);
    const bool wraps = Wrap == 1;
    SetSamplerFilter(platform::gfx::FilterPoint);
    // Sprites land on their screen pixels at depth 0.
    render::SetDefaultView();
    render::SetWorldTranslation(0, 0, 0);

    // The pattern shows on every other cell of every other row, where no chip covers it; chip 1's anchor places it.
    // A chip set without chip 0 has no pattern, one without chip 1 places it by (0, 0).
    if (const TMapChipObject* pattern = ChipBox.Chip(0); pattern && pattern->Texture) {
        const TMapChipObject* anchor = ChipBox.Chip(1);
        const int32_t ax = anchor ? anchor->Frame.AnchorX : 0, ay = anchor ? anchor->Frame.AnchorY : 0;
        render::SetMaterialColor(render::ColorWhite);
        render::SetBlendMode(1);
        for (int32_t r = -2; r <= 15; ++r) {
            if ((py + r) % 2 == 1) continue;
            for (int32_t i = -2; i <= 20; ++i)
                if ((px + i) % 2 != 1)
                    render::DrawSprite(32 * i + ox - ax, 32 * r + oy - ay, pattern->Texture.get(), 0.0f, 1.0f, 1.0f,
                                       render::ColorWhite);
        }
    }

    if (BackgroundNumber != 0 && Background) {
        const int32_t w = Background->ImageWidth(), h = Background->ImageHeight();
        if (!wraps) {
            const int32_t bx = ParallaxOffset(ScrollX, w, PixelWidth, 640);
            const int32_t by = ParallaxOffset(ScrollY, h, PixelHeight, 480);
            render::DrawTexture(-bx, -by, Background.get(), 0.0f, render::ColorWhite);
        } else {
            // Two by two tiles of half the map's size, moving at half the view's speed.
            const int32_t tw = PixelWidth / 2, th = PixelHeight / 2;
            int32_t bx = -ScrollX / 2, by = -ScrollY / 2;
            if (bx > 0) bx -= tw;
            if (by > 0) by -= th;
            SetAddressing(platform::gfx::AddressWrap);
            for (int32_t ty = 0; ty < 2; ++ty)
                for (int32_t tx = 0; tx < 2; ++tx) {
                    const int32_t left = bx + tx * tw, top = by + ty * th;
                    render::DrawTextureRect(core::TRect{left, top, left + tw, top + th}, Background.get(),
                                            render::ColorWhite, 0.0f, false, true);
                }
            SetSamplerFilter(platform::gfx::FilterPoint);
            SetAddressing(platform::gfx::AddressClamp);
        }
    }

    // From here on the order of drawing alone decides what covers what.
    render::SetDefaultView();
    render::SetWorldTranslation(0, 0, 0);
    render::Device().SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
    const bool opaqueLower = std::ranges::find(OpaqueLowerMaps, MapId) != std::end(OpaqueLowerMaps);
    const core::TBlendColor lowerColor = opaqueLower ? core::TBlendColor{0, 255, 255, 255, 255} : render::ColorWhite;

    // Cell (px + i, py + r) of the map, wrapped on a wrapping map; false outside a bounded one.
    const auto cellOf = [&](int32_t i, int32_t r, int32_t& cx, int32_t& cy) {
        cx = px + i;
        cy = py + r;
        if (wraps) {
            cx = ((cx % Width) + Width) % Width;
            cy = ((cy % Height) + Height) % Height;
            return true;
        }
        return cx >= 0 && cy >= 0 && cx < Width && cy < Height;
    };
    // One row of a plane: every visible chip, except a link chip that the layer below has in the same cell.
    const auto drawRow = [&](int32_t layer, TPlaneKind kind, int32_t r, bool linkTest) {
        const TMapPlane& plane = PlaneOf(*Layers[layer], kind);
        const TMapLayer* below = layer >= 2 ? Layers[layer - 1].get() : nullptr;
        for (int32_t i = FirstColumn; i <= LastColumn; ++i) {
            int32_t cx = 0, cy = 0;
            if (!cellOf(i, r, cx, cy)) continue;
            const int32_t n = plane.At(cx, cy);
            const TMapChipObject* chip = n >= 1 ? ChipBox.Chip(n) : nullptr;
            if (!chip || !chip->Visible || !chip->Texture) continue;
            if (linkTest && chip->LinkKind != 0 && below && PlaneOf(*below, kind).At(cx, cy) == n) continue;
            render::DrawSprite(32 * i + ox - chip->Frame.AnchorX, 32 * r + oy - chip->Frame.AnchorY,
                               chip->Texture.get(), 0.0f, 1.0f, 1.0f, render::ColorWhite);
        }
    };

    const int32_t layers = std::min(LayerCount, MaxLayers);
    for (int32_t layer = 1; layer <= layers; ++layer) {
        if (!Layers[layer]) continue;
        DrawList.assign(LayerObjects[layer].begin(), LayerObjects[layer].end());
        SortByFeet(DrawList);

        render::SetMaterialColor(lowerColor);
        render::SetBlendMode(lowerColor.Mode);
        for (int32_t r = FirstRow; r <= LastLowerRow; ++r)
            drawRow(layer, TPlaneKind::Lower, r, true);
        render::SetMaterialColor(ShadowColor);
        render::SetBlendMode(ShadowColor.Mode);
        for (int32_t r = FirstRow; r <= LastLowerRow; ++r)
            drawRow(layer, TPlaneKind::Shadow, r, false);
        render::SetMaterialColor(render::ColorWhite);
        render::SetBlendMode(1);
        size_t next = 0;
        for (int32_t r = FirstRow; r <= LastUpperRow; ++r) {
            // The actors whose feet stand above the middle of this row go under its upper chips.
            const float feet = float(CellSize * (py + r) + 15);
            for (; next < DrawList.size() && DrawList[next]->Position.Y < feet; ++next)
                DrawList[next]->Put();
            drawRow(layer, TPlaneKind::Upper, r, true);
        }
    }

    const game::TPlayInfo* play = game::PlayInfo;
    if ((play ? play->Options.ShowSilhouettes : game::TOptions{}.ShowSilhouettes) == 1) {
        render::SetMaterialColor(SilhouetteColor);
        render::SetBlendMode(SilhouetteColor.Mode);
        for (int32_t layer = 1; layer <= layers; ++layer)
            for (TCharaObject* a : LayerObjects[layer])
                a->PutSilhouette();
    }
}

} // namespace field

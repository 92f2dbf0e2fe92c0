// The camp menu's picture style, shared by the builders of its screens: framed plates, labels and the troughs and
// frames around the places where the game writes its gauges and faces.
#pragma once

#include "DemoPaint.h"

#include <cstdint>

namespace mkdemo::sprites {

inline constexpr uint32_t Rim = 0x202838, RimLight = 0x98A8C8;
inline constexpr uint32_t LabelColour = 0xA8C0F0, Shadow = 0x101420;
inline constexpr uint32_t Trough = 0x141826;

// A plate over the whole canvas with a light line inside its rim, its body blending from upper to lower.
Surface Plate(int32_t width, int32_t height, int32_t radius, uint32_t upper, uint32_t lower);
// A label in the menus' pale blue with a dark rim.
void Label(Surface& c, int32_t x, int32_t y, const char* text, int32_t cell = 12);
// A sunken slot a gauge of `length` x `thickness` fills, its top-left at (x, y).
void GaugeTrough(Surface& c, int32_t x, int32_t y, int32_t length, int32_t thickness);
// The frame a face is stretched into: (x, y) .. (x + size, y + size).
void FaceFrame(Surface& c, int32_t x, int32_t y, int32_t size);

} // namespace mkdemo::sprites

// The base of every purely visual battle object: it takes its sprite set and script from an action set, passes
// through the stage's walls, ends when its script ends, casts no shadow and can be frozen. Four shapes draw
// geometry of their own instead of the sprite quad: a flat fan (rings, cones), a square of four quads, a band
// from a base point to an end point, and an open ring wall with a scrolling texture.
#pragma once

#include "battle/uBAct.h"

#include <array>
#include <cstdint>

namespace battle {

class TBEffectObject : public TBActionObject {
public:
    // The set is copied before use; the caller's record is never touched.
    TBEffectObject(const TBActionSet& actionSet, const core::TVec3& position);

    void Run(bool first) override;
    void Put() override;
    // The effect's own motion, for effects that move without their script: one sub-step, `advance` in the first.
    void MoveStep(bool advance);

    // While set, the effect neither moves, runs its script nor counts its frames.
    uint8_t Frozen = 0;
};

// Room of the ring tables: the finest ring any effect asks for, a full turn in 15-degree steps.
inline constexpr int32_t MaxRingSegments = 24;

// A flat fan of Segments triangles around the centre; the centre and the ring lie at their own local depths.
class TBEffectObject_Circle : public TBEffectObject {
public:
    // The centre (always 0, 0) and ring points i and i + 1.
    struct TRingEntry {
        float CentreX = 0, CentreY = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };

    TBEffectObject_Circle(const TBActionSet& actionSet, int32_t segments, int32_t radius, const core::TVec3& position);

    void Run(bool first) override;
    void Put() override;
    // Refills Ring from Segments (held to 1..MaxRingSegments first) and Radius.
    void BuildRing();

    int32_t Segments = 1;
    int32_t Radius = 0;
    std::array<TRingEntry, MaxRingSegments> Ring{};
    float CentreDepth = 0, RingDepth = 0;
};

// A square of four quads sharing the centre. Layout 0 turns the frame's picture into the four quadrants; any
// other layout mirrors it into them and lies flattened to half height.
class TBEffectObject_Circle4 : public TBEffectObject {
public:
    TBEffectObject_Circle4(const TBActionSet& actionSet, int32_t size, const core::TVec3& position, uint8_t layout);

    void Run(bool first) override;
    void Put() override;
    // Refills Corners from Size and Layout.
    void BuildQuads();

    int32_t Size = 0;
    // Four corners P0..P3 of each quad in turn, x to the right and y down the screen.
    std::array<core::TPointF, 16> Corners{};
    uint8_t Layout = 0;
};

// A textured band from the base point towards Extent's end, never mirrored. Its width is held in BodyWidth and
// its length in BodyHeight (the band has no body of its own).
class TBEffectObject_Spark : public TBEffectObject {
public:
    TBEffectObject_Spark(const TBActionSet& actionSet, const core::TVec3& position, const core::TVec3& baseOffset,
                         const core::TVec3& extent, int32_t width);

    void Run(bool first) override;
    void Put() override;
    // Turns the band towards Extent and sets its corners from the width and length.
    void BuildStrip();

    std::array<core::TPointF, 4> Corners{};
    core::TVec3 BaseOffset;
    core::TVec3 Extent;
};

// An open ring wall of Segments quads Height high, seen from above at a shallow angle; only the near half shows
// unless DoubleSided. TextureScroll moves the texture around the ring.
class TBEffectObject_Cylinder : public TBEffectObject {
public:
    struct TRingEntry {
        float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };

    TBEffectObject_Cylinder(const TBActionSet& actionSet, int32_t segments, int32_t radius, int32_t height,
                            const core::TVec3& position);

    void Run(bool first) override;
    void Put() override;
    // Refills Ring from Segments (held to 1..MaxRingSegments first) and Radius.
    void BuildRing();

    int32_t Segments = 1;
    int32_t Radius = 0;
    // In drawing units (100 = half the screen's height), times the stage's zoom.
    int32_t Height = 0;
    std::array<TRingEntry, MaxRingSegments> Ring{};
    float Reserved[2] = {};
    uint8_t DoubleSided = 0;
    float TextureScroll = 0;
};

} // namespace battle

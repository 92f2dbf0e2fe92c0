// The shapes of hurt and attack volumes: a box, a box turned in the screen plane and an upright cylinder, each
// given in the pixels of a sprite frame. A shape places itself in the battle from its owner's position, facing
// and frame anchor, and answers whether it meets another shape and where.
#pragma once

#include "core/uGeometry.h"
#include "rtl/Object.h"

#include <cstdint>
#include <memory>

namespace render {
struct TSpriteData;
}

namespace battle {

class TBActionObject;

class TAreaData : public rtl::TObject {
public:
    TAreaData() = default;
    TAreaData(const TAreaData&) = delete;
    TAreaData& operator=(const TAreaData&) = delete;

    // A pair of kinds without a test meets nothing.
    virtual bool Intersects(const TAreaData& other) const = 0;
    // The world point where a meeting of the two shapes is shown; (0, 0, 0) where no routine exists.
    virtual void ContactPoint(const TAreaData& other, core::TVec3& point) const = 0;
    // The same local and base values, without owner.
    virtual std::unique_ptr<TAreaData> Clone() const = 0;
    // Recomputes the local values from the base values about the frame anchor.
    virtual void Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) = 0;
    virtual int32_t Height() const = 0;

    // The object whose position, facing and frame place the shape; none in the loaded script.
    TBActionObject* Owner = nullptr;

protected:
    // The owner's current frame, or null without owner or sprite data.
    const render::TSpriteData* OwnerFrame() const;
};

// Local boxes are in frame pixels: x and y from the frame's top-left corner (y downwards), z the depth.
class TareaCube : public TAreaData {
public:
    explicit TareaCube(const core::TCubeShape& box) : Local(box), Base(box) {}

    bool Intersects(const TAreaData& other) const override;
    void ContactPoint(const TAreaData& other, core::TVec3& point) const override;
    std::unique_ptr<TAreaData> Clone() const override;
    void Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) override;
    int32_t Height() const override { return Local.Y2 - Local.Y1; }

    // Mirrored about the owner when it faces left; the local box without owner or sprite data.
    core::TCubeShape WorldShape() const;

    core::TCubeShape Local;
    core::TCubeShape Base;
};

class TareaAngledCube : public TAreaData {
public:
    TareaAngledCube(const core::TCubeShape& box, int32_t angle)
        : Local(box), Angle(angle), BaseAngle(angle), Base(box) {}

    bool Intersects(const TAreaData& other) const override;
    void ContactPoint(const TAreaData& other, core::TVec3& point) const override;
    std::unique_ptr<TAreaData> Clone() const override;
    void Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) override;
    int32_t Height() const override { return Local.Y2 - Local.Y1; }

    // The corners turned about the anchor; without owner or sprite data the local corners, unturned.
    core::TAngledCubeShape WorldShape() const;

    core::TCubeShape Local;
    // The turn now (the owner's rotation taken off the base angle) and as loaded, in degrees.
    int32_t Angle = 0;
    int32_t BaseAngle = 0;
    core::TCubeShape Base;
};

class TareaCylinder : public TAreaData {
public:
    // The local values; the base copy starts equal.
    struct TValues {
        int32_t CentreX = 0, CentreZ = 0, Y1 = 0, Y2 = 0;
        float Radius = 0, Ratio = 0.5f;
        bool operator==(const TValues&) const = default;
    };

    explicit TareaCylinder(const TValues& values) : Local(values), Base(values) {}

    bool Intersects(const TAreaData& other) const override;
    void ContactPoint(const TAreaData& other, core::TVec3& point) const override;
    std::unique_ptr<TAreaData> Clone() const override;
    void Rescale(int32_t anchorX, int32_t anchorY, float scaleX, float scaleY, float scaleZ) override;
    int32_t Height() const override { return Local.Y2 - Local.Y1; }

    core::TCylinderShape WorldShape() const;

    TValues Local;
    TValues Base;
};

} // namespace battle

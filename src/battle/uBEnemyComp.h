// Composite enemies: a large enemy whose body is a set of parts, each an action object running its own action
// on the enemy's script and hanging from a joint of its parent part. The enemy itself is not drawn: it runs and
// draws its parts in the order of their depth keys, gathers their hurt and attack volumes, and renders a flat
// silhouette of them that it lays on the floor as its shadow.
#pragma once

#include "battle/uBEnemy.h"
#include "core/uObject.h"
#include "rtl/Array1.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {
class Texture;
class DepthSurface;
class Surface;
} // namespace platform::gfx

namespace battle {

using TCompositeJoints = rtl::Array1<core::TPoint, 1, 8>;

// What a boss gives for one part of its body.
struct TCompositePartDef {
    // The parent's number in the enemy's part list (1-based); 0 hangs the part from nothing.
    int32_t ParentPart = 0;
    // The parent's joint (1..8) the part sits on.
    int32_t ParentJoint = 0;
    int32_t Action = 0;
    // Joint points in pixels of the part's unscaled sprite, relative to its position.
    TCompositeJoints Joints;
    // The joints as defined, kept for bosses that put moved joints back.
    TCompositeJoints BaseJoints;
    uint8_t DepthKey = 0;
};

// The width and height of the silhouette of the next composite enemy that loads. A boss that widens it leaves
// the new width for every later composite enemy.
extern int32_t SilhouetteWidth;
extern int32_t SilhouetteHeight;

// Joint i of `joints` (at most eight) becomes Joints[i] and BaseJoints[i]; the others stay (0, 0).
void MakeCompositePartDef(int32_t parentPart, int32_t parentJoint, int32_t action, TCompositePartDef& def,
                          std::initializer_list<core::TPoint> joints, uint8_t depthKey);

class TBCompositeEnemyObject;

// One part of a composite enemy. It is no object of the battle's list: the enemy alone runs and draws it.
class TBCompositeParts : public TBActionObject {
public:
    TBCompositeParts(TBCompositeEnemyObject& enemy, const TCompositePartDef& def, TBCompositeParts* parent);

    void Run(bool first) override;
    bool IsCompositePart() const override { return true; }
    // The part in black, as it would stand with the enemy on the floor.
    void PutSilhouette();

    TBCompositeParts* Parent = nullptr;
    int32_t ParentJoint = 0;
    // The bosses may move these while the part lives and put them back from BaseJoints.
    TCompositeJoints Joints;
    TCompositeJoints BaseJoints;
    int32_t StartAction = 0;
    // Added to the parent's depth.
    float DepthOffset = 0;

private:
    TBCompositeEnemyObject& Enemy;
};

class TBCompositeEnemyObject : public TBEnemyObject {
public:
    explicit TBCompositeEnemyObject(const std::string& name = "enemy") : TBEnemyObject(name) {}
    ~TBCompositeEnemyObject() override;

    // The enemy as every enemy is made; only its parts' hurt volumes count.
    void Create(int32_t number) override;
    // The parts in black on white in the silhouette texture, washed paler the higher the enemy stands.
    virtual void RenderSilhouette();

    void Put() override;
    void Run(bool first) override;
    void PutShadow() override;
    void PurgeExpiredVolumes() override;
    void CollectHitVolumes(std::vector<TBscrHit*>& list) override;
    void CollectAttackVolumes(std::vector<TBscrAttack*>& list) override;
    // The bosses bring their own control.
    void Control() override {}
    // The bosses call it from their own loaders, then add their parts.
    void LoadCharacter(int32_t number) override;
    void Die() override;
    void Revive() override;
    // The parts end with the enemy, so nothing they run or hold outlives it.
    void Destruct() override;

    // A part made from `def`, hanging from part def.ParentPart, entered in Parts and DrawOrder.
    TBCompositeParts& AddPart(const TCompositePartDef& def);

    struct TDrawEntry {
        // The depth key in decimal: the order is that of the texts ("10" between "1" and "2").
        std::string Key;
        TBCompositeParts* Part = nullptr;
    };

    // Part n at index n - 1.
    std::vector<std::unique_ptr<TBCompositeParts>> Parts;
    // Sorted by key; a part joins in front of the parts with an equal key. Drawn from the last entry on.
    std::vector<TDrawEntry> DrawOrder;
    // The enemy's own silhouette; its sprite set's texture 0 points at the silhouette of the latest composite
    // enemy made on that set.
    std::unique_ptr<platform::gfx::Texture> Silhouette;
    platform::gfx::Surface* SilhouetteSurface = nullptr;
    // Made, used and freed by a boss that needs a depth buffer of its own for its silhouette pass.
    std::unique_ptr<platform::gfx::DepthSurface> SilhouetteDepth;
};

} // namespace battle

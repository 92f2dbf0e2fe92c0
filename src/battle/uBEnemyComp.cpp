// The composite enemy and its parts: hanging the parts from their parents' joints, their depth-key draw order,
// the silhouette pass and the shadow made from it, and the volumes, death and revival of the whole body.
#include "battle/uBEnemyComp.h"

#include "battle/uBStage.h"
#include "battle/uBTarget.h"
#include "battle/uBattleInfo.h"
#include "core/uGeometry.h"
#include "game/uMain.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

int32_t SilhouetteWidth = 256;
int32_t SilhouetteHeight = 256;

void MakeCompositePartDef(int32_t parentPart, int32_t parentJoint, int32_t action, TCompositePartDef& def,
                          std::initializer_list<core::TPoint> joints, uint8_t depthKey) {
    if (joints.size() > 8)
        throw rtl::ERangeError("a composite part has at most 8 joints, not " + std::to_string(joints.size()));
    def = TCompositePartDef{};
    def.ParentPart = parentPart;
    def.ParentJoint = parentJoint;
    def.Action = action;
    int32_t i = 1;
    for (const core::TPoint& joint : joints) {
        def.Joints[i] = joint;
        def.BaseJoints[i] = joint;
        ++i;
    }
    def.DepthKey = depthKey;
}

// ---- the parts ----

TBCompositeParts::TBCompositeParts(TBCompositeEnemyObject& enemy, const TCompositePartDef& def,
                                   TBCompositeParts* parent)
    : TBActionObject(""), Enemy(enemy) {
    if (parent && (def.ParentJoint < 1 || def.ParentJoint > 8))
        throw rtl::ERangeError("a composite part hangs from joint " + std::to_string(def.ParentJoint) + " (1..8)");
    User = &enemy;
    Owner = enemy.Owner;
    Team = Owner ? Owner->Team : enemy.Team;
    CopyDefinition(enemy);
    Parent = parent;
    ParentJoint = def.ParentJoint;
    StartAction = def.Action;
    // The part goes back to its default action instead of ending.
    Persistent = 1;
    DepthOffset = 0;
    Joints = def.Joints;
    BaseJoints = def.BaseJoints;
    SetAction(StartAction, 0);
}

void TBCompositeParts::Run(bool first) {
    Team = Enemy.Team;
    Direction = Enemy.Direction;
    TBActionObject::Run(first);
    if (!Parent) return;
    // Scaled with the parent and turned with its angle about z, at a tenth of a pixel.
    const core::TPoint joint = Parent->Joints[ParentJoint];
    core::TPoint at{int32_t(rtl::Round(float(joint.X * 10) * Parent->ScaleX)),
                    int32_t(rtl::Round(float(joint.Y * 10) * Parent->ScaleY))};
    const float r = Parent->Rotation[2];
    const float angle = rtl::Trunc(Direction == 6 ? -r : -360.0f - r);
    core::RotatePoint(at, at, angle);
    Position.X = Parent->OffsetX(float(at.X) / 10.0f);
    Position.Y = float(at.Y) / 10.0f + Parent->Position.Y;
    Position.Z = Parent->Position.Z + DepthOffset;
}

void TBCompositeParts::PutSilhouette() {
    // Put changes nothing else of the part: only what is changed here is put back.
    const core::TBlendColor colour = Color;
    const core::TVec3 position = Position;
    Color = render::ColorBlack;
    Position.Y -= Enemy.Position.Y;
    Put();
    Color = colour;
    Position = position;
}

// ---- the enemy ----

TBCompositeEnemyObject::~TBCompositeEnemyObject() {
    Parts.clear();
    DrawOrder.clear();
    SilhouetteSurface = nullptr;
    // The set loads its own picture again for the next user; a set showing another enemy's silhouette keeps it.
    if (Silhouette && SpriteSet && SpriteSet->Textures[0] == Silhouette.get()) SpriteSet->SetTexture(0, nullptr);
    Silhouette.reset();
}

void TBCompositeEnemyObject::Create(int32_t number) {
    TBEnemyObject::Create(number);
    NoScriptHitVolumes = 1;
}

void TBCompositeEnemyObject::LoadCharacter(int32_t number) {
    Parts.clear();
    DrawOrder.clear();
    TBEnemyObject::LoadCharacter(number);
    Silhouette = std::make_unique<platform::gfx::Texture>(SilhouetteWidth, SilhouetteHeight);
    SilhouetteSurface = &Silhouette->GetSurface();
    if (SpriteSet) {
        SpriteSet->SetTexture(0, Silhouette.get());
        render::TSpriteData frame =
            SpriteSet->Frames[0].value_or(render::MakeSpriteData(0, 0, SilhouetteWidth, SilhouetteHeight, 0, 0, false));
        frame.AnchorX = 0;
        frame.AnchorY = 0;
        SpriteSet->Frames[0] = frame;
    }
    // The floor is multiplied by the silhouette.
    ShadowColor = core::TBlendColor{4, 255, 255, 255, 255};
}

TBCompositeParts& TBCompositeEnemyObject::AddPart(const TCompositePartDef& def) {
    TBCompositeParts* parent = nullptr;
    if (def.ParentPart != 0) {
        if (def.ParentPart < 1 || def.ParentPart > int32_t(Parts.size()))
            throw rtl::ERangeError("a composite part hangs from part " + std::to_string(def.ParentPart) +
                                   ", which does not exist yet");
        parent = Parts[size_t(def.ParentPart - 1)].get();
    }
    Parts.push_back(std::make_unique<TBCompositeParts>(*this, def, parent));
    TBCompositeParts& part = *Parts.back();
    std::string key = std::to_string(def.DepthKey);
    const auto at = std::lower_bound(DrawOrder.begin(), DrawOrder.end(), key,
                                     [](const TDrawEntry& e, const std::string& k) { return e.Key < k; });
    DrawOrder.insert(at, TDrawEntry{std::move(key), &part});
    return part;
}

void TBCompositeEnemyObject::Run(bool first) {
    TBEnemyObject::Run(first);
    // Parents first: a part sits where its parent stands after this sub-step.
    for (const auto& part : Parts)
        part->Run(first);
}

void TBCompositeEnemyObject::Put() {
    Drawn = 1;
    for (auto it = DrawOrder.rbegin(); it != DrawOrder.rend(); ++it)
        it->Part->Put();
    RenderSilhouette();
}

void TBCompositeEnemyObject::RenderSilhouette() {
    if (!SilhouetteSurface || !render::HasDevice()) return;
    platform::gfx::Device& device = render::Device();
    device.SetRenderTarget(SilhouetteSurface);
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFFFFFFFF, 1.0f, 0);
    device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
    for (auto it = Parts.rbegin(); it != Parts.rend(); ++it)
        (*it)->PutSilhouette();
    // The black parts turn grey, the darker the higher the enemy stands.
    const int32_t a = std::clamp(int32_t(rtl::Round(float(Position.Y * 0.3L))) + 128, 0, 255);
    render::FillRect(core::TRect{0, 0, SilhouetteSurface->Width, SilhouetteSurface->Height},
                     core::TBlendColor{1, uint8_t(a), 255, 255, 255}, 0.0f);
    device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 1);
    device.SetRenderTarget(game::BackBufferSurface);
}

void TBCompositeEnemyObject::PutShadow() {
    if (!Visible || !ShadowOn || !Silhouette) return;
    const TBStageView view = StageView(Stage);
    // The whole screen's silhouette squeezed to 144 lines, its floor line on the enemy's floor line.
    const int32_t top = int32_t(rtl::Trunc(float((view.Floor + Position.Z - view.Y) * view.Zoom * 0.7L)));
    render::DrawTextureRect(core::TRect{0, top, 640, top + 144}, Silhouette.get(), ShadowColor,
                            (480.0f - Position.Z) * 2.0f);
}

void TBCompositeEnemyObject::PurgeExpiredVolumes() {
    TBEnemyObject::PurgeExpiredVolumes();
    for (const auto& part : Parts)
        part->PurgeExpiredVolumes();
}

void TBCompositeEnemyObject::CollectHitVolumes(std::vector<TBscrHit*>& list) {
    if (!Alive || !FindFirstHitCommand(CurrentList)) return;
    for (const auto& part : Parts)
        part->CollectHitVolumes(list);
}

void TBCompositeEnemyObject::CollectAttackVolumes(std::vector<TBscrAttack*>& list) {
    for (const auto& part : Parts)
        part->CollectAttackVolumes(list);
}

void TBCompositeEnemyObject::Die() {
    TBEnemyObject::Die();
    for (const auto& part : Parts)
        part->Color = render::ColorGrey;
}

void TBCompositeEnemyObject::Revive() {
    TBEnemyObject::Revive();
    for (const auto& part : Parts)
        part->Color = render::ColorWhite;
}

void TBCompositeEnemyObject::Destruct() {
    TBEnemyObject::Destruct();
    for (const auto& part : Parts)
        part->Destruct();
}

} // namespace battle

// The battle character's making and ending, its vitals, death and revival, stun recovery, the wall pass-back,
// drawing, the rates ailments change, the chant state and its own render target.
#include "battle/uBChr.h"

#include "audio/uMusic.h"
#include "battle/uBEffect.h"
#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace battle {

// Integer and real entries share one index range, and asking for an entry as the wrong kind throws
// just like an index outside it. The range is tested first, so IsReal sees only valid indices.
size_t TBAilmentBlock::Checked(int32_t i, bool real) {
    if (i < 0 || i >= Count || IsReal(i) != real)
        throw rtl::ERangeError("ailment entry " + std::to_string(i) + (real ? " holds no real" : " holds a real"));
    return size_t(i);
}

bool IsIdleAction(int32_t action) {
    static constexpr int32_t Idle[] = {1, 2, 4, 6, 7, 8, 16, 17, 18, 22, 40, 50, 51};
    return std::find(std::begin(Idle), std::end(Idle), action) != std::end(Idle);
}

// These are the idle actions without 1, 2, 50 and 51, so an action added here usually belongs in
// IsIdleAction too.
bool IsJumpAction(int32_t action) {
    static constexpr int32_t Jumps[] = {4, 6, 7, 8, 16, 17, 18, 22, 40};
    return std::find(std::begin(Jumps), std::end(Jumps), action) != std::end(Jumps);
}

// The jump actions plus 2 and 20. Action 20 is not an idle action, so this list is no subset of
// that one.
bool IsQuickMovementAction(int32_t action) {
    static constexpr int32_t Moving[] = {2, 4, 6, 7, 8, 16, 17, 18, 20, 22, 40};
    return std::find(std::begin(Moving), std::end(Moving), action) != std::end(Moving);
}

namespace {
constexpr int32_t NameTextureWidth = 256, NameTextureHeight = 16;
constexpr int32_t FaceTextureSide = 32;
// The overlays every fighter carries: paralysis, confusion, seal, elemental shell, weapon and armour enchant.
constexpr int32_t OverlayEffects[6] = {52, 54, 55, 60, 61, 62};
} // namespace

// ---- making and ending ----

TBCharaObject::TBCharaObject(const std::string& name) : TBActionObject(name) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    // A fighter is its own owner.
    Owner = this;
    FaceTexture = std::make_unique<platform::gfx::Texture>(FaceTextureSide, FaceTextureSide);
    NameTexture = std::make_unique<platform::gfx::Texture>(NameTextureWidth, NameTextureHeight);
    // The plate of the fighter's techniques and spells, as high as its pictures; Show gives it its width.
    NameWindow = std::make_unique<TBNameWindow>(0, 0, 0, 24);
    ComboCounter = std::make_unique<TBComboObject>(*this, true);
    // The behaviour settings of a fighter without a character of its own.
    BattleSettings = game::TBattleSettings{};
    BattleSettings.Reserved0 = 0;
    BattleSettings.Reserved1 = 1;
    BattleSettings.AttackTarget = 1;
    BattleSettings.MagicUse = 3;
    BattleSettings.ItemUse = 1;
    BattleSettings.Distance = 1;
    BattleSettings.HealThreshold = 5;
    BattleSettings.SkillUse = 3;
    EarlyAirActions.set(20);
    EarlyAirActions.set(23);
    EarlyAirActions.set(24);
    SoundSet.reset();
    Persistent = 1;
    Solid = 1;
    ShadowOn = 1;
    OnGround = 1;
    // Fighters keep to the stage's walk area across as well as in depth.
    WalkAreaBound = 1;
    Alive = 1;
    InCamera = 1;
    BodyWidth = 12;
    BodyHeight = 48;
    BodyDepth = 10;
    // Armed from the start: landing begins action 5 at its first command.
    LandingTrigger = TBTrigger{1, 5, 0};
}

void TBCharaObject::Create(int32_t number) {
    core::TErrorScope scope(this, "Create", core::GeneralErrorMessage());
    // The values must be loaded first, because the starting SP below is computed from
    // Vitals.Params[6].
    LoadCharacter(number);
    RenderName();
    // The start is a fixed part plus a random part of up to the same size: a parameter of 50 gives
    // 500 plus 0 to 499. AddSP then applies the capacity and its factor.
    const int32_t start = 10 * Vitals.Params[6];
    const int32_t extra = rtl::Random(10 * Vitals.Params[6]);
    AddSP(start + extra);
    if (BattleInfo) {
        BattleInfo->Fighters.push_back(this);
        // The order must match OverlayEffects, since entry i of one table is paired with entry i
        // of the other. The overlays exist from the start but stay hidden.
        TBEffectObject** overlays[6] = {&ParalysisOverlay, &ConfusionOverlay,     &SealOverlay,
                                        &ShellOverlay,     &WeaponEnchantOverlay, &ArmourEnchantOverlay};
        for (int32_t i = 0; i < 6; ++i) {
            TBEffectObject* overlay = BattleInfo->CreateEffect(OverlayEffects[i], core::TVec3{}, this);
            overlay->Visible = false;
            *overlays[i] = overlay;
        }
    }
    RenderTexture = std::make_unique<platform::gfx::Texture>(RenderTargetSize, RenderTargetSize);
    // OwnTexture only points at the texture that RenderTexture owns. Put also needs a frame entry
    // beside the texture, which is why one is written into the sprite set below.
    OwnTexture = RenderTexture.get();
    if (SpriteSet)
        SpriteSet->Frames[OwnTextureFrame] =
            render::MakeSpriteData(0, 0, RenderTargetSize, RenderTargetSize, 0, 0, false);
}

TBCharaObject::~TBCharaObject() {
    core::TErrorScope scope(this, "Destroy", core::GeneralErrorMessage());
    Commands.clear();
    NameWindow.reset();
    ComboCounter.reset();
    // All 257 lists of an own script go with it; shared lists stay with their kind.
    Script.reset();
    if (TBattleInfo* battle = BattleInfo) {
        battle->RemoveCharacter(*this);
        // Outside a teardown the overlays are only marked as finished, not deleted here. During a
        // teardown their pointers are not touched at all.
        if (!battle->TearingDown)
            for (TBEffectObject* overlay : {ParalysisOverlay, ConfusionOverlay, SealOverlay, ShellOverlay,
                                            WeaponEnchantOverlay, ArmourEnchantOverlay})
                if (overlay) overlay->Finished = true;
    }
    // The borrowed pointer is cleared before its texture is freed, so it never dangles.
    OwnTexture = nullptr;
    RenderTexture.reset();
}

void TBCharaObject::AdoptScript(std::unique_ptr<TBattleScript> script) {
    // The script must not be null, and it has to be stored first: the argument is empty after the
    // move, so the action set is taken from the member. That set refers to the script's lists, so
    // Script must outlive their use.
    Script = std::move(script);
    SharedScripts = 0;
    TakeActionSet(Script->ActionSet(SpriteSet));
}

void TBCharaObject::Destruct() {
    if (BattleInfo) BattleInfo->ProgressMarker = 80;
    // The marker is a separate object reached through this fighter, so it is ended before the base
    // class ends the fighter.
    ClearTargetMarker();
    if (BattleInfo) BattleInfo->ProgressMarker = 81;
    TBActionObject::Destruct();
}

// ---- the character's values ----

void TBCharaObject::LoadCharacter(int32_t) {
    Ailments.Real(AilmentMPRegen) = MPRegenRate();
    AttackValue = Vitals.Params[1];
    MagicValue = Vitals.Params[3];
    ArmourStrength = Vitals.Params[2];
    // Entries 1 to 20 grow linearly with the level and with the root of MaxHP. For MaxHP 1152 the
    // root of 2304 is 48, perLevel is 2, level 1 gets 0.02 and level 20 gets 0.4.
    const float perLevel = std::sqrt(float(2 * Vitals.MaxHP)) / 24.0f;
    for (int32_t level = 1; level <= 20; ++level)
        Ailments.Real(level) = float(float(level) * perLevel * 0.01L);
    // A change of 0 leaves HP alone but still works out the attack of an HP-scaled weapon.
    AddHP(0, false);
}

float TBCharaObject::MPRegenRate() {
    // The cap keeps the divisor at 1200 or more; without it, m from 534 on would turn the rate
    // negative. With MaxMP 100 the rate runs from 50 / 4800 * 1.5 = 0.015625 at m = 0 to 0.0625 at
    // m = 400.
    const int32_t m = std::min(rtl::Div(Vitals.Params[4], 10), 400);
    const float scaled = std::sqrt(float(Vitals.MaxMP)) * 5.0f;
    return scaled * (1.0f / float(4800 - 9 * m)) * 1.5f;
}

void TBCharaObject::AddHP(int32_t delta, bool noDeath) {
    if (delta != 0) {
        Vitals.HP += delta;
        if (Vitals.HP <= 0) {
            Vitals.HP = 0;
            // With noDeath the fighter stays alive at 0 HP. HP is already 0 when Die runs, so
            // whatever it calls sees the final value.
            if (!noDeath) Die();
        }
        Vitals.HP = std::min(Vitals.HP, Vitals.MaxHP);
    }
    if (Specials.HPScaledWeapon) {
        int32_t weaponAttack = 0;
        if (game::PlayInfo)
            if (const auto* weapon = dynamic_cast<const game::TEquipItemDataObject*>(game::PlayInfo->Items[219].get()))
                weaponAttack = weapon->StatBonus.Attack;
        // Rebuilt from its parts on each call rather than adjusted, so repeated calls do not add
        // up. A weapon attack of 40, a parameter of 60 and a WeaponHP of 500 give 40 + 60 + 20 =
        // 120. A missing weapon counts as 0.
        Stats.Attack = int16_t(weaponAttack + Vitals.Params[1] + rtl::Div(WeaponHP(), 25));
    }
}

void TBCharaObject::AddMP(int32_t delta) {
    // A cost above the remaining MP just empties it, with no failure reported, so callers must
    // check affordability beforehand.
    Vitals.MP = std::clamp(Vitals.MP + delta, 0, Vitals.MaxMP);
}

void TBCharaObject::AddSP(int32_t delta) {
    int32_t capacity = 10000;
    if (Specials.SPCapacity) {
        // The factor raises the capacity and the gains, but not the costs. With SPCapacityFactor
        // 1, f is 1.5: the capacity is 15000, a gain of 100 becomes 150 and a cost of 100 stays
        // 100.
        const float f = 0.5f * SPCapacityFactor + 1.0f;
        capacity = int32_t(rtl::Trunc(10000.0f * f));
        if (delta > 0) delta = int32_t(rtl::Trunc(float(delta) * f));
    }
    Vitals.SP = int16_t(std::clamp(Vitals.SP + delta, 0, capacity));
}

// ---- death and revival ----

void TBCharaObject::Die() {
    // Further damage to a dead fighter brings AddHP here again; this keeps the end check and the
    // defeat count from running twice.
    if (!Alive) return;
    Alive = 0;
    Ghost = 0;
    DeathFrames = 0;
    Color = core::TBlendColor{1, 255, 160, 160, 160};
    // Alive is already 0 here, so the check can count this fighter as fallen.
    if (BattleInfo) BattleInfo->CheckBattleEnd();
    ClearTargetMarker();
    // Revive does not clear DefeatCounted, so a fighter that is revived and falls again is counted
    // once. Without a known attacker, or with one that has no character record, nothing is
    // credited.
    if (DefeatCounted || !LastAttacker) return;
    if (game::TPlayerDataObject* record = LastAttacker->CharacterRecord()) {
        DefeatCounted = 1;
        record->EnemiesDefeated += 1;
        if (game::PlayInfo) game::PlayInfo->Statistics.DefeatCount += 1;
    }
}

void TBCharaObject::Revive() {
    if (BattleInfo && BattleInfo->Over) return;
    Alive = 1;
    // RecoverFromStun makes a body lying on the ground non-solid, so this has to be restored. HP
    // is not changed here and must be raised by the caller.
    Solid = 1;
    InCamera = 1;
    DeathFrames = 0;
    Color = core::TBlendColor{1, 255, 255, 255, 255};
}

void TBCharaObject::RecoverFromStun() {
    // A dead fighter never returns to neutral: on the ground it stops being solid and goes to
    // action 39, and in the air only its bounce count is reset until it lands.
    if (!Alive) {
        BounceCount = 0;
        if (OnGround) {
            Solid = 0;
            ChangeAction(39, 0);
        }
        return;
    }
    if (OnGround) {
        // Recovery on the ground closes the combo completely. Dropping the attacker also ends the
        // push-back in Move and the credit that Die would give.
        Stunned = 0;
        LastAttacker = nullptr;
        LastAttackObject = nullptr;
        ComboHits = 0;
        ComboDamage = 0;
        BounceCount = 0;
        ResetToNeutral();
        return;
    }
    // In the air only a guarding fighter leaves the stun, and its combo counts stay. An unguarded
    // one remains stunned and keeps its attacker.
    if (Guarding) {
        Stunned = 0;
        LastAttacker = nullptr;
        LastAttackObject = nullptr;
    }
    BounceCount = 0;
}

void TBCharaObject::ResetToNeutral() {
    TBActionObject::ResetToNeutral();
    DamageDecay = 0;
    StunDecay = 0;
    ArmourPoints = 0;
}

// ---- motion and drawing ----

void TBCharaObject::Move(core::TVec3& delta, bool pushed, int32_t chainDepth) {
    // Saved first, because the base class sets delta.X to 0 when the way is blocked, and that
    // change is how the wall is noticed.
    const float across = delta.X;
    TBActionObject::Move(delta, pushed, chainDepth);
    const bool blocked = across != 0 && delta.X == 0;
    // The depth limit ends the chain when attackers are themselves stunned against a wall: the
    // calls run at depth 0, 1 and 2, and the last passes nothing on.
    if (pushed || chainDepth >= 2 || !Stunned || !OnGround || !blocked) return;
    TBCharaObject* attacker = LastAttacker;
    if (!attacker || !attacker->OnGround || attacker->Immobile || attacker->HeldBy) return;
    // The attacker takes the blocked distance in the opposite direction: a victim stopped while
    // moving 3 to the right moves its attacker 3 to the left.
    core::TVec3 back{-across, 0.0f, 0.0f};
    attacker->Move(back, false, chainDepth + 1);
}

void TBCharaObject::Put() {
    TBActionObject::Put();
    if (Action != 40) return;
    // The air recovery shows a second, paler image over the first.
    const core::TBlendColor colour = Color;
    Color = core::TBlendColor{6, 240, 255, 255, 255};
    TBActionObject::Put();
    Color = colour;
}

bool TBCharaObject::RunProgram(TBActionObject&) {
    return true;
}

const TBCommandList* TBCharaObject::RunningListOf(int32_t action) const {
    // While a holder's list is set it wins over the fighter's own list for every action number;
    // ListRanOut removes it once the list has ended.
    return GrabOverrideList ? GrabOverrideList : ListOf(action);
}

void TBCharaObject::ListRanOut() {
    GrabOverrideList = nullptr;
}

// ---- what ailments change ----

float TBCharaObject::PhysicalAccuracyRate() {
    return Ailments[AilmentBlind] > 0 ? 0.25f : 1.0f;
}
float TBCharaObject::MagicAccuracyRate() {
    return Ailments[AilmentBlind] > 0 ? 0.25f : 1.0f;
}
float TBCharaObject::PhysicalEvasionRate() {
    return Ailments[AilmentBlind] > 0 ? 0.25f : 1.0f;
}
float TBCharaObject::MagicEvasionRate() {
    return Ailments[AilmentBlind] > 0 ? 0.25f : 1.0f;
}

int32_t TBCharaObject::AttackPower() {
    const int32_t power = TBActionObject::AttackPower();
    // Paralysis halves with integer division, so 75 becomes 37. The stored value is untouched and
    // full power returns when the ailment ends.
    return Ailments[AilmentParalysis] > 0 ? rtl::Div(power, 2) : power;
}

int32_t TBCharaObject::MagicPower() {
    return TBActionObject::MagicPower();
}

int32_t TBCharaObject::ArmorStrength() {
    return Ailments[AilmentParalysis] > 0 ? rtl::Div(ArmourStrength, 2) : ArmourStrength;
}

// ---- spells ----

bool TBCharaObject::SelectMagic(int32_t magicId) {
    // The result is false on both paths, so it does not tell the caller whether a chant has begun.
    if (Chanting) return false;
    Chanting = 1;
    Ailments[AilmentSelectedMagic] = magicId;
    Ailments[AilmentCastMagic] = magicId;
    ChantComplete = 0;
    TargetSelecting = 0;
    const game::TMagicDataObject* magic = nullptr;
    // An unknown or unloaded spell leaves magic null and gets a chant time of 0.
    if (game::PlayInfo && magicId >= 1 && magicId <= 128) magic = game::PlayInfo->Magics[magicId].get();
    const int32_t chant = magic ? magic->ChantTime : 0;
    // ChantRate is a percentage: a chant time of 90 at a rate of 50 gives 45.
    ChantTime = int32_t(rtl::Round(float(chant * ChantRate) / 100.0f));
    ChantCounter = 0;
    Ailments[AilmentTypedLetters] = 0;
    return false;
}

void TBCharaObject::CancelCast() {
    // The number must be copied before the selection is zeroed, or the cancelled spell would be
    // lost.
    Ailments[AilmentCastMagic] = Ailments[AilmentSelectedMagic];
    Ailments[AilmentSelectedMagic] = 0;
    ChantComplete = 0;
    TargetSelecting = 0;
    ChantTime = 0;
    ChantCounter = 0;
}

int32_t TBCharaObject::MagicCooldown(int32_t magicId, int32_t percent) {
    if (magicId < 1 || magicId > 128 || !game::PlayInfo) return 0;
    const game::TMagicDataObject* magic = game::PlayInfo->Magics[magicId].get();
    if (!magic) return 0;
    const float rate = Ailments.Real(AilmentMPRegen);
    // Without MP regeneration a spell that costs anything never comes back.
    if (!(rate > 0.0f)) return magic->MPCost == 0 ? 0 : std::numeric_limits<int32_t>::max();
    // The time it takes to regenerate the cost, scaled by percent: 30 MP at a rate of 0.0625 takes
    // 480, and 240 at 50 percent.
    return int32_t(rtl::Round(float(magic->MPCost) / rate * float(percent) / 100.0f));
}

// ---- textures and links ----

void TBCharaObject::RenderName() {
    game::RenderTextTexture(NameTexture, NameTextureWidth, NameTextureHeight, game::Font16, 0, Name);
}

void TBCharaObject::RenderSpriteToTarget(int32_t sprite) {
    render::TGraphicSet* set = ActiveSpriteSet();
    // OwnTextureFrame itself is refused as a source, since its entry is the one overwritten below.
    if (!RenderTexture || !set || sprite < 0 || sprite >= OwnTextureFrame || !set->Frames[sprite]) return;
    platform::gfx::Device& device = render::Device();
    device.SetRenderTarget(&RenderTexture->GetSurface());
    // White where nothing is drawn: the sprite's shape cut to black and the whole target inverted leave the
    // sprite white on transparent.
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFFFFFFFF, 1.0f, 0);
    device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 0);
    if (platform::gfx::Texture* texture = set->Textures[sprite]) {
        // Sizes are in the 640 by 480 coordinates that the fill below also uses: 2.5 is 640 / 256
        // and 1.875 is 480 / 256, so a 64 by 64 picture covers 160 by 120.
        const int32_t w = int32_t(rtl::Trunc(float(texture->ImageWidth()) * 2.5f));
        const int32_t h = int32_t(rtl::Trunc(float(texture->ImageHeight()) * 1.875f));
        render::DrawTextureRect(core::TRect{0, 0, w, h}, texture, render::MakeColor(10, 255, 255, 255, 255), 0.0f);
    }
    render::FillRect3D(core::TRect{0, 0, 640, 480}, render::MakeColor(5, 255, 255, 255, 255), 0.0f);
    render::TSpriteData own = set->Frames[OwnTextureFrame].value_or(
        render::MakeSpriteData(0, 0, RenderTargetSize, RenderTargetSize, 0, 0, false));
    // Taking over the sprite's anchor makes the rendered copy stand exactly where the sprite
    // would.
    own.AnchorX = set->Frames[sprite]->AnchorX;
    own.AnchorY = set->Frames[sprite]->AnchorY;
    set->Frames[OwnTextureFrame] = own;
    device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, 1);
    // Depth writes and the back buffer must be restored on the way out, or later drawing would
    // land in this texture.
    device.SetRenderTarget(game::BackBufferSurface);
}

void TBCharaObject::ClearTargetMarker() {
    if (TargetMarker) {
        TargetMarker->Destruct();
        // Cleared so that a second call, as when Destruct follows Die, does not end the marker
        // again.
        TargetMarker = nullptr;
    }
    TargetMarkerTimer = 0;
}

void TBCharaObject::UpdateTargetOffsets() {
    // Without a target the stored distance and separation keep their last values. The offsets per
    // axis are only locals and are dropped.
    if (!Target) return;
    float dx, dy, dz;
    TargetOffsets(*this, *Target, TargetDistance, dx, dy, dz, TargetSeparation);
}

} // namespace battle

// The party member's making and loading from its character record and files, its equipment effects, the
// per-frame work of participation, leaving and the queued item, item use, the behaviour-rule step, victory
// recovery, escape and walk-in, and its overrides of the fighter's operations.
#include "battle/uBPlayer.h"

#include "battle/uBStage.h"
#include "battle/uBSubManage.h"
#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <iterator>

namespace battle {

namespace {

// One archive holds the faces, each under the character number as its name.
constexpr const char* FaceArchive = "battle\\battleface.spr";

// Gives a path without a root, so callers put the sprite or data folder in front. Kind "cpu" with
// number 3 makes battle\chr\cpu3.
std::string MemberFile(const char* kind, int32_t number) {
    return "battle\\chr\\" + std::string(kind) + std::to_string(number);
}

// Actions a member may leave for an item use, a cast, an escape or an entry, on the ground or in the air.
bool IsFreeAction(int32_t action) {
    return action == 1 || action == 2 || action == 5 || action == 10 || action == 20;
}

// Actions a use or a cast may start from: the free ones but 10, or an attack on the ground.
bool CanStartUse(int32_t action, bool onGround) {
    return action == 1 || action == 2 || action == 5 || action == 20 || (action > 100 && onGround);
}

// The actions a member guards in when attacked.
bool IsGuardableAction(int32_t action) {
    static constexpr int32_t Guardable[] = {1, 2, 4, 5, 6, 7, 8, 10, 16, 17, 18, 20, 22, 40};
    return std::find(std::begin(Guardable), std::end(Guardable), action) != std::end(Guardable);
}

} // namespace

// ---- making and ending ----

TBPlayerObject::TBPlayerObject(const std::string& name) : TBCharaObject(name), Listed(!name.empty()) {}

// Clears the battle's pointers to this member so that none is left dangling. Each is compared
// first, since another member may have taken over the number or slot.
TBPlayerObject::~TBPlayerObject() {
    if (!BattleInfo) return;
    if (Number >= 1 && Number <= 12 && BattleInfo->MemberByCharacter[Number] == this)
        BattleInfo->MemberByCharacter[Number] = nullptr;
    for (int32_t k = 1; k <= 4; ++k)
        if (BattleInfo->Players[k] == this) BattleInfo->Players[k] = nullptr;
}

void TBPlayerObject::Create(int32_t number, int32_t slot) {
    TBCharaObject::Create(number);
    // A member made with an empty name is not entered under its character number.
    if (Listed && BattleInfo && number >= 1 && number <= 12) BattleInfo->MemberByCharacter[number] = this;
    TeamSlot = slot;
    // The battle set-up gives the slot's selector; a member made in a battle starts with it already.
    if (BattleInfo && slot >= 1 && slot <= 4) TargetSelector = BattleInfo->TargetSelectors[slot].get();
    // The slot's controller: a person plays on it; the behaviour rules press its buttons.
    if (slot >= 1 && slot <= 4) Input = game::InputData[slot];
    // Staggers the revive delay by slot: 30 for slot 1 up to 120 for slot 4.
    if (Brain) Brain->ReviveDelay = 30 * slot;
    ChantRate = 100;
    MagicWait = 30;
    MagicTargetPoint = core::TVec3{30.0f, -20.0f, 0.0f};
    LockOn = 0;
    Target = nullptr;
    Team = 1;
    ResetTypedInput();
    // UseItem copies this length into the running cooldown of the party's members.
    ItemCooldownLength = 120;
    JumpHeld = 0;
    GuardChance = 30;
    AirRecoverChance = 30;
    // ApplyEquipmentEffects adds to this cap, so a call to it before this line would lose its
    // bonus.
    SPRegenCap = 2000;
    // A member supports itself until another target is set.
    SupportTarget = this;
    RecoverHPPercent = 10;
    RecoverMPPercent = 5;
    DamageSPFactor = 1.0f;
    Leaving = 0;
    LeftStage = 0;
    VitalsLocked = 0;
}

void TBPlayerObject::TakeControlSettings(int32_t slot) {
    if (game::PlayInfo && slot >= 1 && slot <= 4) ControlSettings = game::PlayInfo->Options.Controllers[slot];
}

// ---- loading ----

void TBPlayerObject::LoadCharacter(int32_t number) {
    // Set first because LoadCpuRules builds its file name from Number.
    Number = number;
    const std::string chr = MemberFile("chr", number);
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        bool reuse = false;
        SpriteSet = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + chr, reuse);
        // The script is loaded against the sprite set, so without one no script is adopted.
        if (SpriteSet) {
            auto script = std::make_unique<TBattleScript>();
            script->Load(core::DataDir + chr, *SpriteSet, SoundSet);
            AdoptScript(std::move(script));
            SpriteSet->LoadTextures();
        }
    }
    LoadCommands(core::DataDir + MemberFile("cmd", number));
    SetAction(1, 0);
    // Without a render device the face is skipped and the rest of the loading goes on.
    if (render::HasDevice()) {
        if (std::unique_ptr<platform::gfx::Texture> face =
                game::fieldwindow::TSkinLoader(FaceArchive).Load(std::to_string(number)))
            FaceTexture = std::move(face);
    }
    if (game::PlayInfo && number >= 1 && number <= 12 && game::PlayInfo->Characters[number]) {
        // Binding has to come first: the next two calls read PlayerData, and both leave the stats
        // and spells unfilled without it.
        BindPlayerData(*game::PlayInfo->Characters[number]);
        LoadMagicList();
        LoadStats();
    }
    // LoadCpuRules uses Brain without a null test, so the object has to exist before that call.
    Brain = std::make_unique<TBAlgorithmObject>(this);
    LoadCpuRules();
    if (PlayerData) {
        UpdateSkillSet();
        for (int32_t slot = 1; slot <= 4; ++slot)
            Equipment[slot] = PlayerData->Equipment[slot];
    }
    TBCharaObject::LoadCharacter(number);
}

// Keeps a pointer to the record, which must outlive the member: skills, equipment and magic are
// read through it again later.
void TBPlayerObject::BindPlayerData(game::TPlayerDataObject& record) {
    PlayerData = &record;
    Name = rtl::SjisCopyLimited(record.Name, 24);
    Level = record.Level;
    BattleSettings = record.BattleSettings;
    record.CalcBattleStatus(Vitals);
    // Comes after the status calculation, so a member starts with no SP whatever that call wrote.
    Vitals.SP = 0;
}

void TBPlayerObject::LoadMagicList() {
    // Clearing first lets the list be loaded again without doubling its entries.
    MagicList.clear();
    if (!PlayerData || !game::PlayInfo) return;
    for (int32_t slot = 1; slot <= game::TPlayerDataObject::MagicSlotCount; ++slot) {
        const int32_t magic = PlayerData->Magic[slot].MagicId;
        if (magic == 0) continue;
        auto entry = std::make_unique<TBPlayerMagicData>();
        // A spell number without a record still gets an entry, with an empty caption and a null
        // Magic.
        entry->Magic = MagicRecord(magic);
        const std::string caption = entry->Magic ? entry->Magic->Caption : std::string();
        MagicList.emplace_back(caption, std::move(entry));
    }
    // The typed spell input passes over the spells the behaviour rules may not cast.
    TMagicIdSet usable;
    // Called for its side effect: it refills UsableMagic and BlockedMagic, and the local copy is
    // dropped.
    UsableMagicSet(usable);
}

void TBPlayerObject::LoadStats() {
    if (!PlayerData) return;
    PlayerData->MakeBattleParams(BaseStats);
    PlayerData->CalcEquipStatus(Stats);
    for (int32_t r = 1; r <= 6; ++r)
        Resistances[r] = PlayerData->AttributeBonus[r];
    // The character keeps sixteen ailment values where the battle's table has room for twenty.
    for (int32_t r = 7; r <= 22; ++r)
        Resistances[r] = PlayerData->ResistBonus[r - 6];
    // The four entries left over are cleared, so they hold no stale values.
    for (int32_t r = 23; r <= 26; ++r)
        Resistances[r] = 0;
}

// Rebuilds the enabled flags of actions 200..256 from the learned skills. All are cleared first,
// so a skill switched off since the last call loses its actions.
void TBPlayerObject::UpdateSkillSet() {
    for (int32_t action = 200; action <= 256; ++action)
        Rules[action].Enabled = 0;
    if (!PlayerData || !game::PlayInfo) return;
    const bool person =
        ControlMode == 1 && (ControlSettings.AttackInputType == 1 || ControlSettings.AttackInputType == 2);
    for (int32_t slot = 1; slot <= game::TPlayerDataObject::SkillSlotCount; ++slot) {
        const game::TSkillSlot& s = PlayerData->Skills[slot];
        // A skill barred to the behaviour rules still counts for a person who plays with attack
        // input type 1 or 2.
        if (s.SkillId == 0 || !s.Enabled || !(s.CpuAllowed || person)) continue;
        // The number is checked against the table's limit of 130 before it is used as an index.
        const game::TSkillDataObject* skill = s.SkillId <= 130 ? game::PlayInfo->Skills[s.SkillId].get() : nullptr;
        if (!skill) continue;
        for (int32_t action = 200; action <= 256; ++action)
            if (skill->ActionSet[size_t(action - 200)]) Rules[action].Enabled = 1;
    }
}

void TBPlayerObject::LoadCpuRules() {
    Brain->LoadRules(core::DataDir + MemberFile("cpu", Number));
    static constexpr int32_t BasePercents[7] = {80, 60, 70, 50, 80, 70, 50};
    // BasePercent counts from 1 and the array from 0.
    for (int32_t k = 1; k <= 7; ++k)
        Brain->BasePercent[k] = BasePercents[k - 1];
    // The rule level rises by one for every 15 character levels and stops at 10: level 30 gives 8,
    // and level 75 would give 11 but is held at 10.
    Brain->SetLevel(std::min(10, rtl::Div(Level, 15) + 6));
    Brain->ApplySettings(PlayerData ? PlayerData->BattleSettings : BattleSettings);
}

// Turns the four equipped item numbers into battle effects. Several cases scale or add to the
// present value, so a second call on the same member would stack them again; the plain flags do
// not change with repeats. Two slots holding the same number both count.
void TBPlayerObject::ApplyEquipmentEffects() {
    if (!PlayerData) return;
    for (int32_t slot = 1; slot <= 4; ++slot) {
        switch (PlayerData->Equipment[slot]) {
        case 219:
            Specials.HPScaledWeapon = 1;
            break;
        case 229:
            OwnDecayFactor /= 2.0f;
            break;
        case 239:
            Specials.ComboBonus = 1;
            break;
        case 257:
            // Scales the present regeneration, so a value of zero stays zero.
            Ailments.Real(AilmentMPRegen) *= 1.3f;
            break;
        case 258:
            // Held at zero, so that stacked reductions cannot turn a cost into a gain.
            MPCostRate = std::max(0.0f, MPCostRate - 0.2f);
            break;
        case 259:
            Specials.HealShare = 1;
            break;
        case 269:
            Specials.SPGainBoost = 1;
            break;
        case 284:
            Specials.ArmourBreaker = 1;
            break;
        case 299:
            Specials.MarkingAttacks = 1;
            break;
        case 309:
            PhysicalCriticalRate *= 2;
            break;
        case 337:
        case 410:
            // Reductions from several items add up, but these cases stop at half the damage: 0.45
            // becomes 0.5, not 0.55.
            DamageReduction = std::min(0.5f, DamageReduction + 0.1f);
            break;
        case 416:
            // Adds a share of the maximum HP: 10800 gives 10800 / 60 / 180 = 1.0.
            Ailments.Real(AilmentHPRegen) += float(Vitals.MaxHP) / 60.0f / 180.0f;
            break;
        case 454:
            DamageReduction = std::min(0.5f, DamageReduction + 0.1f * SPCapacityFactor);
            break;
        case 456:
            Specials.CureAura = 1;
            break;
        case 500:
            Specials.QuickMovement = 1;
            break;
        case 501:
            Specials.FirstHitGuard = 1;
            break;
        case 502:
            Specials.HeavyBlows = 1;
            break;
        case 503:
            Specials.SuperArmour = 1;
            break;
        case 504:
            Specials.DamageReflect = 1;
            break;
        case 505:
            // With a capacity factor of 1 the cap of 2000 from Create becomes 4000.
            SPRegenCap += int32_t(rtl::Trunc(2000.0f * SPCapacityFactor));
            break;
        case 506:
            Specials.MagicAbsorb = 1;
            break;
        case 509:
            Specials.SPCapacity = 1;
            break;
        case 999:
            MaxJumps += 1;
            MaxAirDashes += 1;
            break;
        default:
            break;
        }
    }
}

// Null for a number outside 1..128, which lets callers pass a raw slot value.
game::TMagicDataObject* TBPlayerObject::MagicRecord(int32_t magic) {
    return game::PlayInfo && magic >= 1 && magic <= 128 ? game::PlayInfo->Magics[magic].get() : nullptr;
}

// ---- per frame ----

void TBPlayerObject::Run(bool first) {
    TBCharaObject::Run(first);
    // The base step runs on every call; the counting and item work below is limited to calls with
    // `first` set, so it is not repeated.
    if (!first || !BattleInfo) return;
    if (Number >= 1 && Number <= 12) BattleInfo->MemberRecords[Number].Participation += 1;
    if (Leaving) {
        // In battle type 14 a leaving member counts as gone at once, without running off the
        // stage. In other types a member that is down stops leaving.
        if (BattleInfo->Request.BattleType == 14)
            LeftStage = 1;
        else if (!Alive)
            Leaving = 0;
    }
    TBQueuedItem& queued = BattleInfo->QueuedItem;
    // The queue belongs to the whole battle, and the first member able to act takes the item. A
    // refused use leaves Delay untouched, so the attempt can be repeated while it is above zero.
    if (queued.Delay > 0 && (ControlMode == 1 || BattleSettings.ItemUse == 2)) {
        PendingItem = queued.Item;
        PendingItemTarget = queued.Target;
        if (UseItem()) queued.Delay = 0;
    }
}

bool TBPlayerObject::UseItem() {
    if (ItemCooldown > 0) return false;
    // The order matters: RequestAction changes the member's action when granted, so it is tried
    // last. The item is removed only after that, and a refused use costs nothing.
    if (!CanStartUse(int32_t(Action), OnGround) || !RequestAction(61, 0)) return false;
    if (game::PlayInfo) game::PlayInfo->ItemBox.AddItem(PendingItem, -1);
    if (BattleInfo) {
        BattleInfo->UseItem(PendingItem, *this, PendingItemTarget);
        // One use starts the cooldown of every member in the four slots, so the party cannot use
        // items in quick turns.
        for (int32_t k = 1; k <= 4; ++k)
            if (auto* member = dynamic_cast<TBPlayerObject*>(BattleInfo->Players[k]))
                member->ItemCooldown = member->ItemCooldownLength;
    }
    return true;
}

// One step of a member under the behaviour rules: the rules decide first, then the waits run down,
// and then a chant is advanced or a finished one is cast.
void TBPlayerObject::CpuStep() {
    Brain->Step();
    if (MagicWait > 0) MagicWait -= 1;
    if (CureWait > 0) CureWait -= 1;
    if (ChantComplete) {
        // Turns towards the target only in a free action, so that an attack or a hit reaction
        // keeps its facing.
        if (IsFreeAction(int32_t(Action))) Direction = uint32_t(FacingTowards(*this, Brain->Target));
        // No person confirms the target here, so it is marked as confirmed before the cast.
        TargetConfirmed = 1;
        CpuCastMagic();
    } else if (Chanting) {
        ChantCounter += 1;
        // The counter is held at ChantTime, so it does not run past the end of the chant.
        if (ChantCounter >= ChantTime) {
            ChantCounter = ChantTime;
            FinishChant();
        }
    }
}

bool TBPlayerObject::CpuCastMagic() {
    // A refused cast leaves MagicWait alone, so the member is not made to wait for a spell it did
    // not cast.
    if (!StartCast()) return false;
    // The clamp keeps the index within 0..4 for a setting outside 1..5.
    const int32_t setting = std::clamp<int32_t>(BattleSettings.MagicUse, 1, 5);
    MagicWait = MagicCooldown(Ailments[AilmentCastMagic], CpuCastWaits[setting - 1]);
    return true;
}

// ---- victory, escape and entry ----

void TBPlayerObject::OnVictory() {
    // Half the body height above the feet position, Y being smaller higher up.
    const core::TVec3 point{Position.X, Position.Y - float(rtl::Div(BodyHeight, 2)), Position.Z};
    // The recovery is a percentage of the maximum, capped by what is missing: with 1400 of 1500
    // HP, ten percent is 150 but only 100 is restored.
    const int32_t hp =
        std::min(int32_t(rtl::Trunc(float(Vitals.MaxHP) * float(RecoverHPPercent) / 100.0f)), Vitals.MaxHP - Vitals.HP);
    // At full HP the amount is zero, and no number is shown.
    if (hp > 0) {
        AddHP(hp, false);
        if (BattleInfo) new TDamageObject(10, point, hp);
    }
    const int32_t mp =
        std::min(int32_t(rtl::Trunc(float(Vitals.MaxMP) * float(RecoverMPPercent) / 100.0f)), Vitals.MaxMP - Vitals.MP);
    if (mp > 0) {
        AddMP(mp);
        // The delay separates the MP number from the HP number, which appears at the same point.
        if (BattleInfo) (new TDamageObject(11, point, mp))->Delay = 20;
    }
}

// Prepares a run that passes through others and reports whether it may start; EscapeRun and WalkIn
// stop when it returns false.
bool TBPlayerObject::StartRunningThrough() {
    if (Guarding && !Stunned) {
        // Guarding must be dropped before the reset, because ResetToNeutral would otherwise return
        // an idle member to its guard action.
        Guarding = 0;
        ResetToNeutral();
    }
    Ghost = IsFreeAction(int32_t(Action)) ? 1 : 0;
    return Ghost != 0;
}

void TBPlayerObject::EscapeRun() {
    if (!StartRunningThrough()) return;
    int32_t side = Stage ? Stage->EscapeSide : 0;
    // Without a side set by the stage, the member runs to the nearer edge: at X 300 on a stage 800
    // wide it goes left, direction 4.
    if (side == 0) side = Position.X < float(rtl::Div(Stage ? Stage->Width : 0, 2)) ? 4 : 6;
    Direction = uint32_t(side);
    // For either sideways run MoveDirection is 6, and Direction alone tells left from right. Only
    // 2 and 8 are passed on as they are.
    MoveDirection = uint32_t(side == 2 || side == 8 ? side : 6);
    RequestActionIfNew(20, 0);
}

void TBPlayerObject::CheckLeftStage() {
    const float width = Stage ? float(Stage->Width) : 0.0f, depth = Stage ? float(Stage->Depth) : 0.0f;
    // The margin of 64 lets the member get well past the edge before it is hidden. On a stage 640
    // wide that means X at -64 or below, or at 704 or above.
    if (Position.X <= -64.0f || Position.X >= width + 64.0f || Position.Z >= depth + 64.0f) {
        Visible = false;
        LeftStage = 1;
    }
}

void TBPlayerObject::WalkIn() {
    WalkInCounter += 1;
    Visible = true;
    // Battle type 14 has no run-in: the member fades in where it stands, unable to move and
    // without its script's hit volumes.
    if (BattleInfo && BattleInfo->Request.BattleType == 14) {
        if (WalkInCounter <= 60) {
            Ghost = 1;
            Immobile = 1;
            NoScriptHitVolumes = 1;
            // Alpha grows with the counter: call 30 gives 127, and call 60 gives 255.
            Color = core::TBlendColor{0, uint8_t(rtl::Trunc(float(WalkInCounter) / 60.0f * 255.0f)), 255, 255, 255};
        } else {
            // The call after the sixtieth undoes each of the fade's settings and ends the entry.
            Ghost = 0;
            Immobile = 0;
            NoScriptHitVolumes = 0;
            WalkingIn = 0;
            Color = core::TBlendColor{1, 255, 255, 255, 255};
        }
        return;
    }
    if (!StartRunningThrough()) return;
    const float width = Stage ? float(Stage->Width) : 0.0f, depth = Stage ? float(Stage->Depth) : 0.0f;
    // Beside the stage the member walks towards its middle; beyond the depth it walks in with
    // direction 8.
    if (Position.Z <= depth) {
        Direction = Position.X < float(rtl::Div(int32_t(width), 2)) ? 6 : 4;
        MoveDirection = 6;
    } else {
        Direction = 8;
        MoveDirection = 8;
    }
    RequestActionIfNew(20, 0);
    // The walk ends once the rounded position lies in the walk area. Ghost is cleared here because
    // StartRunningThrough sets it again on each call.
    if (Stage && Stage->InWalkArea(int32_t(rtl::Round(Position.X)), int32_t(rtl::Round(Position.Z)))) {
        WalkingIn = 0;
        Ghost = 0;
    }
}

// ---- overrides ----

bool TBPlayerObject::RequestAction(int32_t action, int32_t index) {
    if (Stunned) return false;
    // For a person, action 21 is kept only while button 9 is held; otherwise it becomes action 20
    // with the facing turned round.
    if (ControlMode == 1 && action == 21 && !Held(9)) {
        Direction = core::OppositeDirection(uint8_t(Direction));
        action = 20;
    }
    const bool granted = TBCharaObject::RequestAction(action, index);
    // Changes only when the request is granted; any granted action other than 20 clears the mark.
    if (granted) DashStarted = action == 20 ? 1 : 0;
    return granted;
}

void TBPlayerObject::ResetToNeutral() {
    TBCharaObject::ResetToNeutral();
    // Chanting overrides the guard here. A guarding member that is not chanting returns to 50 on
    // the ground or 51 in the air, and only from an idle action.
    if (!Guarding || Chanting) {
        ChangeAction(OnGround ? 1 : 4, 0);
    } else if (IsIdleAction(int32_t(Action))) {
        SetAction(OnGround ? 50 : 51, 0);
        Guarding = 1;
    }
}

void TBPlayerObject::RecoverFromStun() {
    TBCharaObject::RecoverFromStun();
    // Drops the old target, so one chosen before the stun is not kept.
    Target = nullptr;
}

bool TBPlayerObject::AirRecover(int32_t direction) {
    if (!TBCharaObject::AirRecover(direction)) return false;
    JumpHeld = 1;
    // Buttons 6, 7 and 8 are made to wait, so a press that caused the recovery does not act again
    // at once. A member without a controller skips this.
    if (Input)
        for (int32_t b : {6, 7, 8}) {
            input::TButtonState& button = *Input->Logical[b];
            button.Wait = 3600;
            button.Ready = false;
            button.Held = 5;
        }
    return true;
}

void TBPlayerObject::OnAttacked(TBscrAttack&) {
    bool guards = false;
    // With GuardChance 30, rolls 0..29 out of 0..99 guard, which is 30 percent.
    if (ControlMode == 2)
        guards = rtl::Random(100) < GuardChance;
    else if (ControlMode == 1 && ControlSettings.AttackInputType == 1)
        guards = IsIdleAction(int32_t(Action));
    if (!guards || !IsGuardableAction(int32_t(Action))) return;
    Guarding = 1;
    RequestAction(OnGround ? 50 : 51, 0);
}

bool TBPlayerObject::WantsGuard(int32_t guardClass) {
    // Guard class 3 cannot be guarded, and a stunned member can go on guarding only if it already
    // was.
    if ((Stunned && !Guarding) || guardClass == 3) return false;
    if (ControlMode == 1) return Held(9);
    const int32_t action = int32_t(Action);
    // The action is checked against 0..255 before it indexes the table of early air actions.
    if (!IsIdleAction(action) && !(action >= 0 && action < 256 && EarlyAirActions[size_t(action)])) return false;
    // A guard already up is kept without a new roll.
    return Guarding || (Brain && Brain->GuardRoll());
}

// While VitalsLocked is set, this and the next four overrides ignore the change, so HP, MP, SP,
// death and revival stay as they are through these calls.
void TBPlayerObject::AddHP(int32_t delta, bool noDeath) {
    if (!VitalsLocked) TBCharaObject::AddHP(delta, noDeath);
}
void TBPlayerObject::AddMP(int32_t delta) {
    if (!VitalsLocked) TBCharaObject::AddMP(delta);
}
void TBPlayerObject::AddSP(int32_t delta) {
    if (!VitalsLocked) TBCharaObject::AddSP(delta);
}
void TBPlayerObject::Die() {
    if (!VitalsLocked) TBCharaObject::Die();
}
void TBPlayerObject::Revive() {
    if (!VitalsLocked) TBCharaObject::Revive();
}

int32_t TBPlayerObject::PreferredRange() {
    // Gives 0 while no Brain has been made.
    return Brain ? int32_t(rtl::Round(Brain->PreferredDistance.X)) : 0;
}

// Rebuilds both sets from all magic slots and hands out the usable one. A spell barred to the
// behaviour rules is in both sets, so a caller that cares must also look at BlockedMagic.
void TBPlayerObject::UsableMagicSet(TMagicIdSet& out) {
    UsableMagic.reset();
    BlockedMagic.reset();
    if (PlayerData)
        for (int32_t slot = 1; slot <= game::TPlayerDataObject::MagicSlotCount; ++slot) {
            const game::TMagicSlot& s = PlayerData->Magic[slot];
            // Larger numbers are passed over before they reach the bit sets.
            if (s.MagicId > 135) continue;
            UsableMagic.set(s.MagicId);
            if (!s.CpuAllowed) BlockedMagic.set(s.MagicId);
        }
    // Empty slots carry number 0 and have set that bit in the loop, so it is cleared at the end.
    UsableMagic.reset(0);
    out = UsableMagic;
}

int32_t TBPlayerObject::SkillAction(int32_t skill, bool& runDirect) {
    runDirect = false;
    const game::TSkillDataObject* record =
        game::PlayInfo && skill >= 1 && skill <= 130 ? game::PlayInfo->Skills[skill].get() : nullptr;
    // Zero means that there is no such skill.
    return record ? record->Action : 0;
}

void TBPlayerObject::ApplyAilments(const TBscrAttack& attack, const TBscrHit& hit, int32_t rate) {
    TBCharaObject::ApplyAilments(attack, hit, rate);
    // The hit may have landed on something that is not a fighter, which takes no weapon ailments.
    TBCharaObject* victim = hit.Actor ? hit.Actor->AsFighter() : nullptr;
    if (!victim || attack.Kind == 3 || Equipment[1] == 0 || !game::PlayInfo) return;
    const int32_t weapon = Equipment[1];
    // The cast gives null for an item that is not equipment, and the weapon part then ends.
    const auto* item = weapon >= 1 && weapon <= 512
                           ? dynamic_cast<const game::TEquipItemDataObject*>(game::PlayInfo->Items[weapon].get())
                           : nullptr;
    if (!item) return;
    // Kinds 1 and 7 get a duration of 1, the others 240.
    static constexpr int32_t Durations[7] = {1, 240, 240, 240, 240, 240, 1};
    // Maps the rate to a factor around one: 0 gives 0.5, 100 gives 1.0 and 200 gives 1.5.
    const float factor = float(rate) / 200.0f + 0.5f;
    for (int32_t kind = 1; kind <= 7; ++kind) {
        int32_t power = 0;
        // The weapon's own ailments count only in modes 1 and 2, while an enchantment is added in
        // any mode.
        if (item->AilmentMode == 1 || item->AilmentMode == 2) power += item->Ailments[kind];
        power += WeaponEnchant.Ailments[kind];
        // A power of 30 at rate 40 has factor 0.7 and inflicts 21.
        victim->InflictAilment(kind, int32_t(rtl::Round(float(power) * factor)), Durations[kind - 1]);
    }
}

} // namespace battle

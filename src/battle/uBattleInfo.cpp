#include "battle/uBattleInfo.h"

#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "core/Folders.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

#include <algorithm>

namespace battle {

TBattleInfo* BattleInfo = nullptr;

namespace {
constexpr int32_t kWinAfterFrames = 300;

void Settle(TBattleInfo& battle, uint8_t result) {
    if (battle.Result != 0) return;
    battle.Result = result;
    if (auto* play = game::PlayInfo) {
        play->LastBattleResult = result;
        play->BattleEndRequest = 1;
    }
}

// The effects that stay on a fighter until it ends them: paralysis, confusion, seal, shell and enchantments.
bool IsOverlayEffect(int32_t number) {
    return number == 52 || number == 54 || number == 55 || (number >= 60 && number <= 62);
}

// Sprite set `name` from the sprite folder, its script from the data folder, then the set's textures.
TBActionSet LoadActionSet(const std::string& name, std::unique_ptr<TBattleScript>& script) {
    bool reuse = false;
    render::TGraphicSet* set = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + name, reuse);
    script = std::make_unique<TBattleScript>();
    game::TSoundSet sounds;
    script->Load(core::DataDir + name, *set, sounds);
    set->LoadTextures();
    return script->ActionSet(set);
}
} // namespace

TBattleInfo::TBattleInfo() {
    BattleInfo = this;
    LoadCommonSets();
}

TBattleInfo::~TBattleInfo() {
    TearingDown = 1;
    for (TBNamedObject& entry : Objects)
        entry.Object.reset();
    Objects.clear();
    Fighters.clear();
    AttackVolumes.clear();
    HitVolumes.clear();
    Stage.reset();
    if (BattleInfo == this) BattleInfo = nullptr;
}

void TBattleInfo::LoadCommonSets() {
    if (!game::PlayInfo || !game::PlayInfo->SurfaceBox) return;
    StatusObjectSet = LoadActionSet("battle\\status-object", StatusObjectScript);
    game::PlayInfo->SurfaceBox->FillSlot(render::TSetSlot::BattleStatus, StatusObjectSet.SpriteSet);
    EffectSet = LoadActionSet("battle\\effect1", EffectScript);
}

TBEffectObject* TBattleInfo::CreateEffect(int32_t number, const core::TVec3& position, TBActionObject* owner) {
    auto* effect = new TBEffectObject(EffectSet, position);
    effect->Owner = owner;
    effect->Visible = false;
    if (IsOverlayEffect(number))
        effect->Frozen = 1;
    else
        effect->Destruct();
    return effect;
}

void TBattleInfo::CancelAttacksOf(const TBActionObject& actor) {
    for (TBscrAttack* attack : AttackVolumes)
        if (attack->Actor == &actor) {
            attack->Active = 0;
            attack->Expired = 1;
        }
}

void TBattleInfo::CancelHitAreasOf(const TBActionObject& actor) {
    for (TBscrHit* hit : HitVolumes)
        if (hit->Actor == &actor && !hit->Cancelled) {
            hit->Active = 0;
            hit->Cancelled = 1;
        }
}

void TBattleInfo::ForgetAttacker(const TBActionObject& actor) {
    for (TBCharaObject* fighter : Fighters) {
        if (fighter->LastAttacker == &actor) fighter->LastAttacker = nullptr;
        if (fighter->LastAttackObject == &actor) fighter->LastAttackObject = nullptr;
    }
}

// Besides the attacker records, every other link a fighter keeps: none may outlive the object it names.
void TBattleInfo::ForgetAction(const TBActionObject& actor) {
    ForgetAttacker(actor);
    for (TBCharaObject* fighter : Fighters) {
        for (TBActionObject** link : {&fighter->HeldBy, &fighter->TargetMarker})
            if (*link == &actor) *link = nullptr;
        for (TBCharaObject** link : {&fighter->Holding, &fighter->SupportTarget, &fighter->PendingItemTarget})
            if (*link == &actor) *link = nullptr;
        for (TBEffectObject** overlay :
             {&fighter->ParalysisOverlay, &fighter->ConfusionOverlay, &fighter->SealOverlay, &fighter->ShellOverlay,
              &fighter->WeaponEnchantOverlay, &fighter->ArmourEnchantOverlay})
            if (*overlay == &actor) *overlay = nullptr;
    }
}

void TBattleInfo::RemoveCharacter(const TBCharaObject& fighter) {
    std::erase(Fighters, &fighter);
    for (TBCharaObject*& slot : Players)
        if (slot == &fighter) slot = nullptr;
    for (TBCharaObject*& slot : Enemies)
        if (slot == &fighter) slot = nullptr;
}

uint8_t TBattleInfo::CheckBattleEnd() {
    auto anyAlive = [](const auto& slots) {
        return std::any_of(slots.begin(), slots.end(), [](const TBCharaObject* f) { return f && f->Alive; });
    };
    bool decided = false;
    if (!NoKillVictory && !anyAlive(Enemies)) {
        Result = 1;
        decided = true;
    }
    // Battle type 14 is never lost through the party's deaths; both sides down at once is a loss.
    if (Request.BattleType != 14 && !anyAlive(Players)) {
        Result = 2;
        decided = true;
    }
    if (decided) {
        Over = 1;
        OverFrames = 0;
    } else {
        Over = 0;
    }
    return Over;
}

void TBattleInfo::RemoveDeadObjects() {
    std::erase_if(Fighters, [](const TBCharaObject* fighter) { return fighter->Finished; });
    // Index by index: freeing an actor may empty places of the list, never move them.
    for (size_t i = 0; i < Objects.size(); ++i) {
        TBActionObject* object = Objects[i].Object.get();
        if (!object) continue;
        object->PurgeExpiredVolumes();
        if (!object->Finished) continue;
        ForgetAttacker(*object);
        Objects[i].Object.reset();
    }
    std::erase_if(Objects, [](const TBNamedObject& entry) { return !entry.Object; });
}

void TBattleInfo::Setup(const game::TBattleRequest& request) {
    Request = request;
    if (Request.Music != 0 && game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlayBGM(Request.Music);
}

void TBattleInfo::Step() {
    const bool draw = !game::PlayInfo || game::PlayInfo->IsDrawFrame();
    Input();
    Update();
    if (draw) Draw();
}

void TBattleInfo::Input() {
    auto* in = game::MainInput;
    if (!in || Result != 0) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    if (in->ButtonPressed(0, 4000))
        Settle(*this, 1);
    else if (in->ButtonPressed(1, 4000))
        Settle(*this, 2);
}

void TBattleInfo::Update() {
    ++Frame;
    if (Frame >= kWinAfterFrames) Settle(*this, 1);
}

void TBattleInfo::Draw() {
    using render::MakeColor;
    render::FillRect(core::TRect{0, 0, 640, 480}, MakeColor(1, 255, 60, 20, 30), 1.0f);
    render::FillRect(core::TRect{0, 300, 640, 480}, MakeColor(1, 255, 90, 60, 40), 1.0f);
    for (int32_t k = 1; k <= 4; ++k) {
        if (Request.Party[k].Id == 0) continue;
        const int32_t y = 220 + k * 40;
        render::FillRect(core::TRect{440, y, 472, y + 32}, MakeColor(1, 255, 80, 160, 240), 0.99f);
    }
    for (int32_t k = 1; k <= 32; ++k) {
        if (Request.Enemies[k].Id == 0) continue;
        const int32_t x = 60 + ((k - 1) % 8) * 40, y = 240 + ((k - 1) / 8) * 40;
        render::FillRect(core::TRect{x, y, x + 32, y + 32}, MakeColor(1, 255, 200, 60, 60), 0.99f);
    }
    // The frames left until the battle is won.
    render::DrawNumber(8, 8, kWinAfterFrames - Frame, 3, 16, MakeColor(1, 255, 255, 255, 255));
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

void TBattleInfo::KeyDown(uint16_t key) {
    if (key == 123 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TBattleInfo::DumpObjects(std::vector<std::string>& lines) const {
    lines.push_back("TBattleInfo frames " + std::to_string(Frame) + " result " + std::to_string(Result));
}

} // namespace battle

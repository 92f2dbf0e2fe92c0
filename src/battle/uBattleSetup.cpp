// The making of a battle scene and its set-up from a request: the common sets, windows and captions, the party
// and enemy slots, the spells, items and sounds the battle loads, the rules of its map and battle type; and the
// scene's freeing in its order.
#include "audio/uMusic.h"
#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBList.h"
#include "battle/uBPlayer.h"
#include "battle/uBSMResult.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "battle/uCpuAlgorithm.h"
#include "core/Folders.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cstdio>

namespace battle {

namespace {

// These numbers become bit positions in a 136-bit set, so a new entry must stay below 136;
// bitset::set throws beyond that.
constexpr int32_t CommonMagic[] = {1,  2,  3,  5,  6,  7,  10, 11, 30, 31, 32, 33, 35, 36, 37, 38, 40, 41,
                                   42, 43, 45, 46, 47, 48, 50, 51, 52, 53, 54, 60, 61, 62, 63, 64, 65, 66};
constexpr int32_t BattleItems[] = {1, 2, 3, 5, 6, 10, 11, 12, 19};
constexpr int32_t CommonSounds[] = {110, 119, 120, 150, 151, 152, 153};
constexpr int32_t ArenaSounds[] = {100, 101, 102, 103, 110, 119, 120, 150, 151, 152, 153, 154, 155, 156, 180, 181, 200};

// Sprite set `name` from the sprite folder, its script from the data folder, then the set's textures.
TBActionSet LoadActionSet(const std::string& name, std::unique_ptr<TBattleScript>& script) {
    // The graphic set comes first because the script loads against it, and the action set is made
    // last, from both. The script is handed to the caller, who keeps it; the sounds it collects
    // are dropped on return.
    bool reuse = false;
    render::TGraphicSet* set = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + name, reuse);
    script = std::make_unique<TBattleScript>();
    game::TSoundSet sounds;
    script->Load(core::DataDir + name, *set, sounds);
    set->LoadTextures();
    return script->ActionSet(set);
}

// Gives 0 when there is no map, which matches none of the map lists used in this code, so no map
// rule applies then.
int32_t CurrentMapNumber() {
    return game::PlayInfo && game::PlayInfo->Map ? game::PlayInfo->Map->MapId : 0;
}

bool OnMap(std::initializer_list<int32_t> maps) {
    const int32_t map = CurrentMapNumber();
    return std::find(maps.begin(), maps.end(), map) != maps.end();
}

} // namespace

// Builds what does not depend on the request; Setup does the rest. BattleInfo is set first, so
// anything constructed further down can already reach the scene through it.
TBattleInfo::TBattleInfo() {
    BattleInfo = this;
    enemies::RegisterClasses();
    cast::RegisterClasses();
    LoadCommonSets();
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) game::PlayInfo->SurfaceBox->LoadSelectFrame();
    MakeCaptionTextures();

    for (auto& selector : TargetSelectors)
        selector = std::make_unique<TBSMSelectCharacter>();
    InfoWindow = std::make_unique<TBInfoWindow>(64, 240, 512, 32);
    ResultScreen = std::make_unique<TBSMShowResult>(0, 0, 0, 0);
    TreasureWindow = std::make_unique<TBTreasureWindow>(16, 128, 256, 32);
    ItemList = std::make_unique<TBItemList>(64, 128, 512, 112);
    MagicList = std::make_unique<TBMagicList>(64, 128, 512, 112);
    // Both lists borrow the one info window, which is why the destructor frees the lists before
    // the window.
    ItemList->InfoWindow = MagicList->InfoWindow = InfoWindow.get();

    Focus = nullptr;
    // These windows belong to the map and are only borrowed, so the destructor does not free them.
    if (game::PlayInfo && game::PlayInfo->Map) {
        MessageWindows[1] = game::PlayInfo->Map->MessageWindow1.get();
        MessageWindows[2] = game::PlayInfo->Map->MessageWindow2.get();
    }
    ActiveMessage = nullptr;

    PanelsShown = 1;
    EnemyStatusAllowed = game::PlayInfo && game::PlayInfo->ItemBox.FindSlot(71) > 0 ? 1 : 0;
    FadeColour = core::TBlendColor{0, 0, 0, 0, 0};
    if (OnMap({11, 212})) NoDrops = NoRewards = StealingOff = 1;
}

// TearingDown is raised before anything is freed, so code run by the members' destructors can tell
// that the scene is going. After that the order matters: borrowers go before what they point to.
TBattleInfo::~TBattleInfo() {
    TearingDown = 1;
    ItemList.reset();
    MagicList.reset();
    ResultScreen.reset();
    TreasureWindow.reset();
    InfoWindow.reset();
    Bench.clear();
    // Actors are freed while the list itself still stands at full length, and only then is the
    // list emptied, so a destructor that looks through Objects does not meet a list in the middle
    // of being cleared.
    for (TBNamedObject& entry : Objects)
        entry.Object.reset();
    Objects.clear();
    Fighters.clear();
    OpaqueList.clear();
    TranslucentList.clear();
    AttackVolumes.clear();
    HitVolumes.clear();
    DamageNumbers.clear();
    // The stage goes after the actors, which keep a pointer to it to the last.
    Stage.reset();
    FreeEnemyCache();
    EffectScript.reset();
    StatusObjectScript.reset();
    for (auto& panel : StatusWindows)
        panel.reset();
    for (auto& selector : TargetSelectors)
        selector.reset();
    Drops.Clear();
    if (game::PlayInfo) {
        if (game::PlayInfo->Music) game::PlayInfo->Music->FreeWaveSet();
        if (game::PlayInfo->SurfaceBox) game::PlayInfo->SurfaceBox->FreeSelectFrame();
        // ForgetEffectSets uses PlayInfo without a check of its own, so it has to stay inside this
        // test.
        ForgetEffectSets();
    }
    FreeCaptionTextures();
    // Cleared only if it still names this scene; a battle made in the meantime keeps its own
    // entry.
    if (BattleInfo == this) BattleInfo = nullptr;
}

// Needs the surface box; without it both sets stay as they were constructed. Setup builds the
// status windows from StatusObjectSet, so this has to be done by then.
void TBattleInfo::LoadCommonSets() {
    if (!game::PlayInfo || !game::PlayInfo->SurfaceBox) return;
    StatusObjectSet = LoadActionSet("battle\\status-object", StatusObjectScript);
    game::PlayInfo->SurfaceBox->FillSlot(render::TSetSlot::BattleStatus, StatusObjectSet.SpriteSet);
    EffectSet = LoadActionSet("battle\\effect1", EffectScript);
}

void TBattleInfo::MakeCaptionTextures() {
    static const std::string captions[2] = {rtl::SJ("【座標固定 完了】"), rtl::SJ("【範囲決定 完了】")};
    for (int32_t k = 0; k < 2; ++k) {
        Captions[k] = captions[k];
        game::RenderTextTexture(CaptionTextures[k], 256, 16, game::Font16, 0, captions[k]);
    }
}

void TBattleInfo::FreeCaptionTextures() {
    for (auto& texture : CaptionTextures)
        texture.reset();
}

std::bitset<136> TBattleInfo::GetCommonMagicSet() {
    std::bitset<136> set;
    for (int32_t n : CommonMagic)
        set.set(size_t(n));
    return set;
}

// Reads Players and Enemies, so it must run after both are filled. MagicSet is added to, not
// reset, and PrepareSounds relies on the finished set.
void TBattleInfo::PrepareMagic() {
    MagicSet |= GetCommonMagicSet();
    auto unite = [&](TBCharaObject* fighter) {
        if (!fighter) return;
        TMagicIdSet usable;
        fighter->UsableMagicSet(usable);
        MagicSet |= usable;
    };
    for (TBCharaObject* member : Players)
        unite(member);
    for (TBCharaObject* enemy : Enemies)
        unite(enemy);
    if (!game::PlayInfo) return;
    // Every spell record loads its effect, listed or not: an enemy may borrow any spell.
    for (int32_t n = 1; n <= 128; ++n)
        if (game::TMagicDataObject* record = game::PlayInfo->Magics[n].get()) record->LoadEffect(n);
}

void TBattleInfo::PrepareItems() {
    if (!game::PlayInfo) return;
    // The cast skips both missing records and items that are not of the usable kind, so the list
    // may name either.
    for (int32_t n : BattleItems)
        if (auto* item = dynamic_cast<game::TUseItemDataObject*>(game::PlayInfo->Items[n].get())) item->LoadEffect(n);
}

// Rebuilds the sound set from nothing and loads it once at the end. It must follow PrepareMagic,
// because MagicSet decides which spells bring their sounds.
void TBattleInfo::PrepareSounds() {
    SoundSet.reset();
    for (int32_t n : CommonSounds)
        SoundSet.set(size_t(n));
    auto unite = [&](TBCharaObject* fighter) {
        if (!fighter) return;
        game::TSoundSet sounds;
        fighter->GetSoundSet(sounds);
        SoundSet |= sounds;
    };
    for (TBCharaObject* member : Players)
        unite(member);
    for (TBCharaObject* enemy : Enemies)
        unite(enemy);
    // Narrower than the effect loading in PrepareMagic: a spell outside MagicSet has its effect
    // loaded but adds no sounds here.
    if (game::PlayInfo)
        for (int32_t n = 1; n <= 128; ++n)
            if (const game::TMagicDataObject* record = game::PlayInfo->Magics[n].get();
                record && MagicSet.test(size_t(n)))
                SoundSet |= record->Sounds;
    // The two lists overlap (110 is in both, for example), which does no harm because setting a
    // bit twice changes nothing.
    if (Request.BattleType == 2)
        for (int32_t n : ArenaSounds)
            SoundSet.set(size_t(n));
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->LoadWaveSet(SoundSet);
}

// The sprite cache is cleared when the battle ends; no record may keep pointing into it until the next
// battle's set-up loads its effect again.
void TBattleInfo::ForgetEffectSets() {
    for (auto& record : game::PlayInfo->Magics)
        if (record) record->SpriteSet = nullptr;
    for (auto& item : game::PlayInfo->Items)
        if (auto* use = dynamic_cast<game::TUseItemDataObject*>(item.get())) use->SpriteSet = nullptr;
}

void TBattleInfo::ApplyMapRules() {
    // On these maps items are always forbidden, but drops stop only if the first enemy slot holds
    // something other than 134. Flags are only raised, so a ban set earlier by the request stands.
    if (OnMap({81, 146, 148, 149})) {
        ItemsForbidden = 1;
        if (Request.Enemies[1].Id != 134) NoDrops = 1;
    }
}

} // namespace battle

namespace battle {

// The order carries dependencies: the stage comes first because fighters point to it and empty
// slots are placed by its size, gaps close before members are made, and all fighters exist before
// their spells and sounds are gathered. Request is a copy because the set-up rewrites its party
// slots.
void TBattleInfo::Setup(const game::TBattleRequest& request) {
    Request = request;
    CreateStage(Request.Stage);
    CloseGapsInParty();
    for (int32_t i = 1; i <= 4; ++i) {
        // Taken by reference on purpose: the branch for an empty slot writes a position back into
        // Request.
        game::TBattleRequestSlot& slot = Request.Party[i];
        TBPlayerObject* member = slot.Id > 0 ? CreatePlayer(slot.Id, i) : nullptr;
        if (member) {
            Players[i] = member;
            member->Position = core::TVec3{slot.X, slot.Y, slot.Z};
            member->Direction = slot.Facing;
            member->Input = game::InputData[i];
            member->Team = 1;
            member->Stage = Stage.get();
            member->TeamSlot = i;
            // Slot 1 is always the person's at controller 1.
            member->ControlMode = i == 1 || !game::PlayInfo ? 1 : game::PlayInfo->Party.Control[i];
            if (member->Input && game::PlayInfo) member->Input->SetMapping(game::PlayInfo->Options.Controllers[i]);
        } else {
            // An empty slot gets a spot 64 beyond the stage's width, halfway into its depth: width
            // 640 and depth 200 give X 704 and Z 100. BenchTheWholeParty later reads positions
            // from these slots.
            slot.X = float(Stage->Width + 64);
            slot.Y = 0;
            slot.Z = float(rtl::Div(Stage->Depth, 2));
        }
        StatusWindows[i] = std::make_unique<TBStatusWindow>(StatusObjectSet);
        // Places 1 to 4 give X 0, 160, 320 and 480. The window is made for an empty place too,
        // with a null character.
        StatusWindows[i]->X = (i - 1) * 160;
        StatusWindows[i]->Y = 8;
        StatusWindows[i]->SetChara(member);
        BindSelector(i);
    }
    ApplyControlSettings();
    for (int32_t j = 1; j <= 32; ++j) {
        const game::TBattleRequestSlot& slot = Request.Enemies[j];
        // Gaps among the enemies are allowed and kept: an enemy's index in Enemies and its
        // TeamSlot are both its slot number in the request.
        if (slot.Id <= 0) continue;
        TBEnemyObject* enemy = CreateEnemy(slot.Id);
        Enemies[j] = enemy;
        // The enemy keeps the height its kind gave it.
        enemy->Position.X = slot.X;
        enemy->Position.Z = slot.Z;
        enemy->Direction = slot.Facing;
        enemy->Team = 2;
        enemy->Stage = Stage.get();
        enemy->TeamSlot = j;
    }
    // Spells come before sounds, since PrepareSounds tests MagicSet. The item ban does not hold
    // back the loading of item effects, which has already happened when the flag is set.
    PrepareMagic();
    PrepareItems();
    if (Request.ItemsForbidden) ItemsForbidden = 1;
    PrepareSounds();
    ApplyMapRules();
    // Has to wait until the party stands in its places, because it joins and benches members
    // through them.
    if (Request.BattleType == 14) BenchTheWholeParty();
    for (TBattleMemberRecord& record : MemberRecords)
        record.Position = Stage->GetEntryPoint();
    UpdateHpGaugeFlag();
    if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlayBGM(Request.Music);
}

// Used at set-up and again through the camp screens' link. The first pass copies the settings from
// each character's data to the member and its brain, wherever the member is listed; the second
// then lets those in places 1 to 4 take the settings of their place.
void TBattleInfo::ApplyControlSettings() {
    for (TBPlayerObject* member : MemberByCharacter) {
        if (!member || !member->PlayerData) continue;
        member->BattleSettings = member->PlayerData->BattleSettings;
        if (member->Brain) member->Brain->ApplySettings(member->BattleSettings);
    }
    for (int32_t k = 1; k <= 4; ++k)
        if (auto* member = dynamic_cast<TBPlayerObject*>(Players[k])) member->TakeControlSettings(k);
}

// The file is chosen by the member's Number: 3 reads "battle\chr\cmd3" under the data folder. Only
// members standing in Players are reloaded, not those on the bench.
void TBattleInfo::ReloadPlayerCommands() {
    for (TBCharaObject* fighter : Players)
        if (auto* member = dynamic_cast<TBPlayerObject*>(fighter))
            member->LoadCommands(core::DataDir + "battle\\chr\\cmd" + std::to_string(member->Number));
}

// Moves each later member down into the first gap and keeps their order. Ids 5, 0, 7, 8 become 5,
// 7, 8, 0: slot 2 takes 7 from slot 3, then slot 3 takes 8 from slot 4. Position and facing move
// with the Id, while the vacated slot loses only its Id.
void TBattleInfo::CloseGapsInParty() {
    for (int32_t i = 1; i <= 3; ++i) {
        if (Request.Party[i].Id != 0) continue;
        for (int32_t j = i + 1; j <= 4; ++j)
            if (Request.Party[j].Id > 0) {
                Request.Party[i] = Request.Party[j];
                Request.Party[j].Id = 0;
                break;
            }
    }
}

// Battle type 14: every joined character outside the request waits on the bench, slot 4's member making room
// when the party is full and coming back afterwards.
void TBattleInfo::BenchTheWholeParty() {
    int32_t free = 0;
    // The search starts at 2, so slot 1's member is never the one to make room. CloseGapsInParty
    // has already run, so with three members the free place is 4.
    for (int32_t i = 2; i <= 4 && free == 0; ++i)
        if (Request.Party[i].Id == 0) free = i;
    int32_t remembered = 0;
    if (free == 0) {
        // Only the member leaves; the Id stays in Request.Party[4]. The loop below therefore still
        // counts this character as requested and does not join them a second time.
        remembered = Request.Party[4].Id;
        BenchMember(4);
        free = 4;
    }
    if (game::PlayInfo)
        for (int32_t k = 1; k <= 12; ++k) {
            if (!game::PlayInfo->Party.Joined[k]) continue;
            bool requested = false;
            for (int32_t i = 1; i <= 4; ++i)
                requested = requested || Request.Party[i].Id == k;
            if (requested) continue;
            // The same place is used over and over: each character joins and is benched before the
            // next one comes. This relies on JoinMember putting the newcomer into the place held
            // in free, as that is the one emptied next.
            JoinMember(k);
            BenchMember(free);
        }
    if (remembered != 0) JoinMember(remembered);
    // Puts everyone in place straight at the request's positions, visible and no longer walking
    // in, so that the battle opens with the party standing. Facing is set to 4 for all, whatever
    // the request says.
    for (int32_t i = 1; i <= 4; ++i)
        if (TBCharaObject* member = Players[i]) {
            const game::TBattleRequestSlot& slot = Request.Party[i];
            member->Position = core::TVec3{slot.X, slot.Y, slot.Z};
            member->Direction = 4;
            member->Visible = true;
            if (auto* player = dynamic_cast<TBPlayerObject*>(member)) player->WalkingIn = 0;
        }
}

} // namespace battle

// The battle scene: its actors in update order with the volumes they register, the stage, the common action
// sets, the party and enemy slots with their panels, the calls actors make when they end, and the battle's end
// with its rewards and party changes.
#pragma once

#include "battle/uBAct.h"
#include "battle/uBChrScript.h"
#include "battle/uBStage.h"
#include "core/uObject.h"
#include "game/uBattleRequest.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

namespace game {
class TMessageWindow;
}

namespace battle {

class TBCharaObject;
class TBEffectObject;
class TBEnemyBufferObject;
class TBEnemyObject;
class TBInfoWindow;
class TBItemList;
class TBItemObject;
class TBMagicList;
class TBMagicObject;
class TBSMSelectCharacter;
class TBPlayerObject;
class TBSMShowResult;
class TBStatusWindow;
class TBTreasureWindow;
class TDamageObject;

// An actor of the scene under the name its constructor gave; the scene owns it.
struct TBNamedObject {
    std::string Name;
    std::unique_ptr<TBActionObject> Object;
};

// An entry of a draw list: the actor itself, or its shadow (the entries named "sdw").
struct TBDrawEntry {
    TBActionObject* Object = nullptr;
    bool Shadow = false;
};

// An item use chosen in the battle's item list, waiting `Delay` frames for a member to carry it out.
struct TBQueuedItem {
    int32_t Delay = 0;
    int32_t Item = 0;
    TBCharaObject* Target = nullptr;
};

// What the battle keeps of each character number: where it entered or was benched, the frames it took part,
// and the experience and levels it gained.
struct TBattleMemberRecord {
    core::TVec3 Position;
    int32_t Participation = 0;
    int32_t ExperienceGained = 0;
    int32_t LevelsGained = 0;
};

// Sorts entries first..last of `list` by their actors' depth, ascending, by the battle's own quicksort (the
// order of equal depths is the one its steps give).
void SortByDepth(std::vector<TBDrawEntry>& list, int32_t first, int32_t last);

class TBattleInfo : public core::TManagementObject {
public:
    TBattleInfo();
    ~TBattleInfo() override;

    // The battle of `request`: its stage, the party and enemy slots with their panels, what the battle loads,
    // the rules of the map and the battle type, the entry points and the music.
    void Setup(const game::TBattleRequest& request);
    // The 36 spells the battle has classes for.
    static std::bitset<136> GetCommonMagicSet();
    // Every spell record's and battle item's effect, and every sound the fighters, spells and battle type use.
    void PrepareMagic();
    void PrepareItems();
    void PrepareSounds();
    // The two captions of a fixed target point and a fixed area, rendered (again) into their textures.
    void MakeCaptionTextures();
    void FreeCaptionTextures();
    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;
    void KeyDown(uint16_t key) override;

    // One line per battle object, for the failure dump.
    void DumpObjects(std::vector<std::string>& lines) const;

    // The sets every battle shares: "battle\status-object" (which fills the battle's status slot of the sprite
    // cache) and "battle\effect1", sprites and scripts.
    void LoadCommonSets();
    // A common effect of `number` made from the effect set at `position`; `owner` is the fighter (or other
    // object) it shows for, where the effect needs one. Numbers without an effect of their own give a hit flash.
    TBEffectObject* CreateEffect(int32_t number, const core::TVec3& position, TBActionObject* owner);
    // The effect of one of an attack's hit-effect records at the contact point, turned by the facing of `actor`.
    TBEffectObject* CreateHitEffect(const TBHitEffectRecord& record, const TBActionObject& actor,
                                    const core::TVec3& position);

    // Called by actors that end: their registered volumes stop meeting anything.
    void CancelAttacksOf(const TBActionObject& actor);
    void CancelHitAreasOf(const TBActionObject& actor);
    // Fighters drop their records of a finished actor as last attacker and last attacking object.
    void ForgetAttacker(const TBActionObject& actor);
    // Fighters drop every link they keep to an actor that is freed.
    void ForgetAction(const TBActionObject& actor);
    // Side 1 the fighter of party slot `index`, side 2 of enemy slot `index`; none for another side or slot.
    TBCharaObject* GetCharacter(int32_t side, int32_t index) const;
    // The fighter leaves the fighter list and its party or enemy slot.
    void RemoveCharacter(const TBCharaObject& fighter);
    // Decides Over (and OverFrames, Result) from the living fighters of the party and enemy slots; the answer
    // is Over.
    uint8_t CheckBattleEnd();
    // At the end of a frame: finished fighters leave the fighter list, every actor frees its spent volumes and
    // finished actors are freed, the others keeping their order; finished damage numbers go too.
    void RemoveDeadObjects();

    // ---- the frame ----
    // Sub-step `subStep` (1..8) of every actor: run, register volumes, push bodies apart, then the numbers and
    // counters; the first also lowers the background flash towards its target.
    void UpdateObjects(int32_t subStep);
    // Every fighter's per-frame hit flag is cleared.
    void ClearHitFlags() {}
    // ---- the end of the battle and its rewards ----
    // A decided battle waits for its fighters to come to rest: idle ones are sent back to neutral, hurt enemies
    // and sleeping fighters count as at rest. Called every frame while Over.
    bool AllSettled();
    // The winners' victory poses and, after a win, the recovery of the benched and the reserve characters.
    void ApplyVictory();
    void RecoverBenchedMember(TBCharaObject& member);
    void RecoverReserveMember(game::TPlayerDataObject& data);
    // Money, drops, experience shares, the result rows, the growth bonus between the members, the drops into
    // the party's item box and the treasure window.
    void GiveRewards();
    // HP, MP and the technique gauge of the members (benched ones too) go back to their character data, each
    // member's battle count rises, and the root object learns how the battle ended. Nothing in battle types 23
    // and 24.
    void WriteBackParty();
    // Combo counters show the HP gauge while character 5 is in a party slot.
    void UpdateHpGaugeFlag();
    // Once the fighters of a decided battle have come to rest for 120 frames and the scene has the focus: the
    // rewards (unless the battle gives none), the write-back, and the result screen takes the focus.
    void SettleDecidedBattle();

    // The members take their characters' battle settings (and their rules take them too) and their
    // controllers' settings; the camp settings screen calls it again when it closes in a battle.
    void ApplyControlSettings();
    // Every member reads its command file again.
    void ReloadPlayerCommands();

    // ---- party changes ----
    // The member of party slot `slot` (1..4) leaves for the bench, the members behind it moving up; a forced
    // one leaves its fading image behind.
    void BenchMember(int32_t slot);
    void ForceOutMember(int32_t slot);
    // Every frame: the members whose bench request is set leave (forced out in the whole party's battle).
    void BenchRequestedMembers();
    // Character `n` comes into the first empty party slot, from the bench when it waits there. With every slot
    // taken nothing changes (the callers make room first).
    void JoinMember(int32_t n);

    // ---- the party and enemy slots ----
    int32_t CountPlayers() const;
    // Side 1 the living members, any other side the living enemies.
    int32_t CountAlive(int32_t side) const;
    // The result screen reserves no extra rows.
    int32_t CountExtraRows() const { return 0; }
    void UpdateScreenFade();

    // The stage of `number` for this battle's fighters.
    void CreateStage(int32_t number) { Stage = MakeStage(number, Fighters); }

    // ---- the factories of enemies and spells, and the cache of preloaded enemy kinds ----
    // The enemy of `number`: its registered class, else a plain enemy (a number whose class is listed but not
    // built yet says so on standard error).
    TBEnemyObject* CreateEnemy(int32_t number);
    // Spell `number` of `caster` aimed at `target`, or none for a number without a registered class.
    TBMagicObject* CreateMagic(int32_t number, TBCharaObject& caster, TBCharaObject* target, int32_t powerPercent);
    // The party member of character `number` for party slot `slot`, named `name` (empty: a temporary member
    // the caller owns): its registered class, else a Will (a listed character whose class is not built yet
    // says so on standard error).
    TBPlayerObject* CreatePlayer(int32_t number, int32_t slot, const std::string& name = "player");
    // The battle menus a member opens from its controller (they do nothing until the menus exist).
    void OpenCommandMenu(TBPlayerObject& /*member*/) {}
    void OpenMagicMenu(TBPlayerObject& member);
    // Battle item `item` used by `user`, standing on `target`; none for a number that is no battle item.
    TBItemObject* UseItem(int32_t item, TBCharaObject& user, TBCharaObject* target);
    // Enemies of `number` made from now on share this kind's sprites, scripts and rules.
    void PreloadEnemy(int32_t number);
    TBEnemyBufferObject* FindPreloadedEnemy(int32_t number) const;
    void FreeEnemyCache();
    // Each enemy's name plate, drawn while the battle is paused.
    void DrawEnemyNamePlates();

    // ---- collision, once after every sub-step ----
    // Clashes of attacks, stops spreading over an actor's attacks, hits on fighters (one per fighter and
    // activation, repeated by the attack's repeats) and the attackers' technique gauge.
    void Collide();
    bool AttacksMeet(const TBscrAttack& a, const TBscrAttack& b) const;
    bool AttackMeetsHit(const TBscrAttack& a, const TBscrHit& h) const;
    bool CanClash(const TBscrAttack& a, const TBscrAttack& b) const;
    void Clash(TBscrAttack& a, TBscrAttack& b);
    // Every actor in the opaque list (opaque blending at full alpha) or the translucent one, each with a shadow
    // entry in the translucent list; both sorted by depth.
    void BuildDrawLists();

    int32_t Frame = 0;
    game::TBattleRequest Request;
    uint8_t Paused = 0;
    uint8_t SubMenuOpen = 0;
    uint8_t Escaping = 0;
    uint8_t PanelsShown = 0;
    // What takes the input and steps after the drawing (a battle menu, the result screen); none while the scene
    // itself has it.
    core::TManagementObject* Focus = nullptr;
    // Set while a battle event runs: the focus gets no input then.
    uint8_t EventRunning = 0;
    // The map scene's two message windows (borrowed, not owned) and the one that takes the input while a battle
    // event shows a message.
    rtl::Array1<game::TMessageWindow*, 1, 2> MessageWindows{};
    game::TMessageWindow* ActiveMessage = nullptr;
    TBQueuedItem QueuedItem;
    // Actors move only on frames divisible by it (3 for the slow motion of a final blow); 0 every frame.
    int32_t UpdateDivider = 0;
    // The screen's ground colour; a flash raises its alpha towards the target each frame it is asked for.
    core::TBlendColor BackgroundColour{1, 0, 0, 0, 0};
    int32_t BackgroundTargetAlpha = 0;
    int32_t BackgroundStep = 0;
    // The screen fade: kind 1 white, else black; alpha moves by step towards the target.
    uint8_t FadeRunning = 0;
    int32_t FadeKind = 0;
    int32_t FadeAlpha = 0, FadeTarget = 0, FadeStep = 0;
    core::TBlendColor FadeColour{1, 0, 0, 0, 0};
    std::unique_ptr<TBStageInfo> Stage;
    TBShake Shake;
    std::vector<TBNamedObject> Objects;
    // Every fighter of the battle (not owned: the fighters are actors of Objects).
    std::vector<TBCharaObject*> Fighters;
    // The fighters of the party slots and of the enemy slots (not owned).
    rtl::Array1<TBCharaObject*, 1, 4> Players;
    rtl::Array1<TBCharaObject*, 1, 32> Enemies;
    // One target selector per party slot, always present; set-up binds each to its slot's member.
    rtl::Array1<std::unique_ptr<TBSMSelectCharacter>, 1, 4> TargetSelectors;
    // The member of each character number (not owned), filled as members are made.
    rtl::Array1<TBPlayerObject*, 1, 12> MemberByCharacter{};
    rtl::Array1<TBattleMemberRecord, 1, 12> MemberRecords;
    // The volumes registered in the current sub-step (their actors own them).
    std::vector<TBscrAttack*> AttackVolumes;
    std::vector<TBscrHit*> HitVolumes;
    // The draw lists of the frame; their storage is kept from frame to frame.
    std::vector<TBDrawEntry> OpaqueList, TranslucentList;
    TBActionSet EffectSet;
    TBActionSet StatusObjectSet;
    // The floating numbers of damage and healing, in the order they were made.
    std::vector<std::unique_ptr<TDamageObject>> DamageNumbers;
    // Combo counters show the hurt fighter's remaining HP on their bar.
    uint8_t HpGaugeOnCombo = 0;
    // Set while the scene frees its actors.
    uint8_t TearingDown = 0;
    // The screen point the battle camera maps the stage onto.
    core::TPoint DrawOrigin{320, 240};
    // The battle is decided; frames since it was; 1 won, 2 lost.
    uint8_t Over = 0;
    int32_t OverFrames = 0;
    uint8_t Result = 0;
    // The battle is not won by defeating every enemy.
    uint8_t NoKillVictory = 0;
    // A won battle pays nothing; enemies drop nothing; nothing can be stolen.
    uint8_t NoRewards = 0, NoDrops = 0, StealingOff = 0;
    // The items dropped in this battle.
    core::TItemBoxObject Drops;
    // The enemies a boss takes off the stage by itself, counted by that boss: how many, the sum of their levels
    // and the highest. The rewards do not read them.
    int32_t DefeatedCount = 0, DefeatedLevelSum = 0, DefeatedTopLevel = 0;
    // The panels of the four party slots, always present; the result screen and its treasure window; the help
    // line of the battle's lists.
    rtl::Array1<std::unique_ptr<TBStatusWindow>, 1, 4> StatusWindows;
    std::unique_ptr<TBSMShowResult> ResultScreen;
    std::unique_ptr<TBTreasureWindow> TreasureWindow;
    std::unique_ptr<TBInfoWindow> InfoWindow;
    // The item and magic lists, made once and kept (cursor and page too) between openings.
    std::unique_ptr<TBItemList> ItemList;
    std::unique_ptr<TBMagicList> MagicList;
    // The benched members (alive, keeping their values, neither updated nor drawn), entries named "1".
    std::vector<TBNamedObject> Bench;
    // The spells (0..135) and sounds (0..255) this battle loads.
    std::bitset<136> MagicSet;
    game::TSoundSet SoundSet;
    uint8_t ItemsForbidden = 0, PartyChangeForbidden = 0, EnemyStatusAllowed = 0;
    std::string Captions[2];
    std::unique_ptr<platform::gfx::Texture> CaptionTextures[2];
    // The preloaded enemy kinds; lookups find the first of a number.
    std::vector<std::unique_ptr<TBEnemyBufferObject>> EnemyCache;
    // How far the last fighter's end got (80 before its target marker went, 81 after); nothing reads it.
    uint8_t ProgressMarker = 0;

private:
    // The result rows of the party slots and the treasure of the battle.
    void ShowExperienceRows();
    void ShowTreasure(int32_t money);
    void CloseGapsInParty();
    // The target selector of party slot `slot` and its member point at each other; a selector without a member
    // is switched off.
    void BindSelector(int32_t slot);
    void BenchTheWholeParty();
    void ApplyMapRules();
    void ForgetEffectSets();
    std::unique_ptr<TBattleScript> EffectScript, StatusObjectScript;
};

// The battle while it exists.
extern TBattleInfo* BattleInfo;

} // namespace battle

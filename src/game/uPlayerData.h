// The game's fixed data records filled from the start-up tables (items, spells, techniques) with their name
// textures, list drawing and battle effects, and the data of the twelve playable characters: levels and
// experience, growth, equipment, learned spells and techniques, battle settings and the blocks the battle
// starts from.
#pragma once

#include "core/uGeometry.h"
#include "core/uObject.h"
#include "platform/gfx/Texture.h"
#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"
#include "rtl/Object.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {
class TGraphicSet;
class TSurfaceBox;
} // namespace render
namespace platform::text {
class Font;
}

namespace game {

class TDataTables;

// Sound numbers 0..255 a battle script plays.
using TSoundSet = std::bitset<256>;

// The command lists and action rules a battle script fills; the battle engine defines what they hold.
class TActionScript {
public:
    virtual ~TActionScript() = default;
};

// Reads the battle script `path` (DataDir + relative name) into `set`'s frames and a script object, adding the
// script's sounds to `sounds` when it is given. The battle engine installs it; until then LoadEffect reads
// only the frame section of the script.
using TActionScriptLoader = std::unique_ptr<TActionScript> (*)(const std::string& path, render::TGraphicSet& set,
                                                               TSoundSet* sounds);
void SetActionScriptLoader(TActionScriptLoader loader);
// The loader installed now, or none.
TActionScriptLoader ActionScriptLoader();

// Clears `texture` (made at width x height when there is none) to transparent and writes `text` at (x, 0) in
// `font`; without the main form's text writer (tools, some tests) it stays blank.
void RenderTextTexture(std::unique_ptr<platform::gfx::Texture>& texture, int32_t width, int32_t height,
                       platform::text::Font* font, int32_t x, const std::string& text);

// Kind 1 usable in battle, 2 casts a magic, 10..13 equipment; any other a plain item.
class TItemDataObject : public rtl::TObject {
public:
    TItemDataObject() = default;
    TItemDataObject(const TItemDataObject&) = delete;
    TItemDataObject& operator=(const TItemDataObject&) = delete;

    // 256 x 16, the name in Font16 after room for the 16-pixel icon.
    void CreateNameTexture();
    void RedrawNameTexture();
    // The name label, then the item's icon over its left end.
    void DrawNameWithIcon(int32_t x, int32_t y, const core::TBlendColor& textColour,
                          const core::TBlendColor& outlineColour) const;
    // The item's icon in the shared pictures, or null.
    platform::gfx::Texture* IconTexture() const;

    int32_t Id = 0;
    std::string Name; // at most 24 bytes
    std::string Text; // at most 80 bytes
    int32_t Kind = 0;
    // 1 field and battle, 2 field only, 3 battle only, other values nowhere.
    int32_t UseScope = 0;
    // 1: the battle item list lets the player choose the target member.
    int32_t TargetMode = 0;
    // 2: acts on all members of the chosen side.
    int32_t TargetAll = 0;
    int32_t Price = 0;
    rtl::Array1<bool, 1, 12> EquipAllowed;
    // Entry of the icon list ("item-" and the number).
    int32_t Icon = 0;
    std::unique_ptr<platform::gfx::Texture> NameTexture;
};

class TUseItemDataObject : public TItemDataObject {
public:
    // The battle effect of item n: sprite set and script "battle\item\item<n>". The sets belong to the
    // surface box, which drops them at every battle start and end.
    void LoadEffect(int32_t n);
    void LoadEffect(int32_t n, render::TSurfaceBox& box);

    render::TGraphicSet* SpriteSet = nullptr;
    std::unique_ptr<TActionScript> Script;
};

class TMagicItemDataObject : public TItemDataObject {
public:
    int32_t MagicId = 0;
};

class TEquipItemDataObject : public TItemDataObject {
public:
    // Only Params[1..6] come from the table.
    core::TVitalBlock Bonus;
    core::TStatBlock StatBonus;
    rtl::Array1<int32_t, 1, 6> Attributes;
    rtl::Array1<int32_t, 1, 16> Ailments;
    // 0: the element values add to the wearer's element bonuses; other values: they do not.
    uint8_t AttributeMode = 0;
    // 0: the ailment values add to the wearer's resistances; 1 or 2 on a weapon: the first seven add to the
    // ailment power of its attacks instead.
    uint8_t AilmentMode = 0;
};

class TMagicDataObject : public rtl::TObject {
public:
    TMagicDataObject() = default;
    TMagicDataObject(const TMagicDataObject&) = delete;
    TMagicDataObject& operator=(const TMagicDataObject&) = delete;

    void CreateNameTexture();
    void RedrawNameTexture();
    // As for items, with the spell icons (icon list entry Icon + 30).
    void DrawNameWithIcon(int32_t x, int32_t y, const core::TBlendColor& textColour,
                          const core::TBlendColor& outlineColour) const;
    // That icon's picture in the shared pictures, or null.
    platform::gfx::Texture* IconTexture() const;
    // The battle effect of spell n: sprite set and script "battle\magic\magic<n>", with the script's sounds.
    void LoadEffect(int32_t n);
    void LoadEffect(int32_t n, render::TSurfaceBox& box);

    int32_t Id = 0;
    std::string Name;                           // at most 24 bytes
    std::string ShortName;                      // at most 24 bytes
    std::string Text;                           // at most 64 bytes
    rtl::Array1<std::string, 1, 4> Description; // at most 40 bytes each
    // The number of the last line started, 1..5: a description that fills all four lines gives 5, so every
    // reader of Description stops at line 4.
    uint8_t DescriptionLines = 0;
    int32_t MPCost = 0;
    // 2: the caster picks an ally; 1 and 3 offensive.
    int32_t TargetKind = 0;
    int32_t TargetMode = 0;
    int32_t TargetFlag = 0;
    int32_t Icon = 0;
    // The mark picture of the camp menu's magic detail window.
    uint8_t Mark = 0;
    int32_t BasePower = 0;
    float PowerFactor = 0;
    int32_t ChantTime = 0;
    std::string Caption; // at most 32 bytes
    // Relative to the caster: where behaviour rules consider a target reachable.
    core::TCubeShape Reach;
    std::unique_ptr<platform::gfx::Texture> NameTexture;
    render::TGraphicSet* SpriteSet = nullptr;
    std::unique_ptr<TActionScript> Script;
    TSoundSet Sounds;

    // The attribute (1..3) the magic detail window shows: the table's target kind.
    int32_t Attribute() const { return TargetKind; }
};

class TSkillDataObject : public rtl::TObject {
public:
    static constexpr int32_t FirstSetAction = 200;
    static constexpr int32_t LastSetAction = 455;

    TSkillDataObject() = default;
    TSkillDataObject(const TSkillDataObject&) = delete;
    TSkillDataObject& operator=(const TSkillDataObject&) = delete;

    // 256 x 16, the name in Font16 from the left edge (techniques have no icon).
    void CreateNameTexture();
    void RedrawNameTexture();
    void DrawName(int32_t x, int32_t y, const core::TBlendColor& textColour,
                  const core::TBlendColor& outlineColour) const;

    int32_t Id = 0;
    std::string Name;                           // at most 24 bytes
    std::string ShortName;                      // at most 24 bytes
    std::string Text;                           // at most 64 bytes
    rtl::Array1<std::string, 1, 4> Description; // at most 40 bytes each
    uint8_t DescriptionLines = 0;
    std::string Label; // at most 16 bytes
    // Technique-gauge cost in percent.
    int32_t SPCost = 0;
    // The battle action the skill starts.
    int32_t Action = 0;
    // Bit n: the skill enables action 200 + n for its owner.
    std::bitset<256> ActionSet;
    // The table's second value after the cost: the kind (1..3) the skill detail and training screens show.
    int32_t Kind = 0;
    std::unique_ptr<platform::gfx::Texture> NameTexture;

    bool EnablesAction(int32_t action) const {
        return action >= FirstSetAction && action <= LastSetAction && ActionSet[action - FirstSetAction];
    }
};

// A character's behaviour settings for battle, copied whole into its battle character and brain (32 bytes).
struct TBattleSettings {
    uint8_t Reserved0 = 1;
    uint8_t Reserved1 = 1;
    uint8_t AttackTarget = 1;  // 1..5: whom the member attacks
    uint8_t MagicUse = 3;      // 1..5: how readily it casts attack spells (1 never)
    uint8_t ItemUse = 2;       // 1..2: whether it uses items
    uint8_t Distance = 1;      // 1..3: preferred distance to its target
    uint8_t HealThreshold = 3; // 1..5: when it heals (5 never)
    rtl::Array1<uint8_t, 1, 4> SkillShortcuts;
    rtl::Array1<uint8_t, 1, 4> MagicShortcuts;
    uint8_t SkillUse = 3; // 1..3: how it uses techniques (1 never)
    uint8_t Spare[16] = {};
    bool operator==(const TBattleSettings& other) const;

    static constexpr size_t FileSize = 32;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TBattleSettings) == TBattleSettings::FileSize);

struct TMagicSlot {
    uint8_t MagicId = 0; // 0: empty
    // Behaviour rules may cast it.
    bool CpuAllowed = false;
    bool operator==(const TMagicSlot&) const = default;
};

struct TSkillSlot {
    uint8_t SkillId = 0; // 0: empty
    bool Enabled = false;
    bool CpuAllowed = false;
    bool operator==(const TSkillSlot&) const = default;
};

// The learning points a companion of each character gains per battle.
extern const rtl::Array1<core::TVitalBlock, 1, 12> GrowthTable;

// One playable character. HP, MP, their maxima and parameters 1..6 are kept in tenths.
class TPlayerDataObject : public rtl::TObject {
public:
    static constexpr int32_t MaxLevel = 99;
    static constexpr int32_t MagicSlotCount = 64;
    static constexpr int32_t SkillSlotCount = 8;
    static constexpr size_t SaveRecordSize = 256;

    // `tables` gives the items, spells, techniques and experience table the character's numbers refer to.
    explicit TPlayerDataObject(const TDataTables* tables = nullptr);
    TPlayerDataObject(const TPlayerDataObject&) = delete;
    TPlayerDataObject& operator=(const TPlayerDataObject&) = delete;

    // What the battle character starts from: HP, MP, maxima and parameters in whole points with equipment.
    void CalcBattleStatus(core::TVitalBlock& r);
    // The battle values without equipment bonuses; also resets the element and ailment bonuses.
    void MakeBattleParams(core::TStatBlock& r);
    // The battle values with equipment, and the equipment's element and ailment bonuses.
    void CalcEquipStatus(core::TStatBlock& r);
    int32_t MaxHP() const;
    int32_t MaxMP() const;
    void AddHP(int32_t delta);
    void AddMP(int32_t delta);
    // Returns the number of levels gained.
    int32_t AddExperience(uint32_t n);
    void LevelUp();
    // After a won battle, once for each other active member `companion`.
    void AddGrowthBonus(int32_t companion);
    // The first slot 1..64 holding the spell, 0 when none.
    int32_t FindMagic(int32_t magicId) const;
    bool SetMagic(int32_t magicId, bool learn);
    bool SetSkill(int32_t skillId, bool on);
    void SortMagicByName();
    void SortMagicByTable();
    void SortSkillsByName();
    void SortSkillsByKind();
    // Slots in the order of the listed numbers; spells or techniques the list lacks are dropped.
    void ReorderMagic(const std::vector<int32_t>& magicIds);
    void ReorderSkills(const std::vector<int32_t>& skillIds);
    // A new game: the technique gauge, equipment, spells, shortcuts and technique numbers cleared.
    void ClearForNewGame();

    // NameTexture 128 x 16 in Font16, NameTextureLarge 128 x 32 in Font18.
    void CreateNameTextures();
    void RedrawNameTextures();

    // The two save records (256 bytes each): growth and settings in the first; equipment, spells and
    // techniques in the second. Numbers outside the tables read as empty slots, a level outside 1..99 as the
    // nearest of them.
    void WriteFirstRecord(rtl::TRecordWriter& w) const;
    void WriteSecondRecord(rtl::TRecordWriter& w) const;
    void ReadFirstRecord(rtl::TRecordReader& r);
    void ReadSecondRecord(rtl::TRecordReader& r);

    const TDataTables* Tables = nullptr;
    int32_t CharacterNo = 0;
    std::string Name;       // at most 16 bytes
    std::string SecondName; // at most 32 bytes
    std::unique_ptr<platform::gfx::Texture> NameTexture;
    std::unique_ptr<platform::gfx::Texture> NameTextureLarge;
    uint8_t Level = 0;
    uint32_t Experience = 0;
    int32_t HP = 0, MP = 0;
    int32_t MaxHPBase = 0, MaxMPBase = 0;
    // The technique gauge at the end of the last battle.
    int16_t LastBattleSP = 0;
    // Params[0]: how many techniques may be switched on; Params[1..6] in tenths.
    int16_t Params[7] = {};
    // Per level: MaxHP, MaxMP and Params[0..6]; its HP, MP and SP places are spare.
    core::TVitalBlock Growth;
    // Learning points gathered from companions; each full 100 becomes one point.
    core::TVitalBlock GrowthAccumulator;
    // Extra MaxHP per level, times the level reached minus 1.
    uint16_t HpGrowthSlope = 0;
    // Accuracy, evasion, critical and their magic counterparts in tenths, and the ExtraValue.
    core::TStatBlock BaseStats;
    core::TStatBlock StatGrowth;
    // The magic attack that weapon 247 turns into attack.
    int16_t MovedMagicAttack = 0;
    // Derived from the equipment, each -100..100.
    rtl::Array1<int32_t, 1, 6> AttributeBonus;
    rtl::Array1<int32_t, 1, 16> ResistBonus;
    int32_t BattlesFought = 0, EnemiesDefeated = 0;
    rtl::Array1<uint16_t, 1, 4> Equipment; // item numbers, 0 = empty
    rtl::Array1<TMagicSlot, 1, MagicSlotCount> Magic;
    rtl::Array1<TSkillSlot, 1, SkillSlotCount> Skills;
    // Kept in the save file, read by nothing else.
    rtl::Array1<uint8_t, 1, 6> Reserved;
    TBattleSettings BattleSettings;

private:
    core::TVitalBlock ApplyEquipSpecial(const core::TVitalBlock& base, const core::TVitalBlock& current,
                                        const TEquipItemDataObject& item) const;
    // Items[n] when it is equipment, else nullptr.
    const TEquipItemDataObject* EquipItem(int32_t itemId) const;
};

} // namespace game

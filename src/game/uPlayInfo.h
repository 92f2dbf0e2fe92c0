// The root game object: the current scene and every scene object, the start-up tables, the characters, the party
// and its presets, money, items, switches and variables, the options, play time and statistics, and the request
// flags through which scenes ask for a battle, its end, a map change or the title. Its Step runs one frame.
#pragma once

#include "audio/uMusic.h"
#include "core/uObject.h"
#include "game/uBattleRequest.h"
#include "game/uDataTables.h"
#include "game/uTitleInfo.h"
#include "game/uTransInfo.h"
#include "input/uInput.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"

#include <cstdint>
#include <memory>

namespace battle {
class TBattleInfo;
}
namespace field {
class TMapInfo;
}
namespace menu {
class TStatusInfo;
class TShopInfo;
class TTrainingInfo;
class TPartyInfo;
} // namespace menu

namespace game {

class TLocationWindow;

// The options and the controllers' settings, stored as they stand in the save files (107 bytes).
struct TOptions {
    uint8_t FrameSkip = 1; // 1..6: 1 draws every frame, n skips per the frame-skip rule
    uint8_t ShowSilhouettes = 1;
    uint8_t DashMode = 1;
    uint8_t NamePlatePosition = 1;
    uint8_t Spare4 = 1;
    uint8_t SaveConfirm = 1;
    uint8_t ShowControlGuide = 1;
    uint8_t ShowFrameRate = 1;
    uint8_t Difficulty = 2;
    uint8_t EscapeGuard = 2;
    uint8_t DamageDisplay = 1;
    uint8_t MusicVolume = 8;
    uint8_t SoundVolume = 8;
    uint8_t WalkAvoidance = 3;
    uint8_t MagicDoubleTap = 1;
    uint8_t SkipLoadTab = 2;
    uint8_t EquipCompareMode = 1;
    uint8_t EquipParamView = 1;
    uint8_t WorldMapBlur = 3;
    uint8_t MinimapSize = 4;
    uint8_t MagicAutoTarget = 1;
    uint8_t Spare[26] = {};
    rtl::Array1<input::TControlSettings, 1, 4> Controllers;

    static constexpr size_t FileSize = 107;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
    // Option bytes outside their ranges (from a damaged file) take their defaults.
    void Sanitize();
};
static_assert(sizeof(TOptions) == TOptions::FileSize);

struct TPlayStatistics {
    int32_t BattleCount = 0, EscapeCount = 0, MaxComboCount = 0, MaxComboDamage = 0, MaxDamage = 0, DefeatCount = 0;
    bool operator==(const TPlayStatistics&) const = default;

    static constexpr size_t FileSize = 24;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TPlayStatistics) == TPlayStatistics::FileSize);

struct TPartyState {
    rtl::Array1<uint8_t, 1, 12> Joined;
    rtl::Array1<uint8_t, 1, 12> Order;
    rtl::Array1<uint8_t, 1, 4> Active;
    rtl::Array1<uint8_t, 1, 4> Reserve;
    // 1 a controller, 2 the behaviour rules.
    rtl::Array1<uint8_t, 1, 4> Control;
    uint8_t MemberCount = 0;
};
static_assert(sizeof(TPartyState) == 37);

struct TPartyPreset {
    int16_t MapNumber = 0;
    int32_t X = 0, Y = 0;
    uint8_t Layer = 0;
    uint8_t Spare = 0;
    rtl::Array1<int16_t, 1, 12> Members;
    int16_t MemberCount = 0;
    int16_t ActiveCount = 0;

    static constexpr size_t FileSize = 40;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};

struct TPlayTime {
    uint16_t Hours = 0;
    uint8_t Minutes = 0, Seconds = 0;
    bool operator==(const TPlayTime&) const = default;
};

class TPlayInfo : public core::TManagementObject, public TDataTables {
public:
    TPlayInfo();
    ~TPlayInfo() override;

    void Step() override;
    void Update() override {}
    void Draw() override {}

    bool IsDrawFrame() const;
    void DrawFrameRate();
    void TickPlayTime();
    void AddMoney(int32_t delta);
    void RequestBattle(const TBattleRequest& request);
    void NewGame();
    void OpenLoad();
    void OpenConfig();
    void ChangeMap(int32_t n);
    void StartBattle();
    void EndBattle();
    void ReturnToTitle();
    void ResetNewGameData();
    void ResetKeepingGrowth();
    void ClearStatistics();
    void ApplyPartyPreset(int32_t n);
    // Character 1 alone, in active slot 1; the reserve and the control settings stay.
    void PartyOfCharacterOne();
    int32_t CountEquippedInParty(int32_t item) const;
    bool IsActiveMember(int32_t chara) const;
    void CreateNameTextures();
    // After a restart of the device: the names of the characters, items, spells and skills and the option list's
    // texts rendered again.
    void RedrawNameTextures();
    // A new title as the current scene with its cursor on `cursor` (the camp screens' way back to the title).
    void ShowTitle(int32_t cursor);

    std::unique_ptr<render::TSurfaceBox> SurfaceBox;
    std::unique_ptr<field::TMapInfo> Map;
    std::unique_ptr<battle::TBattleInfo> Battle;
    std::unique_ptr<menu::TStatusInfo> StatusInfo;
    std::unique_ptr<menu::TShopInfo> Shop;
    std::unique_ptr<menu::TTrainingInfo> Training;
    std::unique_ptr<audio::TMusicInfo> Music;
    std::unique_ptr<TTitleInfo> Title;
    std::unique_ptr<TTransInfo> Transition;
    std::unique_ptr<menu::TPartyInfo> PartyScreen;
    // The place-name window all maps share.
    std::unique_ptr<TLocationWindow> LocationWindow;
    int32_t FrameCount = 0;
    TPlayTime PlayTime;
    TPlayStatistics Statistics;
    TPartyState Party;
    int32_t Money = 0;
    core::TItemBoxObject ItemBox;
    TBattleRequest BattleRequest;
    int32_t ShipX = 0, ShipY = 0;
    uint8_t ShipFacing = 2;
    uint8_t ShuttingDown = 0;
    uint8_t BattleStartRequest = 0;
    uint8_t BattleEndRequest = 0;
    uint8_t LastBattleResult = 0;
    uint8_t MapChangeRequest = 0;
    int32_t MapChangeTarget = 0;
    uint8_t CurrentPartyPreset = 0;
    rtl::Array1<TPartyPreset, 1, 3> PartyPresets;
    uint8_t ReturnToTitleRequest = 0;
    // Switch 0 is the pause switch.
    rtl::Array1<uint8_t, 0, 1024> Switches;
    rtl::Array1<int16_t, 1, 128> Variables;
    int32_t InnPrice = 0;
    TOptions Options;

    static constexpr int32_t MaxMoney = 99999999;

private:
    void StartCoverTransition(std::function<void()> completion);
};

extern TPlayInfo* PlayInfo;

// The encounter countdown a map change leaves: the new map's countdown scaled by the fraction of the old one
// still to run plus a tenth, at most the full countdown.
int32_t CarriedEncounterCountdown(int32_t oldCountdown, int32_t oldMax, int32_t newCountdown);

} // namespace game

// The root game object: holds the game state and the current scene and runs the frame step.
// So far it holds what the main form drives (the frame step, the frame-skip rule, play time, the return to
// the title); the rest of the game state joins it with the scenes that need it.
#pragma once

#include "audio/uMusic.h"
#include "core/uObject.h"
#include "input/uInput.h"
#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"

#include <cstdint>
#include <memory>

namespace game {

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
};
static_assert(sizeof(TOptions) == TOptions::FileSize);

class TPlayInfo : public rtl::TObject {
public:
    TPlayInfo();
    ~TPlayInfo() override;

    void Step();
    bool IsDrawFrame() const;
    void TickPlayTime();
    // Frees the current title and makes a new one the current scene.
    void ReturnToTitle();

    core::TManagementObject* ActiveChild = nullptr;
    std::unique_ptr<core::TManagementObject> Title;
    std::unique_ptr<audio::TMusicInfo> Music;
    rtl::Array1<uint8_t, 0, 1024> Switches;
    TOptions Options;
    uint32_t FrameCount = 0;
    uint8_t ShuttingDown = 0;
    uint8_t ReturnToTitleRequest = 0;
    int32_t PlayHours = 0, PlayMinutes = 0, PlaySeconds = 0;
};

extern TPlayInfo* PlayInfo;

} // namespace game

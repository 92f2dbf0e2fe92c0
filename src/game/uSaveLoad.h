// The twenty save slots "save\save<N>.dat" and the system file "save\savesys.dat": files of 256-byte records,
// written whole to a temporary file and renamed over the old one, and read back only when every record is sound.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace game {

struct TOptions;

constexpr int32_t SaveSlotCount = 20;
constexpr size_t SaveRecordSize = 256;

// The short summary of a slot that the save and load lists and the title show.
struct TSaveSlotInfo {
    uint8_t Members[4] = {}; // the active characters, empty slots squeezed out
    uint8_t LeaderLevel = 0;
    uint16_t Hours = 0;
    uint8_t Minutes = 0, Seconds = 0;
    int32_t Money = 0;
    std::string MapName; // at most 48 bytes
    std::string Version; // at most 8 bytes
};

// The slot's file name below ExeDir.
std::string SaveSlotPath(int32_t slot);
std::string SystemFilePath();

// True when the slot and the system file were written. A save folder that cannot be made is reported and
// nothing is written; a failed write leaves the old slot as it was.
bool SaveGame(int32_t slot);
// False when the slot's file does not exist or is damaged (then nothing of the game has changed).
bool LoadGame(int32_t slot);
bool LoadGameLegacy(int32_t slot);
// False when the slot's file does not exist or its summary cannot be read.
bool ReadSaveSummary(int32_t slot, TSaveSlotInfo& info);
bool ReadSaveSummaryLegacy(int32_t slot, TSaveSlotInfo& info);
// The version text of record 0; "" when the file does not exist.
std::string ReadSaveVersion(int32_t slot);
bool IsCurrentSaveVersion(const std::string& text);

// Why LoadGame would refuse a slot file holding `bytes` (the damaged record), or nothing when every record is
// sound. Reads the bytes as LoadGame does and changes nothing of the game.
std::optional<std::string> SaveSlotDamage(std::span<const uint8_t> bytes);

// Controller `controller` (1..4; another does nothing), or every one, takes its key assignment from `options`.
void ApplyMapping(const TOptions& options, int32_t controller);
void ApplyMapping(const TOptions& options);

bool SaveSystemFile();
// Options and key assignments; false when the file does not exist. Damaged values take their defaults.
bool LoadSystemFile();
// The options a system file holding `bytes` gives, as LoadSystemFile reads them.
TOptions SystemFileOptions(std::span<const uint8_t> bytes);

} // namespace game

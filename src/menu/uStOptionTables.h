// The option list's tables: the 21 options with the byte of TOptions each edits, its choices and help lines, the
// control each has, and the three foldable groups with the order of their options.
#pragma once

#include "game/uPlayInfo.h"
#include "menu/uStChoiceRows.h"

#include <array>
#include <cstdint>

namespace menu {

inline constexpr int32_t OptionCount = 21;
inline constexpr int32_t OptionGroupCount = 3;
// The options with a control of their own kind: the two volume sliders, the key assignment and the difficulty.
inline constexpr int32_t MusicVolumeOption = 1, KeyAssignmentOption = 8, SoundVolumeOption = 10, DifficultyOption = 11;
// A slider's stops 1..11, shown as 0..10.
inline constexpr int32_t VolumeStops = 11;

using TOptionRow = TChoiceRow<game::TOptions>;
// Option 1..21 (another throws std::out_of_range); its Field is null for the key assignment.
const TOptionRow& OptionRow(int32_t option);

enum class TOptionControl { Pulldown, Slider, KeyAssignment };
TOptionControl ControlOfOption(int32_t option);

struct TOptionGroup {
    const char* Name = ""; // UTF-8
    // The heading is white for every controller, not only for controller 1.
    bool AnyController = false;
    int32_t Count = 0;
    std::array<int32_t, 8> Options{};
};
// Group 1..3 (another throws std::out_of_range).
const TOptionGroup& OptionGroup(int32_t group);

} // namespace menu

/*
 * Writes the three party presets of the current play state to a state writer under the key
 * prefixes "preset.1." to "preset.3.", and adds nothing while there is no play state.
 */
#include "field/uFieldState.h"
#include "game/uPlayInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace field {

void WritePresetState(core::TStateWriter& out) {
    const game::TPlayInfo* play = game::PlayInfo;
    if (!play) return;
    for (int32_t k = 1; k <= 3; ++k) {
        const game::TPartyPreset& preset = play->PartyPresets[k];
        const std::string key = "preset." + std::to_string(k) + ".";
        out.Add(key + "map", preset.MapNumber);
        out.Add(key + "x", preset.X);
        out.Add(key + "y", preset.Y);
        out.Add(key + "layer", preset.Layer);
        std::vector<int32_t> members;
        // The clamp keeps the index within 1..12 whatever count is stored; the unclamped count
        // still goes out as "count".
        for (int32_t i = 1; i <= std::clamp<int32_t>(preset.MemberCount, 0, 12); ++i)
            members.push_back(preset.Members[i]);
        out.AddList(key + "members", members);
        out.Add(key + "count", preset.MemberCount);
        out.Add(key + "active", preset.ActiveCount);
    }
}

} // namespace field

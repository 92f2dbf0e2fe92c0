#include "field/uFieldState.h"

#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"

namespace field {

void WriteMapState(core::TStateWriter& out) {
    const TMapInfo* map = game::PlayInfo ? game::PlayInfo->Map.get() : nullptr;
    if (!map) return;
    out.Add("map.width", map->Width);
    out.Add("map.height", map->Height);
    out.Add("map.layers", map->LayerCount);
    out.Add("map.chipset", map->ChipSetNumber);
    out.Add("map.wrap", map->Wrap);
    out.Add("map.music", map->MapMusic);
    out.Add("map.background", map->BackgroundNumber);
    out.Add("map.stage", map->MapStage);
    const core::TBlendColor& t = map->Tint;
    out.AddList("map.tint", std::initializer_list<int32_t>{t.Mode, t.A, t.R, t.G, t.B});
    out.Add("map.encounter.min", map->EncounterMin);
    out.Add("map.encounter.max", map->EncounterMax);
    out.Add("map.encounter.count", map->EncounterCount);
    out.Add("map.chips", map->ChipBox.ChipCount());
}

} // namespace field

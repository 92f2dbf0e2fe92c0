// The block room: the running event is a block the player pushes one cell, after lining up with it, unless a
// wall or another actor holds the cell beyond; and the check of the blocks' arrangement.
#include "field/uEvtProgramGroups.h"

#include "core/uGeometry.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"

#include <cmath>
#include <cstdlib>

namespace field {

namespace {

constexpr int32_t BlockGraphic = 623;
constexpr uint16_t PushFrames = 16;

// A wall of layer 1's upper plane, the edge of the map or any actor but the two stands in the cell.
bool CellTaken(const TMapInfo& map, int32_t x, int32_t y, const TCharaObject& player, const TCharaObject& block) {
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height || map.LayerCount < 1 || !map.Layers[1]) return true;
    if (map.Layers[1]->Upper.At(x, y) != 0) return true;
    for (const auto& actor : map.Actors)
        if (actor.get() != &player && actor.get() != &block && CellOf(actor->Position.X) == x &&
            CellOf(actor->Position.Y) == y)
            return true;
    return false;
}

} // namespace

bool ProgramPushBlock() {
    TMapInfo* map = CurrentMap;
    if (!map || !map->Player || map->RunningEvent < 1 || map->RunningEvent > 256) return true;
    TEventObject* block = map->Events[map->RunningEvent];
    if (!block) return true;
    TCharaObject& player = *map->Player;
    const int32_t angle =
        int32_t(core::AngleBetween(player.Position.X, player.Position.Y, block->Position.X, block->Position.Y));
    const int32_t cx = CellOf(block->Position.X), cy = CellOf(block->Position.Y);
    const int32_t offX = int32_t(std::nearbyint(block->Position.X - player.Position.X));
    const int32_t offY = int32_t(std::nearbyint(block->Position.Y - player.Position.Y));
    uint8_t direction;
    int32_t tx = cx, ty = cy, offset;
    if (angle < 46 || angle >= 316) {
        direction = 6, tx = cx + 1, offset = offY;
    } else if (angle < 136) {
        direction = 8, ty = cy - 1, offset = offX;
    } else if (angle < 226) {
        direction = 4, tx = cx - 1, offset = offY;
    } else {
        direction = 2, ty = cy + 1, offset = offX;
    }
    if (CellTaken(*map, tx, ty, player, *block)) return true;
    const bool vertical = direction == 8 || direction == 2;
    if (std::abs(offset) > 3) {
        const uint8_t lineUp = vertical ? (offset < 0 ? 4 : 6) : (offset < 0 ? 8 : 2);
        player.WalkQueue.push_back(std::make_unique<TWalkStep>(&player, lineUp, uint16_t(std::abs(offset) / 2)));
        player.Speed = 2.0f;
        map->InputBlocked = true;
        return false;
    }
    player.WalkQueue.clear();
    map->InputBlocked = false;
    block->WalkQueue.push_back(std::make_unique<TWalkStep>(block, direction, PushFrames));
    block->ScriptedWalk = true;
    player.Speed = block->Speed;
    player.WalkQueue.push_back(std::make_unique<TWalkStep>(&player, direction, PushFrames));
    return true;
}

bool ProgramCheckBlocks() {
    TMapInfo* map = CurrentMap;
    game::TPlayInfo* play = game::PlayInfo;
    if (!map || !play) return true;
    // Nine blocks of action k on the k-th square of three by three cells, the squares side by side.
    int32_t counts[4] = {};
    for (const TEventObject* e : map->Events) {
        if (!e || e->Graphic != BlockGraphic || e->Action < 1 || e->Action > 3) continue;
        const int32_t x = CellOf(e->Position.X), y = CellOf(e->Position.Y);
        const int32_t left = 5 + 3 * (int32_t(e->Action) - 1);
        if (x >= left && x <= left + 2 && y >= 9 && y <= 11) counts[e->Action] += 1;
    }
    if (counts[1] != 9 || counts[2] != 9 || counts[3] != 9) return true;
    if (map->MapId == 76) play->Switches[102] = 1;
    if (map->MapId == 205) play->Switches[270] = 1;
    return true;
}

} // namespace field

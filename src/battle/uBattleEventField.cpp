// The battle event commands that act on the map scene kept under the battle: its actors, its view and its move
// limit. The map is not stepped during the battle; what they change takes effect when it runs again.
#include "battle/uBattleEventScript.h"

#include "field/uAct.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"

#include <algorithm>

namespace battle {

namespace {

field::TMapInfo* FieldScene() {
    return game::PlayInfo ? game::PlayInfo->Map.get() : nullptr;
}

// Actor 0 is the map's player, n > 0 event n; none for any other number.
field::TCharaObject* FieldActor(int32_t n) {
    field::TMapInfo* map = FieldScene();
    if (!map) return nullptr;
    if (n == 0) return map->Player;
    return map->ActorOfNumber(n, field::TMapInfo::TActorNumbering{.EventsOnly = true});
}

bool IsFacing(int32_t facing) {
    return facing >= 1 && facing <= 9 && facing != 5;
}

} // namespace

bool TBevtTeleport::Execute(TBEventSourceManager&) {
    field::TCharaObject* actor = FieldActor(Object);
    if (!actor) return true;
    actor->Position.X = float(X);
    actor->Position.Y = float(Y);
    actor->Layer = Layer;
    if (IsFacing(Facing)) actor->Direction = Facing;
    field::TMapInfo* map = FieldScene();
    if (map->FollowPlayer) map->ScrollView();
    return true;
}

bool TBevtWalkSpeed::Execute(TBEventSourceManager&) {
    if (field::TCharaObject* actor = FieldActor(Object)) actor->Speed = float(Speed) / 10.0f;
    return true;
}

bool TBevtMoveView::Execute(TBEventSourceManager&) {
    // In battle a move of no frames or fewer puts the view at its target at once.
    if (field::TMapInfo* map = FieldScene()) map->MoveView(Mode, X, Y, Mode == 1 ? std::max(Frames, 0) : Frames);
    return true;
}

bool TBevtSetConflict::Execute(TBEventSourceManager&) {
    if (field::TCharaObject* actor = FieldActor(Object)) actor->PassThrough = Blocking ? 0 : 1;
    return true;
}

bool TBevtMoveLimit::Execute(TBEventSourceManager&) {
    // The field's move limit is its input lock.
    if (field::TMapInfo* map = FieldScene()) map->InputBlocked = Limited != 0;
    return true;
}

} // namespace battle

// The commands that change how field actors look and move, show or hide the followers, and move the view. All
// complete at once: walking orders are queued on the actor and carried out frame by frame afterwards.
#include "field/uEventCommands.h"
#include "field/uMapInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

namespace {

TCharaObject* Actor(int32_t n, const TMapInfo::TActorNumbering& how = {}) {
    return CurrentMap ? CurrentMap->ActorOfNumber(n, how) : nullptr;
}

// An event's page movement pauses while its script's walk orders run.
void SetScriptedWalk(TCharaObject& actor, bool on) {
    if (auto* e = dynamic_cast<TEventObject*>(&actor)) e->ScriptedWalk = on;
}

float TenthsToSpeed(int32_t tenths) {
    return float(tenths) / 10.0f;
}

} // namespace

bool TevtRunScript::Execute(TEventSourceManager&) {
    // -1 is the running event, -n below it follower n.
    TCharaObject* a = Actor(Object, {.MinusOneRunningEvent = true});
    if (!a) return true;
    if (Action >= 0) {
        a->Visible = true;
        a->KeepAction = true;
        a->SetAction(uint32_t(Action), 0);
    } else if (Action == -1) {
        a->FadeMode = 1;
        a->FadeCounter = 0;
    } else if (Action == -2) {
        a->Visible = true;
        a->FadeMode = 2;
        a->FadeCounter = 0;
    }
    return true;
}

bool TevtChangeChara::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) a->SetGraphic(Graphic);
    return true;
}

bool TevtDispChara::Execute(TEventSourceManager&) {
    TCharaObject* f = Actor(Follower, {.FollowersOnly = true});
    TCharaObject* p = CurrentMap ? CurrentMap->Player : nullptr;
    if (!f || !p) return true;
    if (Show) {
        // A follower wears its character's graphic.
        f->SetGraphic(Follower);
        f->Visible = true;
        f->Position = p->Position;
        f->VanishAtChaseEnd = false;
        f->Layer = p->Layer;
        const float x = p->Position.X + float(Dx), y = p->Position.Y + float(Dy);
        if (Speed == 0) {
            f->Position.X = x;
            f->Position.Y = y;
        } else if (Dx != 0 || Dy != 0) {
            f->WalkQueue.push_back(
                std::make_unique<TWalkDest>(f, int32_t(rtl::Round(double(x))), int32_t(rtl::Round(double(y)))));
            f->WalkQueue.push_back(std::make_unique<TWalkStep>(f, uint8_t(p->Direction), uint16_t(0)));
        }
    } else if (Speed == 0) {
        f->VanishAtChaseEnd = false;
        f->Visible = false;
    } else {
        // Back to the player, vanishing there.
        f->VanishAtChaseEnd = true;
        f->WalkQueue.push_back(std::make_unique<TWalkChase>(f, p));
    }
    f->Speed = TenthsToSpeed(Speed);
    f->PassThrough = 1;
    return true;
}

bool TevtWalking::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) {
        a->WalkQueue.push_back(std::make_unique<TWalkStep>(a, uint8_t(Direction), uint16_t(Frames)));
        SetScriptedWalk(*a, true);
    }
    return true;
}

bool TevtWalkingDest::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) {
        a->WalkQueue.push_back(std::make_unique<TWalkDest>(a, X, Y));
        SetScriptedWalk(*a, true);
    }
    return true;
}

bool TevtWalkSpeed::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) a->Speed = TenthsToSpeed(Speed);
    return true;
}

bool TevtMoveView::Execute(TEventSourceManager&) {
    if (TMapInfo* map = CurrentMap) map->MoveView(Mode, X, Y, Frames);
    return true;
}

bool TevtSetConflict::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) a->PassThrough = Collide ? 0 : 1;
    return true;
}

bool TevtRunDir::Execute(TEventSourceManager&) {
    auto* e = dynamic_cast<TEventObject*>(Actor(Event, {.EventsOnly = true}));
    TEventPage* page = e ? e->Page() : nullptr;
    if (!page) return true;
    // Kept on the page until the map loads again.
    page->FacingMode = uint8_t(Mode);
    e->FixedFacing = Mode == 2;
    return true;
}

bool TevtWalkingChase::Execute(TEventSourceManager&) {
    TCharaObject* a = Actor(Object);
    if (!a) return true;
    std::erase_if(a->WalkQueue, [](const std::unique_ptr<TWalkDataObject>& order) {
        return dynamic_cast<const TWalkChase*>(order.get()) != nullptr;
    });
    if (a->WalkQueue.empty()) a->Velocity = core::TVec3{0, 0, 0};
    SetScriptedWalk(*a, false);
    // -1 names no target: the chase only stops.
    TCharaObject* target = Target == -1 ? nullptr : Actor(Target);
    if (target) {
        a->WalkQueue.push_back(std::make_unique<TWalkChase>(a, target));
        SetScriptedWalk(*a, true);
    }
    return true;
}

bool TevtSetShow::Execute(TEventSourceManager&) {
    if (TCharaObject* a = Actor(Object)) a->Visible = Visible;
    return true;
}

} // namespace field

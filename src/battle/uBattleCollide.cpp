// The battle's collision pass over the volumes its actors registered in a sub-step, and its depth-sorted draw
// lists.
#include "battle/uAreaData.h"
#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

#include <cstdlib>
#include <utility>

namespace battle {

namespace {

// A missing shape on either side counts as no overlap, so volumes without an area pass through
// everything.
bool Overlap(const TBscrAttack& a, const TAreaData* other) {
    return a.Shape && other && a.Shape->Intersects(*other);
}

// Null stands both for no actor and for an actor without an owner. Two such results compare equal,
// so the tests below treat them as sharing an owner and reject the pair.
TBActionObject* OwnerOf(const TBActionObject* actor) {
    return actor ? actor->Owner : nullptr;
}

// The attacks of `x` and `y` stop together: one actor, or two parts of one composite enemy.
bool OneAttacker(const TBActionObject* x, const TBActionObject* y) {
    if (x == y) return true;
    return x && y && x->IsCompositePart() && y->IsCompositePart() && x->Owner == y->Owner;
}

// A stopped attack ends the other attacks of its actor (of every part of a composite enemy); those of type 2
// share its hit memory instead.
void SpreadStop(std::vector<TBscrAttack*>& attacks, const TBscrAttack& a, bool shareMemory) {
    // Runs for attacks clashing (memory not shared) and again after the hits (memory shared). The
    // stopped attack itself is skipped; its own flags are the caller's business.
    for (TBscrAttack* b : attacks) {
        if (b == &a || !OneAttacker(b->Actor, a.Actor)) continue;
        if (b->Kind == 2) {
            if (shareMemory) b->HitMemory = a.HitMemory;
            continue;
        }
        b->Stopped = 1;
        b->Expired = 1;
        b->Active = 0;
    }
}

} // namespace

// Teams and owners must both differ, so two things sent out by one owner do not meet even when
// their teams differ.
bool TBattleInfo::AttacksMeet(const TBscrAttack& a, const TBscrAttack& b) const {
    return a.Active && b.Active && a.Team != b.Team && OwnerOf(a.Actor) != OwnerOf(b.Actor);
}

// Besides teams and owners, this rules out an attack whose owner is the very actor being hit. A
// hit volume without an actor can't be struck.
bool TBattleInfo::AttackMeetsHit(const TBscrAttack& a, const TBscrHit& h) const {
    if (!a.Active || !h.Active || !h.Actor) return false;
    return OwnerOf(a.Actor) != h.Actor && h.Actor->Team != a.Team && OwnerOf(h.Actor) != OwnerOf(a.Actor);
}

// Types 1 and 2 ignore each other, while 3 and 4 meet all four. The scaled powers may differ by at
// most 50: 120 against 170 clashes, 120 against 171 does not and both attacks go on.
bool TBattleInfo::CanClash(const TBscrAttack& a, const TBscrAttack& b) const {
    if (a.Kind == 2 && b.Kind == 2) return false;
    const int32_t other = b.HitType;
    bool meets = false;
    switch (a.HitType) {
    case 1:
        meets = other == 1 || other == 3 || other == 4;
        break;
    case 2:
        meets = other == 2 || other == 3 || other == 4;
        break;
    case 3:
    case 4:
        meets = other >= 1 && other <= 4;
        break;
    default:
        break;
    }
    return meets && std::abs(a.ScaledPower() - b.ScaledPower()) <= 50;
}

// Only marks the attacks as stopped; Collide ends them afterwards. The contact point, sound and
// effect need types 1 or 3 on both sides, whereas the hit stop is decided for each attacker alone.
void TBattleInfo::Clash(TBscrAttack& a, TBscrAttack& b) {
    a.Stopped = 1;
    b.Stopped = 1;
    const auto sparks = [](int32_t c) { return c == 1 || c == 3; };
    core::TVec3 point;
    const bool contact = sparks(a.HitType) && sparks(b.HitType) && a.Shape && b.Shape;
    if (contact) {
        a.Shape->ContactPoint(*b.Shape, point);
        point.Z += 10.0f;
        point.Y -= 10.0f;
        if (game::PlayInfo && game::PlayInfo->Music) game::PlayInfo->Music->PlaySoundPriority(119, 250);
    }
    for (TBscrAttack* attack : {&a, &b}) {
        TBActionObject* actor = attack->Actor;
        if (!actor) continue;
        if (sparks(attack->HitType)) actor->HitStop = 16;
        actor->AttackLanded = 1;
        actor->Frame = actor->PendingFrame;
    }
    // A separate loop, so that both attacks are stopped and both actors have their new frame
    // before either trigger runs.
    for (TBscrAttack* attack : {&a, &b}) {
        bool ended = false;
        if (attack->Actor) attack->Actor->FireTrigger(attack->Actor->AttackHitTrigger, ended);
    }
    if (contact) CreateEffect(1, point, nullptr);
}

// Works in passes whose order matters: attacks against attacks, ending those that clashed, attacks
// against fighters, then paying SP and ending what the hits stopped. Clashes come first so that a
// stopped attack no longer hits, except one of kind 2, which stays active.
void TBattleInfo::Collide() {
    std::vector<TBscrAttack*>& attacks = AttackVolumes;
    for (TBscrAttack* a : attacks) {
        if (!a->Active) continue;
        for (TBscrAttack* b : attacks)
            if (AttacksMeet(*a, *b) && Overlap(*a, b->Shape.get()) && CanClash(*a, *b)) Clash(*a, *b);
    }
    for (TBscrAttack* a : attacks) {
        if (a->Kind == 2 || !a->Stopped) continue;
        a->Expired = 1;
        a->Active = 0;
        SpreadStop(attacks, *a, false);
    }
    for (TBscrAttack* a : attacks) {
        if (!a->Active) continue;
        for (TBscrHit* h : HitVolumes) {
            if (!a->Active) break;
            if (!AttackMeetsHit(*a, *h) || !Overlap(*a, h->Shape.get())) continue;
            // A volume may belong to something that is not a fighter itself; the hit then goes to
            // the fighter owning it, or is dropped if there is none.
            TBCharaObject* fighter = h->Actor->AsFighter();
            if (!fighter && h->Actor->Owner) fighter = h->Actor->Owner->AsFighter();
            if (!fighter) continue;
            // A fighter with several hit volumes is struck by an attack only once, since Victims
            // remembers it across volumes.
            bool already = false;
            for (const TBCharaObject* v : a->Victims)
                already = already || v == fighter;
            if (already) continue;
            // The flag marks the last repeat: with Repeats at 3 the calls pass false, false, true.
            for (int32_t k = 1; k <= a->Repeats; ++k)
                fighter->ReceiveHit(*a, *h, k == a->Repeats);
            a->Victims.push_back(fighter);
        }
    }
    for (TBscrAttack* a : attacks) {
        // The counters are cleared once paid, so the next pass does not pay the same hits again.
        if (a->HitCount > 0) {
            if (a->Actor) a->Actor->GainSPFromHits(a->SPGain, a->HitCount, a->ComboSum);
            a->HitCount = 0;
            a->ComboSum = 0;
        }
        if (!a->Stopped) continue;
        if (a->Kind != 2) {
            a->Expired = 1;
            a->Active = 0;
        }
        SpreadStop(attacks, *a, true);
    }
}

// Quicksort by ascending Z over the inclusive range, with the first entry as pivot. Depths 5, 2, 8
// become 2, 5, 8 in one partition. It is not stable: entries of equal depth may change places.
void SortByDepth(std::vector<TBDrawEntry>& list, int32_t first, int32_t last) {
    while (first < last) {
        const auto z = [&](int32_t i) { return list[size_t(i)].Object->Position.Z; };
        const float p = z(first);
        int32_t i = first + 1, j = last;
        do {
            while (i <= j && z(i) <= p)
                ++i;
            while (j >= i && z(j) >= p)
                --j;
            if (j <= i) break;
            std::swap(list[size_t(i)], list[size_t(j)]);
            ++i;
            --j;
        } while (j >= i);
        std::swap(list[size_t(first)], list[size_t(j)]);
        // The smaller side recursively, the larger one in this loop: the depth of the recursion stays small.
        if (j - first < last - j) {
            SortByDepth(list, first, j - 1);
            first = j + 1;
        } else {
            SortByDepth(list, j + 1, last);
            last = j - 1;
        }
    }
}

// An actor in mode 1 at full alpha goes to the opaque list, others to the translucent one, and
// each gets a second, flagged translucent entry. The entries hold plain pointers into Objects, so
// the lists must be rebuilt after an object is removed.
void TBattleInfo::BuildDrawLists() {
    OpaqueList.clear();
    TranslucentList.clear();
    for (const TBNamedObject& named : Objects) {
        TBActionObject* actor = named.Object.get();
        if (!actor) continue;
        if (actor->Color.Mode == 1 && actor->Color.A == 255)
            OpaqueList.push_back(TBDrawEntry{actor, false});
        else
            TranslucentList.push_back(TBDrawEntry{actor, false});
        TranslucentList.push_back(TBDrawEntry{actor, true});
    }
    SortByDepth(OpaqueList, 0, int32_t(OpaqueList.size()) - 1);
    SortByDepth(TranslucentList, 0, int32_t(TranslucentList.size()) - 1);
}

} // namespace battle

/*
 * Writes a snapshot of the running battle into a state writer as named values: the scene's own
 * flags first, then the event state, a block for each fighter and the damage numbers. It reaches
 * the battle through the BattleInfo pointer and only reads from it. When no battle exists it adds
 * nothing, and optional parts leave their keys out, so a reader must accept missing keys.
 */
#include "battle/uBattleState.h"

#include "battle/uBChr.h"
#include "battle/uBWindow.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleInfo.h"
#include "core/uStateDump.h"

#include <cstdio>
#include <vector>

namespace battle {

namespace {
// Always two places after the point, so 1.5 becomes "1.50" and differences too small to show do
// not change the dump. Text longer than the buffer is cut, not overrun.
std::string TwoDecimals(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(v));
    return text;
}
} // namespace

void WriteBattleState(core::TStateWriter& out) {
    const TBattleInfo* battle = BattleInfo;
    if (!battle) return;
    out.Add("battle.frame", battle->Frame);
    out.Add("battle.over", battle->Over);
    out.Add("battle.result", battle->Result);
    out.Add("battle.escaping", battle->Escaping);
    out.Add("battle.paused", battle->Paused);
    // With no focused window the scene's own class name stands in, so the key is present whenever
    // a battle is.
    out.Add("battle.focus", battle->Focus ? battle->Focus->ClassName() : battle->ClassName());
    if (const TBattleEventInfo* events = battle->EventInfo.get()) {
        out.Add("battle.monitor", events->Monitor);
        out.Add("battle.event", events->CurrentEvent);
        std::vector<int32_t> set;
        // Flags count from 1 up to and including BattleFlagCount. Only raised ones are listed:
        // with 3 and 7 set, the list is 3, 7.
        for (int32_t i = 1; i <= BattleFlagCount; ++i)
            if (events->Flags[i]) set.push_back(i);
        out.AddList("battle.flags", set);
    }
    int32_t n = 0;
    for (const TBCharaObject* fighter : battle->Fighters) {
        char prefix[32];
        // The number is the fighter's position in the list, starting at 01, not its team slot. It
        // can shift when the list changes, so use the team and slot values to follow one fighter.
        std::snprintf(prefix, sizeof prefix, "battle.fighter.%02d.", int(++n));
        const std::string key = prefix;
        out.Add(key + "class", fighter->ClassName());
        out.Add(key + "team", fighter->Team);
        out.Add(key + "slot", fighter->TeamSlot);
        out.Add(key + "alive", fighter->Alive);
        out.Add(key + "hp", fighter->Vitals.HP);
        out.Add(key + "mp", fighter->Vitals.MP);
        out.Add(key + "sp", fighter->Vitals.SP);
        out.Add(key + "x", TwoDecimals(fighter->Position.X));
        out.Add(key + "y", TwoDecimals(fighter->Position.Y));
        out.Add(key + "z", TwoDecimals(fighter->Position.Z));
        out.Add(key + "action", fighter->Action);
        out.Add(key + "step", fighter->ActionStep);
    }
    // The floating numbers now up, "kind:value" each in the order they were made.
    if (!battle->DamageNumbers.empty()) {
        std::string popups;
        // A space goes before every entry but the first: kinds 1 and 2 with values 25 and 300 give
        // "1:25 2:300".
        for (const auto& number : battle->DamageNumbers)
            popups += (popups.empty() ? "" : " ") + std::to_string(number->Kind) + ":" + std::to_string(number->Value);
        out.Add("battle.popups", popups);
    }
}

} // namespace battle

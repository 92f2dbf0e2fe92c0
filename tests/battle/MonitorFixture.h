// The battle monitors' fixture: the battle fixture with 32 battle flags of its own behind BattleFlagRefs, the
// monitors' kept state cleared before and after each test, and test fighters for the party and enemy slots.
#pragma once

#include "BattleFixture.h"

#include "battle/uBFactory.h"
#include "battle/uBattleEventMonitor.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"

#include <map>

namespace kvtest {

class TMonitorFixture : public TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        battle::ResetMonitorState();
        SavedFlagRefs = battle::BattleFlagRefs;
        for (int32_t i = 1; i <= battle::BattleFlagCount; ++i)
            battle::BattleFlagRefs[i] = &Flags[i];
        Still = &Script("*\n" + Block(1, {FrameLine(0, 1000)}) + Block(2, {FrameLine(1, 1000)}) +
                        Block(30, {FrameLine(2, 1000)}));
    }
    void TearDown() override {
        for (const auto& [number, maker] : SavedMakers)
            if (maker)
                battle::enemies::Register(number, maker);
            else
                battle::enemies::Unregister(number);
        battle::BattleFlagRefs = SavedFlagRefs;
        battle::ResetMonitorState();
        // Enemies of numbers the demo has no files for report the missing files.
        core::HaltRequested = false;
        TBattleFixture::TearDown();
    }

    // The battle makes enemies of `number` with `maker` until the test ends.
    void UseMaker(int32_t number, battle::enemies::TMaker maker) {
        SavedMakers.emplace(number, battle::enemies::MakerOf(number));
        battle::enemies::Register(number, maker);
    }

    int32_t Monitor(int32_t number) { return battle::BattleMonitors[number](); }
    // The monitor once a frame for `frames` frames, the scene freeing what it removed after each; the last
    // frame's answer.
    int32_t MonitorFrames(int32_t number, int32_t frames) {
        int32_t event = 0;
        for (int32_t f = 0; f < frames; ++f) {
            Battle->Frame += 1;
            event = Monitor(number);
            Battle->RemoveDeadObjects();
        }
        return event;
    }

    TTestFighter& EnemyAt(int32_t slot, int32_t hp = 1000) { return Fighter(*Still, Vitals(hp, 100), 2, slot); }
    TTestFighter& MemberAt(int32_t slot, int32_t number, int32_t hp = 1000) {
        TTestFighter& m = Fighter(*Still, Vitals(hp, 100), 1, slot);
        m.Number = number;
        Battle->Request.Party[slot].Id = number;
        return m;
    }

    rtl::Array1<uint8_t, 1, battle::BattleFlagCount> Flags{};
    const battle::TBattleScript* Still = nullptr;

private:
    rtl::Array1<uint8_t*, 1, battle::BattleFlagCount> SavedFlagRefs{};
    std::map<int32_t, battle::enemies::TMaker> SavedMakers;
};

} // namespace kvtest

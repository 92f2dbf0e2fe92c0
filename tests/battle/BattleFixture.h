// The battle fixture: a headless game on the demo tree with a bare battle scene made by the test (no set-up, so
// BattleInfo is set while the root object's Battle is not), the plain stage with stage 1's background, and the
// generator seeded after the start. Scripts for the cases are read from text; objects run their sub-steps frame by
// frame. Fighters are test fighters (no input, no special moves, guarding on demand) on such a script or on the demo
// enemy's.
#pragma once

#include "battle/uBAct.h"
#include "battle/uBChr.h"
#include "battle/uBChrScript.h"
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "render/uSurfaceSets.h"
#include "support/HeadlessGame.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

// A fighter for the tests: it reads no input, has no special moves, guards when Guards is set and counts the
// spells it is asked to invoke. Its character data is the Vitals it is given before Create; with Record it
// stands for that party member.
class TTestFighter : public battle::TBCharaObject {
public:
    explicit TTestFighter(const std::string& name = "enemy") : TBCharaObject(name) {}
    bool ActionInput() override { return false; }
    bool SpecialInput() override { return false; }
    bool WantsGuard(int32_t) override { return Guards; }
    bool InvokeMagic() override {
        Invoked += 1;
        return false;
    }
    game::TPlayerDataObject* CharacterRecord() override { return Record; }
    void Control() override { Controlled += 1; }
    bool OwnController() const override { return Person; }

    bool Guards = false;
    // Played by a person on its own controller (Input).
    bool Person = false;
    // Frames the scene asked it to control itself.
    int32_t Controlled = 0;
    int32_t Invoked = 0;
    game::TPlayerDataObject* Record = nullptr;
};

// Script text for the cases: an action block (its number, its rule line, plain unless given, the command lines,
// "/") and a frame command showing `sprite` for `wait` frames.
std::string Block(int32_t action, std::initializer_list<std::string> commands,
                  const std::string& rule = "0 0 0 0 0 0|0 0|0 0");
std::string FrameLine(int32_t sprite, int32_t wait, const std::string& velocity = "0 0 0",
                      const std::string& acceleration = "0 0 0", const std::string& keep = "0 0 0");

// Vitals of a fighter at full health: `maxHP` hit points and `maxMP` magic points.
core::TVitalBlock Vitals(int32_t maxHP, int32_t maxMP = 0);

class TBattleFixture : public THeadlessGame {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr uint32_t Seed = 1234;

    // A script read from `text` (lines as in a script file), kept by the fixture, with the fixture's frames
    // unless the text has a frame table of its own.
    battle::TBattleScript& Script(const std::string& text);
    // A named action object on `script` and the fixture's frames, standing at the default place.
    battle::TBActionObject& Actor(const battle::TBattleScript& script);
    // A test fighter made whole on `script` and `frames` (the fixture's unless given) with `vitals`, on
    // `team` in slot `slot` of that side (none for 0), standing in action 1.
    TTestFighter& Fighter(const battle::TBActionSet& set, const core::TVitalBlock& vitals, int32_t team = 2,
                          int32_t slot = 0);
    TTestFighter& Fighter(const battle::TBattleScript& script, const core::TVitalBlock& vitals, int32_t team = 2,
                          int32_t slot = 0);
    // The demo enemy's sprite set and script "battle\enemy\chr1", loaded once.
    battle::TBActionSet DemoEnemy();
    // `frames` frames of the objects' eight sub-steps in list order (objects made during a sub-step run from the
    // next one), the damage numbers and the fighters' combo counters after them, each frame begun by counting
    // the battle's frame and ended by the scene's removal of finished objects.
    void RunFrames(int32_t frames);
    // `frames` whole frames of the scene, its Step called as the root object calls it.
    void StepBattle(int32_t frames) {
        for (int32_t f = 0; f < frames; ++f)
            Battle->Step();
    }
    // The object is still one of the scene's (not freed).
    bool Listed(const battle::TBActionObject* object) const;

    std::unique_ptr<battle::TBattleInfo> Battle;
    battle::TBStageInfo* Stage = nullptr;
    // Frames the scripts show: 0..9, each 20 x 40 with its anchor at (10, 40), no pictures.
    render::TGraphicSet Frames{"test"};

private:
    std::unique_ptr<battle::TBattleScript> DemoEnemyScript;
    render::TGraphicSet* DemoEnemySet = nullptr;
    std::vector<std::unique_ptr<battle::TBattleScript>> Scripts;
    std::vector<std::unique_ptr<render::TGraphicSet>> ScriptFrames;
};

} // namespace kvtest

// The battle fixture: a headless game on the demo tree with a bare battle scene made by the test (no set-up, so
// BattleInfo is set while the root object's Battle is not), a plain stage, and the generator seeded after the
// start. Scripts for the cases are read from text; objects run their sub-steps frame by frame.
#pragma once

#include "battle/uBAct.h"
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

// Script text for the cases: an action block (its number, a plain rule line, the command lines, "/") and a
// frame command showing `sprite` for `wait` frames.
std::string Block(int32_t action, std::initializer_list<std::string> commands);
std::string FrameLine(int32_t sprite, int32_t wait, const std::string& velocity = "0 0 0",
                      const std::string& acceleration = "0 0 0", const std::string& keep = "0 0 0");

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
    // `frames` frames of the objects' eight sub-steps in list order (objects made during a sub-step run from the
    // next one), each frame ended by the scene's removal of finished objects.
    void RunFrames(int32_t frames);
    // The object is still one of the scene's (not freed).
    bool Listed(const battle::TBActionObject* object) const;

    std::unique_ptr<battle::TBattleInfo> Battle;
    battle::TBStageInfo* Stage = nullptr;
    // Frames the scripts show: 0..9, each 20 x 40 with its anchor at (10, 40), no pictures.
    render::TGraphicSet Frames{"test"};

private:
    std::vector<std::unique_ptr<battle::TBattleScript>> Scripts;
    std::vector<std::unique_ptr<render::TGraphicSet>> ScriptFrames;
};

} // namespace kvtest

/*
 * Builds the scene the battle tests run in and drives it without the game's own loop. SetUp makes
 * the battle and its stage on the started headless game. Tests then turn script text from Block
 * and FrameLine into a script with Script, put an Actor or Fighter on it, and advance time with
 * RunFrames. The Battle pointer is shared by these methods, so they need SetUp first, and TearDown
 * drops it before the scripts.
 */
#include "BattleFixture.h"

#include "battle/uBWindow.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace kvtest {

// Block(1, {"a", "b"}) gives "1", the rule line, "a", "b" and "/", each ended by a line break, so
// blocks can be joined with +.
std::string Block(int32_t action, std::initializer_list<std::string> commands, const std::string& rule) {
    std::string text = std::to_string(action) + "\n" + rule + "\n";
    for (const std::string& command : commands)
        text += command + "\n";
    return text + "/\n";
}

// FrameLine(3, 5) gives "1|3 5|0 0 0|0 0 0|0 0 0", without a line break, which Block adds.
std::string FrameLine(int32_t sprite, int32_t wait, const std::string& velocity, const std::string& acceleration,
                      const std::string& keep) {
    return "1|" + std::to_string(sprite) + " " + std::to_string(wait) + "|" + velocity + "|" + acceleration + "|" +
           keep;
}

core::TVitalBlock Vitals(int32_t maxHP, int32_t maxMP) {
    core::TVitalBlock v;
    v.MaxHP = v.HP = maxHP;
    v.MaxMP = v.MP = maxMP;
    return v;
}

void TBattleFixture::SetUp() {
    THeadlessGame::SetUp();
    Start();
    Battle = std::make_unique<battle::TBattleInfo>();
    // The plain stage (its camera shows the whole stage at zoom 1 from the start) with stage 1's background.
    Battle->Stage = std::make_unique<battle::TBStageInfo>(1, Battle->Fighters);
    Battle->Stage->LoadBackground();
    Stage = Battle->Stage.get();
    for (int32_t i = 0; i <= 9; ++i)
        Frames.Frames[i] = render::MakeSpriteData(0, 0, 20, 40, 10, 40, false);
    rtl::RandSeed = Seed;
}

void TBattleFixture::TearDown() {
    // The battle goes first, so its objects do not outlive the scripts they play.
    Battle.reset();
    Scripts.clear();
    DemoEnemyScript.reset();
    THeadlessGame::TearDown();
}

battle::TBattleScript& TBattleFixture::Script(const std::string& text) {
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    Scripts.push_back(std::make_unique<battle::TBattleScript>());
    ScriptFrames.push_back(std::make_unique<render::TGraphicSet>("script"));
    game::TSoundSet sounds;
    Scripts.back()->Read(core::TDataTextFile(text), "test script", *ScriptFrames.back(), sounds);
    return *Scripts.back();
}

battle::TBActionObject& TBattleFixture::Actor(const battle::TBattleScript& script) {
    auto* actor = new battle::TBActionObject("action");
    actor->TakeActionSet(script.ActionSet(&Frames));
    return *actor;
}

TTestFighter& TBattleFixture::Fighter(const battle::TBActionSet& set, const core::TVitalBlock& vitals, int32_t team,
                                      int32_t slot) {
    auto* fighter = new TTestFighter();
    fighter->TakeActionSet(set);
    fighter->Team = team;
    fighter->Vitals = vitals;
    // Create comes after the team and vitals are set, since the vitals stand in for character
    // data.
    fighter->Create(0);
    // Slot 0 leaves the fighter out of both side tables; team 1 fills Players, any other team
    // Enemies.
    if (slot > 0) {
        fighter->TeamSlot = slot;
        if (team == 1)
            Battle->Players[slot] = fighter;
        else
            Battle->Enemies[slot] = fighter;
    }
    fighter->SetAction(1, 0);
    return *fighter;
}

TTestFighter& TBattleFixture::Fighter(const battle::TBattleScript& script, const core::TVitalBlock& vitals,
                                      int32_t team, int32_t slot) {
    return Fighter(script.ActionSet(&Frames), vitals, team, slot);
}

battle::TBActionSet TBattleFixture::DemoEnemy() {
    // Loaded on the first call only; later calls reuse the same set and script.
    if (!DemoEnemyScript) {
        bool reuse = false;
        DemoEnemySet = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\enemy\\chr1", reuse);
        DemoEnemyScript = std::make_unique<battle::TBattleScript>();
        game::TSoundSet sounds;
        DemoEnemyScript->Load(core::DataDir + "battle\\enemy\\chr1", *DemoEnemySet, sounds);
        DemoEnemySet->LoadTextures();
    }
    return DemoEnemyScript->ActionSet(DemoEnemySet);
}

void TBattleFixture::RunFrames(int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
        Battle->Frame += 1;
        for (int32_t s = 1; s <= 8; ++s) {
            // The count is fixed before the loop, and indexing stays valid if Run makes the list
            // grow.
            const size_t count = Battle->Objects.size();
            for (size_t i = 0; i < count; ++i)
                if (battle::TBActionObject* object = Battle->Objects[i].Object.get()) object->Run(s == 1);
            for (const auto& number : Battle->DamageNumbers)
                number->Run(s == 1);
            for (battle::TBCharaObject* fighter : Battle->Fighters)
                fighter->ComboCounter->Run(s == 1);
        }
        // Removal waits for all eight sub-steps, so indexes do not shift within a frame.
        Battle->RemoveDeadObjects();
    }
}

} // namespace kvtest

namespace kvtest {
bool TBattleFixture::Listed(const battle::TBActionObject* object) const {
    // Compares addresses only and never reads through the pointer, so a removed object may be
    // asked about.
    for (const battle::TBNamedObject& entry : Battle->Objects)
        if (entry.Object.get() == object) return true;
    return false;
}
} // namespace kvtest

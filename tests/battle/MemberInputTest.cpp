// Character 1 in party slot 1 played through controller 1 by an input script, the battle scene the root's
// current one, against the demo's first enemy: nothing before the battle's frame 60, walking, jumps and air
// jumps of both move schemes, button commands and their one-frame wait, the lock-on approach, chanting, the
// typed spell letters, guarding, air recovery and a cast up to the spell object. Also a member played by its
// behaviour rules beating the enemy alone.
#include "EnemyPlacing.h"

#include "battle/uBFactory.h"
#include "battle/uBPlayer.h"
#include "battle/uBStage.h"
#include "battle/uBUseObject.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"
#include "support/HeadlessGame.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace kvtest {
namespace {

using battle::TBPlayerObject;

// Physical buttons of controller 1 under the default map: attack, skill, jump, guard, magic.
constexpr int32_t Attack = 0, Skill = 1, Jump = 2, Guard = 3, Magic = 4;

// Input script lines for controller 1.
std::string Dir(int64_t frame, int32_t digit) {
    return std::to_string(frame) + " 1 dir " + std::to_string(digit) + "\n";
}
std::string Press(int64_t frame, int32_t button, int32_t frames = 2) {
    return std::to_string(frame) + " 1 button " + std::to_string(button) + " down\n" + std::to_string(frame + frames) +
           " 1 button " + std::to_string(button) + " up\n";
}
std::string Hold(int64_t frame, int32_t button) {
    return std::to_string(frame) + " 1 button " + std::to_string(button) + " down\n";
}
std::string Release(int64_t frame, int32_t button) {
    return std::to_string(frame) + " 1 button " + std::to_string(button) + " up\n";
}

class MemberInput : public THeadlessGame {
protected:
    void TearDown() override {
        if (game::PlayInfo) game::PlayInfo->ActiveChild = nullptr;
        Battle.reset();
        THeadlessGame::TearDown();
    }

    // The game started on `script`, a battle on the plain stage as the root's current scene, character 1 in
    // party slot `slot` at (150, 100) facing right with controller 1's input types `settings`, and enemy 1 at
    // (enemyX, enemyZ).
    void Begin(const std::string& script, const input::TControlSettings& settings = {}, float enemyX = 420,
               float enemyZ = 100, int32_t slot = 1) {
        StartScripted(script, 1234);
        game::PlayInfo->Options.Controllers[1] = settings;
        Battle = std::make_unique<battle::TBattleInfo>();
        Battle->Stage = std::make_unique<battle::TBStageInfo>(1, Battle->Fighters);
        Battle->Stage->LoadBackground();
        Will = Battle->CreatePlayer(1, slot);
        Battle->Players[slot] = Will;
        Will->Position = core::TVec3{150, 0, 100};
        Enemy = &PlaceEnemy(*Battle, 1, 1, enemyX, enemyZ);
        game::PlayInfo->ActiveChild = Battle.get();
    }
    // A fresh game for the next case of a table.
    void Again() {
        TearDown();
        THeadlessGame::SetUp();
    }
    // Steps frame by frame until `done` holds, at most up to frame `last`; the frame it held on, or 0.
    int64_t FrameWhen(const std::function<bool()>& done, int64_t last) {
        while (FramesRun < last) {
            StepFrames(1);
            if (done()) return FramesRun;
        }
        return 0;
    }
    // Replaces the member's commands: (text, ground action) pairs, none from a file, window 15.
    void Commands(std::initializer_list<std::pair<const char*, int32_t>> commands) {
        Will->Commands.clear();
        for (const auto& [text, action] : commands) {
            auto c = std::make_unique<input::TCommandData>();
            c->Parse(text);
            c->Window = 15;
            c->GroundAction = c->AirAction = action;
            Will->Commands.push_back(std::move(c));
        }
    }
    static input::TControlSettings Types(uint8_t attack, uint8_t move, uint8_t magic) {
        input::TControlSettings s;
        s.AttackInputType = attack;
        s.MoveInputType = move;
        s.MagicInputType = magic;
        return s;
    }

    std::unique_ptr<battle::TBattleInfo> Battle;
    TBPlayerObject* Will = nullptr;
    battle::TBEnemyObject* Enemy = nullptr;
};

TEST_F(MemberInput, NothingActsBeforeTheBattlesSixtiethFrameThenTheMemberWalksEitherWayInDepth) {
    Begin(Dir(1, 8) + Dir(90, 2));
    const core::TVec3 start = Will->Position;
    StepTo(59);
    EXPECT_EQ(Will->Position.Z, start.Z);
    EXPECT_EQ(Will->Action, 1u);
    StepTo(89);
    const float away = Will->Position.Z;
    EXPECT_LT(away, start.Z) << "up walks away from the viewer";
    EXPECT_EQ(Will->Action, 2u);
    StepTo(120);
    EXPECT_GT(Will->Position.Z, away);
    EXPECT_EQ(Will->Position.X, start.X) << "straight up and down keep x";
}

TEST_F(MemberInput, BothMoveSchemesJumpAndJumpAgainInTheAir) {
    struct TCase {
        uint8_t MoveType;
        std::string Script;
    };
    const TCase cases[] = {
        {1, Press(70, Jump) + Press(80, Jump)},
        {2, Dir(70, 8) + Dir(72, 5) + Dir(80, 8) + Dir(82, 5)},
    };
    for (const TCase& c : cases) {
        Begin(c.Script, Types(1, c.MoveType, 1));
        Will->MaxJumps = 2;
        StepTo(70);
        EXPECT_FALSE(Will->OnGround) << "type " << int(c.MoveType);
        EXPECT_EQ(Will->Action, 6u);
        StepTo(80);
        EXPECT_EQ(Will->Action, 16u) << "type " << int(c.MoveType);
        EXPECT_EQ(Will->Jumps, 2);
        Again();
    }
}

TEST_F(MemberInput, HoldingUpInMoveTypeTwoJumpsAgainAfterEachLanding) {
    Begin(Dir(70, 8) + Dir(300, 5), Types(1, 2, 1));
    int32_t takeOffs = 0;
    bool wasOnGround = true;
    while (FramesRun < 300) {
        StepFrames(1);
        if (wasOnGround && !Will->OnGround) takeOffs += 1;
        wasOnGround = Will->OnGround;
    }
    EXPECT_GE(takeOffs, 3);
}

TEST_F(MemberInput, ADashCommandFiresAFrameAfterItIsRecognisedUnlessAnEarlierOneCompletesThen) {
    struct TCase {
        std::string Script;
        int64_t Recognised, Fired;
        uint32_t Action;
    };
    const TCase cases[] = {
        // 5, 6, 5 completes the second command on frame 71; a 6 on 72 completes the first, which fires instead.
        {Dir(70, 6) + Dir(71, 5) + Dir(72, 6), 71, 73, 20},
        {Dir(70, 6) + Dir(71, 5), 71, 72, 130},
    };
    for (const TCase& c : cases) {
        Begin(c.Script, Types(3, 1, 1));
        Commands({{"5*6*5*6", 20}, {"5*6*5", 130}});
        StepTo(c.Recognised);
        EXPECT_EQ(Will->PendingCommand, 1) << c.Action;
        EXPECT_NE(Will->Action, c.Action);
        StepTo(c.Fired - 1);
        EXPECT_NE(Will->Action, c.Action);
        StepTo(c.Fired);
        EXPECT_EQ(Will->Action, c.Action);
        EXPECT_EQ(Will->PendingCommand, -1);
        Again();
    }
}

TEST_F(MemberInput, TheBuiltInDashesAndTheBackDashWithTheGuardButtonHeld) {
    struct TCase {
        std::string Script;
        uint32_t Action, Facing;
    };
    const TCase cases[] = {
        {Dir(70, 6) + Dir(72, 5) + Dir(74, 6), 20, 6},
        // Guarding, the member keeps its facing while the back dash is typed.
        {Hold(66, Guard) + Dir(70, 4) + Dir(72, 5) + Dir(74, 4), 21, 6},
    };
    for (const TCase& c : cases) {
        Begin(c.Script);
        EXPECT_EQ(FrameWhen([&] { return Will->Action == c.Action; }, 80), 75) << c.Action;
        EXPECT_EQ(Will->Direction, c.Facing);
        Again();
    }
}

TEST_F(MemberInput, TheLockOnAttackRunsUpToItsReachUnlessTheTargetIsOutsideTheWalkArea) {
    Begin(Press(70, Attack));
    Will->LockReach = core::TVec3{55, 100, 3};
    Will->LockStandOff = core::TVec3{45, 0, 0};
    const int64_t attack = FrameWhen([&] { return Will->Action == 101; }, 400);
    ASSERT_GT(attack, 80) << "it ran first";
    EXPECT_LE(Will->LockGapX, 55.0f);
    EXPECT_GT(Will->Position.X, 200.0f);
    EXPECT_EQ(Will->LockOn, 0);
    Again();

    // Far behind the walk area's back edge: the lock does not run and the attack starts on the next frame.
    Begin(Press(70, Attack), {}, 420, -400);
    ASSERT_FALSE(Battle->Stage->InWalkArea(420, -400));
    EXPECT_EQ(FrameWhen([&] { return Will->Action == 101; }, 90), 71);
    EXPECT_EQ(Will->Position.X, 150.0f);
}

TEST_F(MemberInput, WhileChantingOnlyCommandsBelowActionOneHundredAreRecognised) {
    for (const bool chanting : {true, false}) {
        // Magic type 0 reads no magic input, so the chant lasts.
        Begin(Dir(70, 6) + Dir(72, 5) + Dir(74, 6), Types(3, 1, 0));
        Commands({{"5*6*5*6", 130}, {"5*6*5*6", 20}});
        Will->Chanting = chanting ? 1 : 0;
        StepTo(76);
        EXPECT_EQ(Will->Action, chanting ? 20u : 130u) << chanting;
        Again();
    }
}

TEST_F(MemberInput, NoGuardWhileChanting) {
    for (const bool chanting : {true, false}) {
        Begin(Hold(70, Guard), Types(1, 1, 0));
        Will->Chanting = chanting ? 1 : 0;
        StepTo(75);
        EXPECT_EQ(Will->Guarding, chanting ? 0 : 1) << chanting;
        EXPECT_EQ(Will->Action, chanting ? 1u : 50u);
        Again();
    }
}

TEST_F(MemberInput, TypedLettersSelectTheSpellWhoseWholeCodeWasTypedAndReleasingPreparesIt) {
    struct TCase {
        bool SecondBlocked;
        int32_t AfterB, AfterC;
    };
    for (const TCase c : {TCase{false, 1, 2}, TCase{true, 1, 0}}) {
        Begin(Hold(70, Magic) + Press(72, 0) + Press(76, 1) + Press(80, 2) + Release(90, Magic), Types(2, 1, 3));
        game::PlayInfo->Magics[1]->Caption = "AB";
        game::PlayInfo->Magics[2]->Caption = "ABC";
        game::TPlayerDataObject& record = *game::PlayInfo->Characters[1];
        record.Magic.Fill({});
        record.Magic[1] = game::TMagicSlot{1, true};
        record.Magic[2] = game::TMagicSlot{2, !c.SecondBlocked};
        Will->LoadMagicList();
        StepTo(78);
        EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], c.AfterB) << c.SecondBlocked;
        StepTo(82);
        EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], c.AfterC) << c.SecondBlocked;
        EXPECT_EQ(Will->MagicList[1].second->StillMatching, 1) << "a blocked spell's code still matches";
        EXPECT_EQ(Will->MagicList[0].second->StillMatching, 0);
        StepTo(90);
        EXPECT_EQ(Will->ChantComplete, c.AfterC != 0 ? 1 : 0) << "released, a typed spell needs no chant";
        Again();
    }
}

TEST_F(MemberInput, ALetterIsAWholeCharacterOfTheCodeNeverTheSecondByteOfOne) {
    // "ア" is 0x83 0x41 in Shift-JIS: its second byte is the letter A.
    Begin(Hold(70, Magic) + Press(72, 0) + Press(76, 0), Types(2, 1, 3));
    game::PlayInfo->Magics[1]->Caption = "\x83\x41";
    game::PlayInfo->Magics[2]->Caption = "AA";
    game::TPlayerDataObject& record = *game::PlayInfo->Characters[1];
    record.Magic.Fill({});
    record.Magic[1] = game::TMagicSlot{1, true};
    record.Magic[2] = game::TMagicSlot{2, true};
    Will->LoadMagicList();
    StepTo(74);
    EXPECT_EQ(Will->MagicList[0].second->StillMatching, 0);
    StepTo(80);
    EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], 2);
}

TEST_F(MemberInput, InTheShortcutSchemeAReleaseBeforeTheChantEndsDiscardsItButAListChantGoesOn) {
    Begin(Hold(70, Magic) + Hold(70, 0) + Release(80, Magic) + Release(80, 0), Types(2, 1, 2));
    Will->BattleSettings.MagicShortcuts[1] = 1;
    StepTo(79);
    EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], 1);
    EXPECT_EQ(Will->Chanting, 1);
    StepTo(81);
    EXPECT_EQ(Will->Ailments[battle::AilmentSelectedMagic], 0);
    EXPECT_EQ(Will->ChantComplete, 0);

    // The list's choice: chanting on with the button up, until the chant is complete.
    Will->SelectMagicFromList(1);
    const int32_t chant = Will->ChantTime;
    ASSERT_GT(chant, 0);
    EXPECT_EQ(FrameWhen([&] { return Will->ChantComplete != 0; }, 81 + chant + 5), 81 + chant);
}

TEST_F(MemberInput, AStunnedMemberHoldingAButtonRecoversInTheAir) {
    for (const bool holding : {true, false}) {
        Begin(holding ? Hold(60, Attack) : std::string());
        StepTo(59);
        Will->Position = core::TVec3{150, -80, 100};
        Will->OnGround = 0;
        Will->SetAction(31, 0);
        Will->Stunned = 1;
        Will->StunTime = 4;
        Will->StunCounter = 0;
        EXPECT_EQ(FrameWhen([&] { return Will->Action == 40; }, 80) != 0, holding) << holding;
        Again();
    }
}

TEST_F(MemberInput, AChantedSpellIsAimedWithTheSelectorCastAndPaidAtTheInvokePoint) {
    static int32_t made = 0;
    static battle::TBCharaObject* caster = nullptr;
    made = 0;
    battle::cast::Register(1, [](int32_t, battle::TBCharaObject& by, int32_t) -> battle::TBMagicObject* {
        made += 1;
        caster = &by;
        return nullptr;
    });
    Begin(Hold(100, Magic) + Press(104, Attack) + Release(110, Magic), Types(1, 1, 1));
    Will->MPCostRate = 0.75f;
    const int32_t mp = Will->Vitals.MP;
    ASSERT_GT(mp, 5);
    Will->SelectMagicFromList(1);
    const int32_t cost = game::PlayInfo->Magics[1]->MPCost;
    StepTo(99);
    EXPECT_EQ(Will->ChantComplete, 1);
    StepTo(102);
    EXPECT_EQ(Will->TargetSelecting, 1);
    const int64_t cast = FrameWhen([&] { return Will->Action == 60; }, 110);
    EXPECT_EQ(cast, 104);
    EXPECT_EQ(Will->TargetConfirmed, 1);
    EXPECT_EQ(Will->Ailments[battle::AilmentCastMagic], 1);
    EXPECT_EQ(FrameWhen([&] { return made > 0; }, 200), cast + 29) << "the action's first frame runs on the cast's";
    EXPECT_EQ(caster, Will);
    EXPECT_EQ(Will->Vitals.MP, mp - int32_t(rtl::Round(float(cost) * 0.75f)));
    battle::cast::Unregister(1);
}

TEST_F(MemberInput, AMemberOnItsBehaviourRulesBeatsTheWalkerAlone) {
    Begin("", {}, 420, 100, 2);
    Will->ControlMode = 2;
    Will->UpdateSkillSet();
    EXPECT_NE(FrameWhen([&] { return !Enemy->Alive; }, 3000), 0) << "HP left " << Enemy->Vitals.HP;
    EXPECT_TRUE(Will->Alive);
    EXPECT_EQ(Battle->Over, 1);
}

} // namespace
} // namespace kvtest

// Will as a party member and as enemy 61: his heal and power-mode programs, the rule tables the power mode swaps,
// its afterimages, the weapon beside him and its freeze in hit-stop, his dash steering, basic attack chain, victory
// and behaviour-rule conditions, the factory's default member, and the opponent copy's values, heal and tint.
#include "BattleFixture.h"

#include "battle/cast/uBEnemyP1.h"
#include "battle/cast/uBPlayer1.h"
#include "battle/uBWindow.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "platform/input/InputDevices.h"
#include "render/uSurface.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <vector>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Will's sheet as the demo has it: frames 0..7 in one row.
const char* const WillFrames = "0|2 0 64 64 26 62\n"
                               "1|70 0 64 64 94 62\n"
                               "2|138 0 64 64 162 62\n"
                               "3|206 0 64 64 230 62\n"
                               "4|274 0 64 64 298 62\n"
                               "5|342 0 64 64 366 62\n"
                               "6|410 0 64 64 434 62\n"
                               "7|478 0 64 64 502 62\n"
                               "*\n";

// A script of Will's for the cases: standing, victory, a swing that hands the sword its action, and the sword's
// three frames.
std::string WillScript() {
    // Action 230 is Will's and starts with the line that sets the sword going, while 235 is played
    // by the sword and lasts 3 + 3 + 3 = 9 frames. Will shows frame 7 throughout his swing, so the
    // sword's change from 6 to 7 can be told from his own picture.
    return std::string(WillFrames) + Block(1, {FrameLine(0, 60)}) + Block(80, {FrameLine(1, 60)}) +
           Block(230, {"41|230", FrameLine(7, 40, "5 0 0")}) +
           Block(235, {FrameLine(6, 3), FrameLine(7, 3), FrameLine(6, 3)});
}

bool SameRules(const TBActionRules& a, const TBActionRules& b) {
    // The bound is inclusive, since MaxAction is itself an action with a rule. One differing rule
    // is enough to make the tables unequal.
    for (int32_t action = 0; action <= MaxAction; ++action)
        if (!(a[action] == b[action])) return false;
    return true;
}

// Counts the images made in the frame just run: a FrameCounter of 0 means the image has not yet
// lived through a frame of its own. Only Mode, G and R of the colour are compared, so images that
// differ elsewhere still count.
int32_t CountNewAfterimages(const TBattleInfo& battle, const core::TBlendColor& colour) {
    int32_t n = 0;
    for (const TBNamedObject& entry : battle.Objects)
        if (auto* m = dynamic_cast<const TMirageObject*>(entry.Object.get()))
            if (m->FrameCounter == 0 && m->Color.Mode == colour.Mode && m->Color.G == colour.G &&
                m->Color.R == colour.R)
                n += 1;
    return n;
}

class Will : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // The script has to be in the tree before a case calls Member, because making Will loads
        // it from there. The base SetUp comes first as it prepares the tree and the battle.
        Tree.Write("data/battle/chr/chr1.dat", WillScript());
    }

    // Will made by the battle's member factory in party slot 1.
    TPlayer_Will& Member() {
        TBPlayerObject* made = Battle->CreatePlayer(1, 1);
        auto* will = dynamic_cast<TPlayer_Will*>(made);
        // An EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_NE(will, nullptr);
        // The case enters Will in the player table and in the request under the same slot 1, so
        // that code going through either finds him.
        Battle->Players[1] = will;
        Battle->Request.Party[1].Id = 1;
        will->Position = core::TVec3{300, 0, 100};
        return *will;
    }
    // Will with a controller whose direction the case sets by hand.
    TPlayer_Will& MemberWithPad() {
        TPlayer_Will& will = Member();
        will.Input = &Pad;
        return will;
    }
    void TearDown() override {
        // The pad is a member of this fixture and fighters only borrow it. It is taken from them
        // before the base teardown ends the battle, so no fighter is left holding it.
        for (TBCharaObject* fighter : Battle->Fighters)
            if (fighter->Input == &Pad) fighter->Input = nullptr;
        TBattleFixture::TearDown();
    }
    // Runs one behaviour program at once, without waiting for a frame to pick it up. The number is
    // cleared afterwards so that frames run later do not start the same program again.
    static void Post(TBCharaObject& fighter, int32_t program) {
        fighter.PostedProgram = program;
        EXPECT_TRUE(fighter.RunProgram(fighter)) << program;
        fighter.PostedProgram = 0;
    }

    // Declared before the pad, which is built with its address: members are made in this order and
    // destroyed in reverse.
    platform::input::TInputDevices Devices;
    input::TInputData Pad{&Devices};
};

} // namespace

TEST_F(Will, TheHealProgramRestoresHalfOfWhatIsMissingWithTheFractionDropped) {
    TPlayer_Will& will = Member();
    const int32_t maxHP = will.Vitals.MaxHP;
    // The cases take up to 10 points away and must leave Will with hit points above zero.
    ASSERT_GT(maxHP, 10);
    // Half of 1 and of 3 is rounded down to 0 and 1. The last case starts from a single hit point,
    // the most that can be missing while he lives.
    const struct {
        int32_t Missing, Healed;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {10, 5}, {maxHP - 1, (maxHP - 1) / 2}};
    for (const auto& c : cases) {
        will.Vitals.HP = maxHP - c.Missing;
        // The count is taken anew for each case because earlier numbers are still in the list. A
        // heal of 0 must not add one.
        const size_t numbers = Battle->DamageNumbers.size();
        Post(will, TWillParts::HealProgram);
        EXPECT_EQ(will.Vitals.HP, maxHP - c.Missing + c.Healed) << c.Missing;
        EXPECT_EQ(Battle->DamageNumbers.size(), numbers + (c.Healed > 0 ? 1 : 0)) << "a heal number when healed";
    }
}

TEST_F(Will, TwoPowerModesLastEighteenHundredFramesWithOneSwapOfTheRulesEachWay) {
    TPlayer_Will& will = Member();
    // A copy taken before any power mode, used both for the expected rules below and to show that
    // the swap back restores them exactly.
    const TBActionRules normal = will.Rules;
    ASSERT_TRUE(SameRules(will.NormalRules, normal));
    // The power rules: the chain and the techniques cancel sooner and into jumps.
    const struct {
        int32_t Action;
        int32_t OwnRuleValue, JumpCancelTiming, CancelTiming, OwnRuleKind;
    } changes[] = {
        {101, normal[101].OwnRuleValue, normal[101].JumpCancelTiming, normal[101].CancelTiming,
         normal[101].OwnRuleKind},
        {102, 49, normal[102].JumpCancelTiming, normal[102].CancelTiming, normal[102].OwnRuleKind},
        {103, 49, 1, normal[103].CancelTiming, normal[103].OwnRuleKind},
        {206, 49, 1, 1, 1},
        {207, 49, 1, normal[207].CancelTiming, 1},
        {215, 49, normal[215].JumpCancelTiming, normal[215].CancelTiming, normal[215].OwnRuleKind},
        {232, 49, 1, normal[232].CancelTiming, normal[232].OwnRuleKind},
        {233, normal[233].OwnRuleValue, normal[233].JumpCancelTiming, normal[233].CancelTiming,
         normal[233].OwnRuleKind},
    };
    // Actions 101 and 233 lie just outside the changed ones and must equal the normal rules in
    // these four fields. In the other rows a value read from `normal` marks a field the power mode
    // leaves alone.
    for (const auto& c : changes) {
        const TBActionRule& r = will.PowerRules[c.Action];
        EXPECT_EQ(r.OwnRuleValue, c.OwnRuleValue) << c.Action;
        EXPECT_EQ(r.JumpCancelTiming, c.JumpCancelTiming) << c.Action;
        EXPECT_EQ(r.CancelTiming, c.CancelTiming) << c.Action;
        EXPECT_EQ(r.OwnRuleKind, c.OwnRuleKind) << c.Action;
    }
    Post(will, TWillParts::PowerProgram);
    // The second program restarts the time and does not add to it: the timer reads 1800, not 3600.
    // It must also not save the power rules as the normal ones, or the swap back at the end would
    // fail.
    Post(will, TWillParts::PowerProgram);
    EXPECT_EQ(will.PowerTimer, 1800);
    EXPECT_FLOAT_EQ(will.GroundStunDecayFactor, 0.05f);
    EXPECT_FLOAT_EQ(will.AirStunDecayFactor, 0.1f);
    // The change into the power rules is checked before the loop, so the loop should see exactly
    // one more change, the way back.
    int32_t swaps = 0, lastPowered = 0;
    bool powered = true;
    ASSERT_TRUE(SameRules(will.Rules, will.PowerRules));
    // OnFrame is called directly, so nothing but Will's own frame work counts the timer down.
    // Running five frames beyond the end shows that the rules do not change again.
    for (int32_t frame = 1; frame <= 1805; ++frame) {
        will.OnFrame();
        const bool now = SameRules(will.Rules, will.PowerRules);
        if (now != powered) swaps += 1;
        if (now) lastPowered = frame;
        powered = now;
    }
    EXPECT_EQ(swaps, 1);
    // The timer is 1 after frame 1799 and reaches 0 in frame 1800, which already ends with the
    // normal rules.
    EXPECT_EQ(lastPowered, 1799) << "the 1800th frame ends it";
    EXPECT_EQ(will.PowerTimer, 0);
    EXPECT_TRUE(SameRules(will.Rules, normal));
    EXPECT_FLOAT_EQ(will.GroundStunDecayFactor, 0.25f);
    EXPECT_FLOAT_EQ(will.AirStunDecayFactor, 0.5f);
}

TEST_F(Will, PowerModeLeavesAGreenAfterimageOnEveryEvenFrameOfHisAge) {
    TPlayer_Will& will = Member();
    const core::TBlendColor green{0, 255, 64, 255, 128};
    RunFrames(1);
    EXPECT_EQ(CountNewAfterimages(*Battle, green), 0) << "none before the power mode";
    Post(will, TWillParts::PowerProgram);
    // One list holds the images found after each frame and the other what the parity of Will's age
    // predicts. Comparing whole lists shows the rhythm as well as the number.
    std::vector<int32_t> made, even;
    for (int32_t f = 0; f < 6; ++f) {
        RunFrames(1);
        made.push_back(CountNewAfterimages(*Battle, green));
        even.push_back(will.Age % 2 == 0 ? 1 : 0);
    }
    EXPECT_EQ(made, even);
    // With one frame left the timer runs out within the next step.
    will.PowerTimer = 1;
    RunFrames(1);
    EXPECT_EQ(CountNewAfterimages(*Battle, green), 0) << "none on the frame it ends";
}

TEST_F(Will, TheWeaponSwingsBesideHimOnlyInHisSwingsAndFreezesWhileHeIsInHitStop) {
    TPlayer_Will& will = Member();
    TPlayer_Will_GenocideWeapon* weapon = will.Weapon;
    ASSERT_NE(weapon, nullptr);
    EXPECT_TRUE(Listed(weapon));
    EXPECT_FALSE(weapon->Visible);
    // The sword exists from Will's creation and already has an action, but is kept hidden until a
    // swing calls for it.
    EXPECT_EQ(weapon->Action, 235u);
    EXPECT_EQ(weapon->Owner, &will);
    EXPECT_EQ(weapon->User, &will);
    will.Direction = 4;
    will.SetAction(230, 0);
    RunFrames(1);
    EXPECT_TRUE(weapon->Visible);
    EXPECT_EQ(weapon->Position.Z, will.Position.Z);
    EXPECT_EQ(weapon->Direction, 4u) << "facing as he faces";
    EXPECT_EQ(weapon->Frame, 6);
    const int32_t age = weapon->Age;
    // Three frames of hit-stop: the sword does not advance, then goes on.
    will.HitStop = 3;
    std::vector<int32_t> ages;
    for (int32_t f = 0; f < 4; ++f) {
        RunFrames(1);
        ages.push_back(weapon->Age - age);
    }
    // Three frames are held, and the fourth is the first in which the sword ages again.
    EXPECT_EQ(ages, (std::vector<int32_t>{0, 0, 0, 1}));
    // The sword has now had 1 + 1 + 3 = 5 frames of its swing without the held ones, which is past
    // the three of frame 6 and within the three of frame 7.
    RunFrames(3);
    EXPECT_EQ(weapon->Frame, 7) << "its sprite is its own script's";
    // Out of the swing it is hidden and stops.
    will.SetAction(1, 0);
    RunFrames(1);
    EXPECT_FALSE(weapon->Visible);
    EXPECT_EQ(weapon->Active, 0);
    // Hiding alone would not be enough: the age has to stay put over five frames to show that the
    // sword's script no longer runs.
    const int32_t stopped = weapon->Age;
    RunFrames(5);
    EXPECT_EQ(weapon->Age, stopped);
}

TEST_F(Will, HisBasicAttackChainsOnTheGroundAndInTheAir) {
    TPlayer_Will& will = MemberWithPad();
    // On the ground the chain goes 101, 103, 104 and back to 101, and in the air 121 and 122
    // alternate. Pad 2 gives the sweep 130 from standing or from the sweep itself, but not inside
    // the chain, where 101 still leads to 103. The diagonal 1 does not count as down. A ground
    // action in the air, as in the last case, starts the air chain.
    const struct {
        bool Ground;
        uint32_t Action;
        uint8_t Pad;
        int32_t Next;
    } cases[] = {
        {true, 1, 5, 101},  {true, 101, 5, 103},  {true, 103, 5, 104},  {true, 104, 5, 101},
        {true, 1, 2, 130},  {true, 101, 2, 103},  {true, 1, 1, 101},    {true, 130, 2, 130},
        {false, 1, 5, 121}, {false, 121, 5, 122}, {false, 122, 5, 121}, {false, 101, 2, 121},
    };
    for (const auto& c : cases) {
        will.OnGround = c.Ground;
        // The action is written straight into the field, since only the choice of the next attack
        // is asked for and the small script has no such actions to play.
        will.Action = c.Action;
        Pad.Direction = c.Pad;
        EXPECT_EQ(will.NextAttackAction(), c.Next) << c.Ground << " " << c.Action << " " << int(c.Pad);
    }
}

TEST_F(Will, InADashThePadForwardBendsItUpOrDownTheDepth) {
    TPlayer_Will& will = MemberWithPad();
    // MoveDirection is told as if Will faced right: facing 4 with the pad at 1, forward and down,
    // gives 3, and 7 gives 9. Back, straight down, not running or an action other than 20 leaves
    // the dash unsteered.
    const struct {
        uint32_t Action;
        uint8_t Running;
        uint32_t Facing;
        uint8_t Pad;
        bool Steered;
        int32_t MoveDirection;
    } cases[] = {
        {20, 1, 6, 6, true, 6},  {20, 1, 6, 3, true, 3},  {20, 1, 6, 9, true, 9},
        {20, 1, 4, 1, true, 3},  {20, 1, 4, 7, true, 9},  {20, 1, 6, 4, false, 5},
        {20, 1, 6, 2, false, 5}, {20, 0, 6, 6, false, 5}, {1, 1, 6, 6, false, 5},
    };
    for (const auto& c : cases) {
        will.Action = c.Action;
        will.Running = c.Running;
        will.Direction = c.Facing;
        // 5 is put back before each case, so a 5 afterwards shows that an unsteered dash did not
        // touch the value.
        will.MoveDirection = 5;
        Pad.Direction = c.Pad;
        EXPECT_EQ(will.ActionInput(), c.Steered) << c.Action << " " << int(c.Running) << " " << int(c.Pad);
        EXPECT_EQ(will.MoveDirection, c.MoveDirection) << int(c.Pad);
    }
}

TEST_F(Will, HisBehaviourRulesAskOnlyForHealAndPowerMode) {
    TPlayer_Will& will = Member();
    // A round maximum places the heal limit exactly: 499 of 1000 is below half and asks for a
    // heal, 500 is not. For 220 the limit is a timer below 60, so he may renew the power mode
    // shortly before it ends.
    will.Vitals.MaxHP = 1000;
    const struct {
        int32_t Code, HP, PowerTimer;
        bool Answer;
    } cases[] = {
        {215, 499, 0, true}, {215, 500, 0, false}, {220, 1000, 59, true}, {220, 1000, 60, false}, {220, 1000, 0, true},
        {0, 100, 0, false},  {1, 100, 0, false},   {216, 100, 0, false},  {230, 100, 0, false},   {-215, 100, 0, false},
    };
    for (const auto& c : cases) {
        will.Vitals.HP = c.HP;
        will.PowerTimer = c.PowerTimer;
        EXPECT_EQ(will.CheckAICondition(c.Code), c.Answer) << c.Code << " " << c.HP << " " << c.PowerTimer;
    }
    // With no maximum the share of hit points cannot be worked out, and the answer has to be no
    // even though his 100 points would otherwise invite a comparison.
    will.Vitals.MaxHP = 0;
    EXPECT_FALSE(will.CheckAICondition(215)) << "no ratio without hit points";
}

TEST_F(Will, VictoryRecoversAndStrikesThePoseOnlyWhileAlive) {
    TPlayer_Will& will = Member();
    will.Vitals.HP = will.Vitals.MaxHP / 2;
    will.OnVictory();
    EXPECT_EQ(will.Action, 80u);
    EXPECT_GT(will.Vitals.HP, will.Vitals.MaxHP / 2);
    // Standing again first, so that the pose left from the first victory cannot pass for a new
    // one.
    will.SetAction(1, 0);
    will.Alive = 0;
    will.Vitals.HP = 0;
    will.OnVictory();
    EXPECT_EQ(will.Action, 1u);
    EXPECT_EQ(will.Vitals.HP, 0);
}

TEST_F(Will, TheMemberFactoryMakesAWillOfCharacterOneForEveryNumberWithoutAClass) {
    // Numbers below, between and above the known ones fall back to character 1, and the object
    // then carries number 1 and not the one asked for. The slot is kept as requested.
    for (const int32_t number : {1, 0, -3, 13, 99, 2, 12}) {
        auto* will = dynamic_cast<TPlayer_Will*>(Battle->CreatePlayer(number, 2));
        ASSERT_NE(will, nullptr) << number;
        EXPECT_EQ(will->Number, 1) << number;
        EXPECT_EQ(will->TeamSlot, 2) << number;
        EXPECT_EQ(will->ItemCooldownLength, 150);
        EXPECT_EQ(will->HealReceived, 50);
        EXPECT_EQ(will->LockReach, (core::TVec3{55, 100, 3}));
        // Each Will is ended before the next one is made for the same slot.
        will->Destruct();
    }
}

TEST_F(Will, HisSwingWithTheSwordAndThePowerModesAfterimages) {
    // The device states are fixed before anything is drawn, because the result is compared with a
    // stored picture.
    render::ApplyFixedStates(Form->Device());
    TPlayer_Will& will = Member();
    will.Position = core::TVec3{280, 0, 120};
    Post(will, TWillParts::PowerProgram);
    will.SetAction(230, 0);
    // Moving forward in his swing, he leaves a trail of images behind him.
    RunFrames(7);
    Battle->BackgroundColour = core::TBlendColor{1, 255, 40, 48, 56};
    // The lists are built after the last frame has run, so the picture shows Will, his sword and
    // the afterimages where those seven frames left them.
    Battle->BuildDrawLists();
    Battle->Draw();
    kvtest::ExpectMatchesGolden(kvtest::OpaquePicture(Form->Device().BackBuffer()), "battle_will_swing");
}

namespace {

// Enemy 61 on fixture files: its table line, its script on Will's sheet and the first demo enemy's rules.
class EnemyWill : public Will {
protected:
    void SetUp() override {
        Will::SetUp();
        // The new line is added to the end of the demo's table and does not replace it, so the
        // other enemies stay available.
        const std::string table = Tree.Read("data/enemy.dat");
        Tree.Write("data/enemy.dat", table + "61|Will|100 100 0|40 0 10|10 300 40|30 20 10 10 10 10|10 6 940 "
                                             "60 40|4 4 850 50 10|0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0|"
                                             "10*1 50|0 0|50 0 30 30 10\r\n");
        // Enemy 61 gets the same script as the member, so actions 80, 230 and 235 mean the same
        // for both. These files must be in place before Opponent is called, because making the
        // enemy loads them.
        Tree.Write("data/battle/enemy/chr61.dat", WillScript());
        Tree.Write("data/battle/enemy/cpu61.dat", Tree.Read("data/battle/enemy/cpu1.dat"));
        Tree.Write("spr/battle/enemy/chr61.spr", Tree.Read("spr/battle/chr/chr1.spr"));
    }
    // Makes the enemy through the battle's own factory and enters him in slot 1 of both the enemy
    // table and the request, as Member does for the party.
    TEnemyD_Will& Opponent() {
        auto* will = dynamic_cast<TEnemyD_Will*>(Battle->CreateEnemy(TEnemyD_Will::EnemyNumber));
        EXPECT_NE(will, nullptr);
        Battle->Enemies[1] = will;
        Battle->Request.Enemies[1].Id = TEnemyD_Will::EnemyNumber;
        return *will;
    }
};

} // namespace

TEST_F(EnemyWill, TheOpponentTakesTheValuesOfAWillMadeForTheMomentAndLeavesNothingOfIt) {
    TEnemyD_Will& enemy = Opponent();
    ASSERT_TRUE(game::PlayInfo->Characters[1]);
    core::TVitalBlock member;
    // The expected values come from the character's own status calculation, done afresh here, so
    // the case holds whatever level or equipment the character has.
    game::PlayInfo->Characters[1]->CalcBattleStatus(member);
    EXPECT_EQ(enemy.Vitals.MaxHP, 3 * member.MaxHP);
    EXPECT_EQ(enemy.Vitals.HP, enemy.Vitals.MaxHP);
    EXPECT_EQ(enemy.Level, game::PlayInfo->Characters[1]->Level);
    EXPECT_EQ(enemy.Team, 2);
    EXPECT_EQ(enemy.BodyHeight, 40);
    ASSERT_NE(enemy.Weapon, nullptr);
    EXPECT_EQ(enemy.Weapon->Owner, &enemy);
    // A leftover Will would take part in the battle as an extra fighter, and an entry by character
    // would lead to an object that has ended.
    EXPECT_EQ(Battle->Fighters, (std::vector<TBCharaObject*>{&enemy})) << "the Will made for the moment is gone";
    EXPECT_EQ(Battle->MemberByCharacter[1], nullptr);
    // Ended objects need frames to leave the object list, so the swords are counted only after two
    // of them.
    RunFrames(2);
    int32_t weapons = 0;
    for (const TBNamedObject& entry : Battle->Objects)
        if (dynamic_cast<TPlayer_Will_GenocideWeapon*>(entry.Object.get())) weapons += 1;
    EXPECT_EQ(weapons, 1) << "only the opponent's own sword stays";
}

TEST_F(EnemyWill, TheOpponentHealsAQuarterOfWhatIsMissingAndIsTintedEveryFrame) {
    TEnemyD_Will& enemy = Opponent();
    const int32_t maxHP = enemy.Vitals.MaxHP;
    // A quarter with the fraction dropped: 3 missing gives 0, 7 gives 1 and 401 gives 100. The
    // member's program with the same number gives back half.
    const struct { int32_t Missing, Healed; } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {7, 1}, {10, 2}, {401, 100}};
    for (const auto& c : cases) {
        enemy.Vitals.HP = maxHP - c.Missing;
        Post(enemy, TWillParts::HealProgram);
        EXPECT_EQ(enemy.Vitals.HP, maxHP - c.Missing + c.Healed) << c.Missing;
    }
    // A plain white is set first, so the tint seen after one frame must have been applied in that
    // frame and not left from his creation.
    enemy.Color = core::TBlendColor{1, 255, 255, 255, 255};
    RunFrames(1);
    EXPECT_EQ(enemy.Color, TEnemyD_Will::Tint);
    // In power mode too, with its afterimages; the victory pose without recovery.
    Post(enemy, TWillParts::PowerProgram);
    // Half the member's 1800 frames, although the same program number is posted.
    EXPECT_EQ(enemy.PowerTimer, 900);
    RunFrames(2);
    EXPECT_EQ(enemy.Color, TEnemyD_Will::Tint);
    EXPECT_EQ(enemy.PowerTimer, 898);
    EXPECT_EQ(CountNewAfterimages(*Battle, core::TBlendColor{0, 255, 64, 255, 128}), enemy.Age % 2 == 0 ? 1 : 0);
    // At a quarter of his hit points there is much to recover, so an unchanged value after the
    // victory shows that this kind does not heal there, unlike the member.
    enemy.Vitals.HP = maxHP / 4;
    enemy.OnVictory();
    EXPECT_EQ(enemy.Action, 80u);
    EXPECT_EQ(enemy.Vitals.HP, maxHP / 4);
    EXPECT_TRUE(enemy.CheckAICondition(215));
    EXPECT_FALSE(enemy.CheckAICondition(221));
}

namespace {

// Will on his own script at his controller (the plain attack scheme), stepped as the scene steps.
class WillAtTheController : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Battle->Frame = 100;
        // Only the devices are built with the fixture. The pad is made here and lent to Will as a
        // plain pointer, so it has to outlive his use of it.
        Pad = std::make_unique<input::TInputData>(&Devices);
        TheWill = dynamic_cast<TPlayer_Will*>(Battle->CreatePlayer(1, 1));
        ASSERT_NE(TheWill, nullptr);
        Battle->Players[1] = TheWill;
        Battle->Request.Party[1].Id = 1;
        TheWill->Position = core::TVec3{200, 0, 100};
        TheWill->Input = Pad.get();
        // Both input types are chosen before SetMapping, which takes the settings as they stand at
        // the call.
        TheWill->ControlSettings.AttackInputType = 2;
        TheWill->ControlSettings.MoveInputType = 1;
        Pad->SetMapping(TheWill->ControlSettings);
    }
    void TearDown() override {
        // Will may be null if SetUp stopped at its assertion. Otherwise the borrowed pad is taken
        // away before the base teardown ends him.
        if (TheWill) TheWill->Input = nullptr;
        TBattleFixture::TearDown();
    }
    // The state of the very device the pad reads from, so what a case writes here arrives as a
    // player's input.
    platform::input::TDeviceState& State() { return Backend.State(Pad->DeviceNumber); }
    // `frames` frames with the stick at (x, y) and button `button` (-1 none) tapped every `every` frames; the
    // actions Will starts, each once.
    std::vector<uint32_t> Play(int32_t frames, int32_t x, int32_t y, int32_t button, int32_t every) {
        std::vector<uint32_t> started;
        State().X = x;
        State().Y = y;
        for (int32_t f = 0; f < frames; ++f) {
            // The button is down for one frame in each `every` and up in between, which makes
            // separate presses: 30 frames with 8 press at 0, 8, 16 and 24. A value larger than
            // `frames` gives a single press at the start. `every` must not be 0 when a button is
            // given.
            if (button >= 0) State().Buttons[size_t(button)] = f % every == 0;
            StepBattle(1);
            // Only repeats in a row are dropped, so an action that Will returns to later is listed
            // again. At least one frame always fills the list, which callers of back() count on.
            if (started.empty() || started.back() != TheWill->Action) started.push_back(TheWill->Action);
        }
        // Stick and buttons are let go so that the next call starts from a neutral pad.
        Backend.ReleaseAll();
        return started;
    }
    static bool InOrder(const std::vector<uint32_t>& actions, const std::vector<uint32_t>& wanted) {
        // `k` counts the wanted actions found so far. Other actions may come between them, so
        // recovery or standing in the middle of a chain does no harm, but a wrong order leaves `k`
        // short.
        size_t k = 0;
        for (uint32_t a : actions)
            if (k < wanted.size() && a == wanted[k]) k += 1;
        return k == wanted.size();
    }

    // The order of these members matters: the backend is built before the devices that take its
    // address, and the pad is destroyed before both.
    platform::input::TFixedInputBackend Backend;
    platform::input::TInputDevices Devices{&Backend};
    std::unique_ptr<input::TInputData> Pad;
    TPlayer_Will* TheWill = nullptr;
};

// Writes the list out for a failure message, so that a failed chain shows what Will really did.
std::string Actions(const std::vector<uint32_t>& actions) {
    std::string s;
    for (uint32_t a : actions)
        s += std::to_string(a) + " ";
    return s;
}

} // namespace

TEST_F(WillAtTheController, TappedAttacksChainOnTheGroundAndInTheAir) {
    // Three taps of attack on the ground: the chain's three blows.
    const std::vector<uint32_t> ground = Play(40, 0, 0, 0, 8);
    EXPECT_TRUE(InOrder(ground, {101, 103, 104})) << Actions(ground);
    EXPECT_FALSE(InOrder(ground, {130})) << Actions(ground);
    // Back on his feet, with the pad down, the low sweep.
    const std::vector<uint32_t> after = Play(60, 0, 0, -1, 1);
    EXPECT_EQ(after.back(), 1u) << Actions(after);
    // Twelve frames with a spacing of 30 make one press, while the stick stays down for the whole
    // time.
    const std::vector<uint32_t> low = Play(12, 0, 1, 0, 30);
    EXPECT_TRUE(InOrder(low, {130})) << Actions(low);
    EXPECT_FALSE(InOrder(low, {101})) << Actions(low);
    Play(40, 0, 0, -1, 1);
    ASSERT_EQ(TheWill->Action, 1u);
    // A jump, then two taps in the air.
    Play(3, 0, 0, 2, 30);
    ASSERT_FALSE(TheWill->OnGround);
    const std::vector<uint32_t> air = Play(30, 0, 0, 0, 8);
    EXPECT_TRUE(InOrder(air, {121, 122})) << Actions(air);
    EXPECT_FALSE(InOrder(air, {101})) << Actions(air);
}

TEST_F(WillAtTheController, HisWeaponTechniquesSwingTheSwordBesideHim) {
    // The three weapon techniques of his script each hand the sword its own swing.
    for (const uint32_t technique : {230u, 231u, 232u}) {
        // Each round begins from standing with two idle frames, so the sword of the previous
        // technique is hidden before the next one starts.
        TheWill->SetAction(1, 0);
        Play(2, 0, 0, -1, 1);
        TPlayer_Will_GenocideWeapon* weapon = TheWill->Weapon;
        ASSERT_NE(weapon, nullptr);
        ASSERT_FALSE(weapon->Visible) << technique;
        // The action is set directly, which leaves out the input command and its conditions and
        // tests just what the script does.
        TheWill->SetAction(int32_t(technique), 0);
        Play(1, 0, 0, -1, 1);
        ASSERT_EQ(TheWill->Action, technique);
        EXPECT_TRUE(weapon->Visible) << technique;
        // The sword's swing lies five above the technique: 230 gives 235, 231 gives 236 and 232
        // gives 237.
        EXPECT_EQ(weapon->Action, technique + 5);
        EXPECT_EQ(weapon->Active, 1);
        Play(40, 0, 0, -1, 1);
        EXPECT_FALSE(weapon->Visible) << "hidden once the technique is over";
    }
}

TEST_F(WillAtTheController, TheSwordsHitsCountAsHis) {
    kvtest::TTestFighter& enemy = Fighter(DemoEnemy(), kvtest::Vitals(5000), 2, 1);
    Battle->Request.Enemies[1].Id = 1;
    // The enemy stands 40 to the right of Will at the same depth and faces him, within reach of
    // the swing.
    enemy.Position = core::TVec3{240, 0, 100};
    enemy.Direction = 4;
    TheWill->Rules[230].Enabled = 1;
    TheWill->SetAction(230, 0);
    Play(30, 0, 0, -1, 1);
    EXPECT_LT(enemy.Vitals.HP, 5000);
    // The sword is an object of its own, yet the attacker recorded is the fighter who owns it.
    EXPECT_EQ(enemy.LastAttacker, TheWill);
}

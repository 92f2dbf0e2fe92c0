// Party members made by the battle's factory from the demo's character 1: their behaviour-rule level, the
// equipment effects, locked vitals, leaving the stage, the victory recovery, the queued item, the resistance
// table, the weapon's ailments and the command file's lines.
#include "BattleFixture.h"

#include "battle/uBEffect.h"
#include "battle/uBFactory.h"
#include "battle/uBPlayer.h"
#include "battle/uBWindow.h"
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "rtl/Exceptions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <typeinfo>

namespace kvtest {
namespace {

using battle::TBPlayerObject;

// Checks party members that the battle's factory builds from the character 1 record in
// game::PlayInfo. A test writes to the record or to the member's own fields, calls one method or
// runs the member for a frame, and compares the result with worked numbers. What a member takes
// from the record while it is made has to be written before Member() is called, while later
// changes need ApplyEquipmentEffects() or LoadStats() to reach it. The last tests turn to the
// command lists and to the factory, whose maker table and lists are shared by the whole battle.
class MemberTable : public TBattleFixture {
protected:
    game::TPlayerDataObject& Record(int32_t n = 1) { return *game::PlayInfo->Characters[n]; }
    // Character 1 made by the factory in party slot `slot` at x on the stage's middle depth.
    TBPlayerObject& Member(int32_t slot = 1, float x = 200) {
        // The new member is entered in Players here by hand. A second call for the same slot
        // replaces that entry, so a loop that calls Member() on each round works on a freshly made
        // member.
        TBPlayerObject& m = *Battle->CreatePlayer(1, slot);
        Battle->Players[slot] = &m;
        m.Position = core::TVec3{x, 0, 100};
        return m;
    }
    int32_t Carried(int32_t item) const {
        // Slots are numbered from 1, so a result of zero or less means the item is not carried and
        // must not be used as an index.
        const int32_t slot = game::PlayInfo->ItemBox.FindSlot(item);
        return slot > 0 ? game::PlayInfo->ItemBox.Slots[slot].Count : 0;
    }
    // The member with its equipment slots holding `items` and only their effects applied.
    void Equip(TBPlayerObject& m, std::initializer_list<uint16_t> items) {
        int32_t slot = 1;
        for (uint16_t item : items)
            Record().Equipment[slot++] = item;
        // The slots left over are emptied, or items from an earlier call would count again: after
        // four items, Equip(m, {258}) has to leave slots 2 to 4 at zero. The list may hold at most
        // four items.
        while (slot <= 4)
            Record().Equipment[slot++] = 0;
        m.ApplyEquipmentEffects();
    }
};

TEST_F(MemberTable, TheBehaviourRulesPlayAtALevelFromTheCharactersLevel) {
    struct TCase {
        uint8_t Level;
        int32_t CpuLevel;
    };
    for (const TCase c : {TCase{60, 10}, TCase{44, 8}, TCase{1, 6}, TCase{99, 10}}) {
        // The level goes into the record before Member() runs, because the rule level is read
        // straight after creation with no further update. Levels 60 and 99 both give 10, and level
        // 1 still gives 6.
        Record().Level = c.Level;
        EXPECT_EQ(Member().Brain->Level, c.CpuLevel) << "level " << int(c.Level);
    }
}

TEST_F(MemberTable, EquipmentEffectsAddUpSlotBySlotWithinTheirLimits) {
    TBPlayerObject& m = Member();
    // ApplyEquipmentEffects() adds to what the member already has and does not start again from
    // zero. Items 337 and 410 give 0.1 each, so the first three make 0.3, and the next four would
    // bring it to 0.7 but for the limit of 0.5.
    m.DamageReduction = 0;
    Equip(m, {337, 337, 410});
    EXPECT_FLOAT_EQ(m.DamageReduction, 0.3f);
    Equip(m, {337, 410, 337, 410});
    EXPECT_FLOAT_EQ(m.DamageReduction, 0.5f) << "0.7 in all, held at 0.5";

    // Starting from 0.1, item 258 must leave exactly zero. The comparison has no tolerance, so
    // even a tiny negative remainder would fail.
    m.MPCostRate = 0.1f;
    Equip(m, {258});
    EXPECT_EQ(m.MPCostRate, 0.0f);

    // The counts are compared with the member's own starting values. Each 999 gives one jump and
    // one air dash, and the empty slot between the two does not end the walk through the slots.
    const uint8_t jumps = m.MaxJumps, dashes = m.MaxAirDashes;
    Equip(m, {999, 0, 999});
    EXPECT_EQ(m.MaxJumps, jumps + 2);
    EXPECT_EQ(m.MaxAirDashes, dashes + 2);

    // The struct is compared byte for byte, so a change in whichever of its fields shows up
    // without the test naming it.
    const battle::TBSpecials before = m.Specials;
    const float reduction = m.DamageReduction;
    Equip(m, {200, 350, 400, 1});
    EXPECT_EQ(std::memcmp(&before, &m.Specials, sizeof before), 0) << "other items change nothing";
    EXPECT_EQ(m.DamageReduction, reduction);
}

TEST_F(MemberTable, APersonsBackDashWithoutTheGuardButtonTurnsRoundAndDashesForward) {
    struct TCase {
        uint8_t ControlMode;
        bool GuardHeld;
        uint32_t Action, Facing;
    };
    // Action 21 is asked for each time with the member facing 6. Only control mode 1 with the
    // guard button up changes the request to 20 and flips the facing to 4; with the button held,
    // or in mode 2, action 21 starts and the facing stays 6.
    const TCase cases[] = {{1, false, 20, 4}, {1, true, 21, 6}, {2, false, 21, 6}};
    for (const TCase& c : cases) {
        TBPlayerObject& m = Member();
        m.ControlMode = c.ControlMode;
        ASSERT_NE(m.Input, nullptr);
        m.Input->Logical[9]->Down = c.GuardHeld;
        m.Direction = 6;
        EXPECT_TRUE(m.RequestAction(21, 0));
        EXPECT_EQ(m.Action, c.Action) << "mode " << int(c.ControlMode) << ", guard " << c.GuardHeld;
        EXPECT_EQ(m.Direction, c.Facing);
        EXPECT_EQ(m.DashStarted, c.Action == 20 ? 1 : 0);
        m.Input->Logical[9]->Down = false;
    }
}

TEST_F(MemberTable, InMoveTypeTwoUpJumpsOutOfAnAttackOnlyWhenFreshlyPushed) {
    TBPlayerObject& m = Member();
    m.ControlSettings.MoveInputType = 2;
    struct TStep {
        uint32_t Action;
        uint8_t Direction;
        bool Jumps;
    };
    // Held up keeps asking for jumps outside attacks; in an attack it must have been let go first.
    const TStep steps[] = {{1, 8, true},    {1, 8, true},   {101, 8, false},
                           {101, 5, false}, {101, 8, true}, {101, 8, false}};
    int32_t n = 0;
    // JumpRequested() compares the direction with the one it saw on the call before, so the rows
    // depend on their order. In the third row up is still held from the second, which gives no
    // jump in attack 101; the 5 in the fourth row releases it, the fifth is a fresh push and
    // jumps, and the sixth is held again.
    for (const TStep& s : steps) {
        m.Action = s.Action;
        m.Input->Direction = s.Direction;
        EXPECT_EQ(m.JumpRequested(), s.Jumps) << "step " << n++;
    }
    // Up is still held from the last step, and outside an attack that alone would ask for a jump,
    // as the second row shows. The refusal therefore comes from Running.
    m.Running = 1;
    m.Action = 1;
    EXPECT_FALSE(m.JumpRequested()) << "a running member does not jump with up";
}

TEST_F(MemberTable, LockedVitalsNeitherLoseHPNorDie) {
    TBPlayerObject& m = Member();
    m.VitalsLocked = 1;
    const int32_t hp = m.Vitals.HP, mp = m.Vitals.MP;
    // Twice the current HP would kill, and taking away all MP would empty it, so the lock has to
    // stop each of the three calls by itself.
    m.Damage(float(hp * 2), 100, nullptr, false, false);
    m.AddMP(-mp);
    m.Die();
    EXPECT_EQ(m.Vitals.HP, hp);
    EXPECT_EQ(m.Vitals.MP, mp);
    EXPECT_TRUE(m.Alive);
    // The same damage is dealt again with the lock off, which shows that the lock and not the size
    // of the blow kept the member alive.
    m.VitalsLocked = 0;
    m.Damage(float(hp * 2), 100, nullptr, false, false);
    EXPECT_FALSE(m.Alive);
}

TEST_F(MemberTable, ALeavingMemberIsBenchedOnceSixtyFourPastTheEdge) {
    struct TCase {
        float X, Z;
        bool Left;
    };
    const float width = float(Stage->Width), depth = float(Stage->Depth);
    // The distance of 64 is inclusive and counts from 0 on the left and from the stage's width and
    // depth on the other sides: -64 has left while -63 has not, and depth + 64 has left while
    // depth + 63 has not.
    for (const TCase c : {TCase{-64, 100, true}, TCase{-63, 100, false}, TCase{width + 64, 100, true},
                          TCase{200, depth + 64, true}, TCase{200, depth + 63, false}}) {
        TBPlayerObject& m = Member();
        m.Leaving = 1;
        m.Position = core::TVec3{c.X, 0, c.Z};
        m.Control();
        EXPECT_EQ(m.LeftStage != 0, c.Left) << c.X << ", " << c.Z;
        EXPECT_EQ(m.Visible, !c.Left);
    }
}

TEST_F(MemberTable, AfterAWonBattleAMemberRecoversItsShareCutToWhatItMisses) {
    struct TCase {
        int32_t MaxHP, HP, MaxMP, MP;
        int32_t HPShown, MPShown; // 0: no number
    };
    // In the second row the full shares show: 10 of 100 HP and 2 of 40 MP. In the first only 3 HP
    // are missing, so the 10 is cut to 3, and full MP gives no number. In the third the MP share
    // of 2 is cut to 1.
    const TCase cases[] = {{100, 97, 40, 40, 3, 0}, {100, 50, 40, 10, 10, 2}, {100, 100, 40, 39, 0, 1}};
    for (const TCase& c : cases) {
        TBPlayerObject& m = Member();
        m.Vitals.MaxHP = c.MaxHP;
        m.Vitals.HP = c.HP;
        m.Vitals.MaxMP = c.MaxMP;
        m.Vitals.MP = c.MP;
        // The numbers belong to the battle and not to the member, so those of the previous row
        // have to go before the new ones are compared.
        Battle->DamageNumbers.clear();
        m.OnVictory();
        EXPECT_EQ(m.Vitals.HP, c.HP + c.HPShown);
        EXPECT_EQ(m.Vitals.MP, c.MP + c.MPShown);
        std::vector<std::pair<int32_t, int32_t>> shown;
        for (const auto& number : Battle->DamageNumbers)
            shown.emplace_back(number->Kind, number->Value);
        std::vector<std::pair<int32_t, int32_t>> expected;
        // Kind 10 carries the HP gained and kind 11 the MP. The HP number comes first, and a gain
        // of zero makes no entry instead of showing a 0.
        if (c.HPShown) expected.emplace_back(10, c.HPShown);
        if (c.MPShown) expected.emplace_back(11, c.MPShown);
        EXPECT_EQ(shown, expected) << c.HP << " of " << c.MaxHP;
        if (c.MPShown) {
            // The delay does not depend on an HP number being there: in the third row the MP
            // number stands alone and still waits 20.
            EXPECT_EQ(Battle->DamageNumbers.back()->Delay, 20) << "the MP number shows later";
        }
    }
}

TEST_F(MemberTable, AQueuedItemIsUsedOnceByTheFirstMemberAbleToAndCoolsEveryMemberDown) {
    TBPlayerObject& first = Member(1, 200);
    TBPlayerObject& second = Member(2, 260);
    second.ItemCooldownLength = 75;
    game::PlayInfo->ItemBox.Clear();
    game::PlayInfo->ItemBox.AddItem(1, 2);
    // The order holds its delay, item 1 and the member it is meant for. The target need not be the
    // user: the first member to run takes it, although it is for the second.
    Battle->QueuedItem = battle::TBQueuedItem{60, 1, &second};
    first.Run(true);
    second.Run(true);
    // One of the two items is gone and the delay is zero, so the order was used up during
    // first.Run() and second.Run() found nothing left to take.
    EXPECT_EQ(Carried(1), 1);
    EXPECT_EQ(Battle->QueuedItem.Delay, 0);
    EXPECT_EQ(first.Action, 61u);
    EXPECT_EQ(first.PendingItemTarget, &second);
    EXPECT_NE(second.Action, 61u);
    // The user's cooldown starts during its own run and is still whole. The other member's starts
    // at 75 at the same moment, and its own run right after takes one frame off, hence 74.
    EXPECT_EQ(first.ItemCooldown, first.ItemCooldownLength);
    EXPECT_EQ(second.ItemCooldown, 74) << "each member cools down for its own length (one frame of it gone)";

    // Cooling down, nobody takes a new one; a member in an attack on the ground still may once cool.
    Battle->QueuedItem = battle::TBQueuedItem{60, 1, &first};
    // The first member is still cooling down, so its run neither spends an item nor touches the
    // order, which stays queued with its delay of 60.
    first.Run(true);
    EXPECT_EQ(Battle->QueuedItem.Delay, 60);
    EXPECT_EQ(Carried(1), 1);
}

TEST_F(MemberTable, TheResistanceTableTakesTheSixteenAilmentValuesAndClearsTheFourAfter) {
    // The armour's sixteen ailment values become the character's resistances.
    auto* armour = dynamic_cast<game::TEquipItemDataObject*>(game::PlayInfo->Items[350].get());
    // The cast gives null if item 350 is not an equipment record, and the assertion ends the test
    // before the pointer is used.
    ASSERT_NE(armour, nullptr);
    for (int32_t k = 1; k <= 16; ++k)
        armour->Ailments[k] = 2 * k;
    Record().Equipment[2] = 350;
    TBPlayerObject& m = Member();
    // The first and last of the four slots after the ailments are filled with 7, so the zeros
    // expected below must have been written by LoadStats() and were not simply there from the
    // start.
    m.Resistances[23] = m.Resistances[26] = 7;
    m.LoadStats();
    for (int32_t k = 1; k <= 16; ++k) {
        // The bonus must not be zero, or two empty tables would match and prove nothing. Ailment k
        // lies at 6 + k, so the sixteen fill slots 7 to 22, after the six attribute values in 1 to
        // 6.
        EXPECT_NE(Record().ResistBonus[k], 0) << k;
        EXPECT_EQ(m.Resistances[6 + k], Record().ResistBonus[k]) << k;
    }
    for (int32_t r = 23; r <= 26; ++r)
        EXPECT_EQ(m.Resistances[r], 0) << r;
    for (int32_t r = 1; r <= 6; ++r)
        EXPECT_EQ(m.Resistances[r], Record().AttributeBonus[r]) << r;
}

TEST_F(MemberTable, TheWeaponAddsItsAilmentsOnlyWhenItsRecordMarksThemAsAttackValues) {
    auto weapon = std::make_unique<game::TEquipItemDataObject>();
    weapon->Id = 200;
    weapon->Kind = 10;
    weapon->Ailments[2] = 60;
    // Items takes ownership on the next line, so the plain pointer is kept first. It stays valid
    // while slot 200 holds this record and lets each case change the mark in place.
    game::TEquipItemDataObject* record = weapon.get();
    game::PlayInfo->Items[200] = std::move(weapon);
    struct TCase {
        uint8_t Mark;
        int8_t Enchant;
        int32_t AttackKind, Rate;
        int32_t Blind; // frames of blindness on the victim
    };
    const TCase cases[] = {
        {1, 40, 0, 100, 240}, // 60 + 40: certain
        {2, 40, 0, 150, 240}, // a critical: 125
        {0, 0, 0, 100, 0},    // the values are the wearer's resistances
        {1, 40, 3, 100, 0},   // attacks of kind 3 carry no weapon ailment
    };
    for (const TCase& c : cases) {
        // Member and victim are both new for each case, so blindness from one row cannot be
        // mistaken for the result of the next.
        TBPlayerObject& m = Member();
        record->AilmentMode = c.Mark;
        m.Equipment[1] = 200;
        m.WeaponEnchant.Ailments[2] = c.Enchant;
        TTestFighter& victim = Fighter(DemoEnemy(), Vitals(100));
        battle::TBscrAttack attack;
        attack.Kind = c.AttackKind;
        battle::TBscrHit hit;
        hit.Actor = &victim;
        m.ApplyAilments(attack, hit, c.Rate);
        EXPECT_EQ(victim.Ailments[battle::AilmentBlind], c.Blind)
            << "mark " << int(c.Mark) << ", kind " << c.AttackKind;
    }
}

TEST_F(MemberTable, ACommandFileAddsItsLinesAfterTheBuiltInDashes) {
    std::vector<std::unique_ptr<input::TCommandData>> commands;
    battle::AddBuiltInCommands(commands);
    // Reading appends to the list and leaves what is in it. A line gives the steps joined by
    // stars, then the window, then the ground and air actions: 2*3*6*A|20|211 212 becomes four
    // steps with window 20. Lines starting with # are skipped, and a line with only a star ends
    // the reading, so the 4*4 command is not added.
    battle::ReadCommandLines(
        core::TDataTextFile("# comment\r\n2*3*6*A|20|211 212\r\n6*6|8|20 23\r\n*\r\n4*4|8|21 24\r\n"), commands);
    ASSERT_EQ(commands.size(), 4u) << "nothing after the star";
    struct TRow {
        int32_t Window, Ground, Air;
        bool FromFile;
        size_t Steps;
    };
    const TRow rows[] = {{15, 20, 23, false, 4}, {15, 21, 24, false, 4}, {20, 211, 212, true, 4}, {8, 20, 23, true, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(commands[i]->Window, rows[i].Window) << i;
        EXPECT_EQ(commands[i]->GroundAction, rows[i].Ground) << i;
        EXPECT_EQ(commands[i]->AirAction, rows[i].Air) << i;
        EXPECT_EQ(commands[i]->FromFile, rows[i].FromFile) << i;
        EXPECT_EQ(commands[i]->Steps.size(), rows[i].Steps) << i;
    }
    // Lines that cannot be read say so; those before them stay.
    for (const char* bad : {"6*6|8", "6*6|8|20", "6*6|eight|20 23", "6*6|8|20 x", ""}) {
        // This list starts without the built-in dashes, so the one command left after the
        // exception is the good first line. The empty string makes an empty line, which counts as
        // an error and is not skipped.
        std::vector<std::unique_ptr<input::TCommandData>> some;
        EXPECT_THROW(battle::ReadCommandLines(core::TDataTextFile(std::string("6|1|1 1\n") + bad + "\n"), some),
                     rtl::Exception)
            << bad;
        EXPECT_EQ(some.size(), 1u) << bad;
    }
}

TEST_F(MemberTable, TheDemoCommandFileAndAMissingOneBothLeaveTheDashesFirst) {
    TBPlayerObject& m = Member();
    ASSERT_EQ(m.Commands.size(), 3u) << "character 1's file holds one command";
    EXPECT_TRUE(m.Commands[2]->FromFile);
    EXPECT_EQ(m.Commands[2]->GroundAction, 231);
    // Loading again replaces the list: the file command read at creation goes, and the two dashes
    // are put back before the missing file is reported.
    m.LoadCommands(core::DataDir + "battle\\chr\\cmd12");
    EXPECT_EQ(m.Commands.size(), 2u);
    EXPECT_EQ(m.Commands[0]->GroundAction, 20);
    EXPECT_EQ(m.Commands[1]->GroundAction, 21);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_NE(Boxes.back().find("cmd12"), std::string::npos) << Boxes.back();
    // The missing file has set this global halt request, which would otherwise carry over into
    // later tests.
    core::HaltRequested = false;
}

TEST_F(MemberTable, TheFactoryMakesCharacterOneForUnlistedNumbersAndSaysSoForListedOnes) {
    for (int32_t number : {1, 13, 0, 255}) {
        TBPlayerObject* m = Battle->CreatePlayer(number, 1);
        EXPECT_EQ(m->Number, 1) << number;
        EXPECT_EQ(Battle->MemberByCharacter[1], m);
    }
    // Character 2 has a name in the factory's table but no maker yet, so the factory falls back to
    // character 1 and names the type on the error stream, which has to be captured before the
    // call.
    testing::internal::CaptureStderr();
    TBPlayerObject* felia = Battle->CreatePlayer(2, 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(felia->Number, 1);
    EXPECT_NE(said.find("TPlayer_Felia"), std::string::npos) << said;

    struct TOther : TBPlayerObject {
        using TBPlayerObject::TBPlayerObject;
        bool ActionInput() override { return false; }
        int32_t NextAttackAction() override { return 101; }
        static TBPlayerObject* Make(int32_t number, int32_t slot, const std::string& name) {
            auto* m = new TOther(name);
            // Create() runs after the constructor has finished, so virtual calls made in it reach
            // the overrides of TOther; from inside the base constructor they would not.
            m->Create(number, slot);
            return m;
        }
    };
    battle::members::Register(2, &TOther::Make);
    TBPlayerObject* other = Battle->CreatePlayer(2, 3);
    // The maker table outlives this test, so the entry is taken out as soon as the one member has
    // been made.
    battle::members::Unregister(2);
    EXPECT_EQ(typeid(*other), typeid(TOther));
    EXPECT_EQ(other->TeamSlot, 3);
    EXPECT_EQ(other->SupportTarget, other);
    EXPECT_EQ(Battle->MemberByCharacter[2], other);
    // The demo has no files for character 2.
    core::HaltRequested = false;

    std::unique_ptr<TBPlayerObject> temporary(Battle->CreatePlayer(1, 1, ""));
    EXPECT_NE(Battle->MemberByCharacter[1], temporary.get()) << "a member made without a name is not listed";
    // Freed in the middle of a frame, it leaves overlays that follow nothing until the frame's end frees them.
    battle::TBEffectObject* overlay = temporary->SealOverlay;
    ASSERT_NE(overlay, nullptr);
    // Deleting the member does not delete its overlay, which is only marked finished and cut
    // loose, so it can still be read here. After the next frame it is freed, and the pointer may
    // be compared but no longer followed.
    temporary.reset();
    EXPECT_TRUE(overlay->Finished);
    EXPECT_EQ(overlay->User, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Listed(overlay));
}

} // namespace
} // namespace kvtest

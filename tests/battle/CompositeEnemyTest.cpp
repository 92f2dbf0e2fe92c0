// Composite enemies: the part definitions and the joints a part hangs from, the text order of the depth keys, the
// silhouette's grey and size, the hurt volumes only of a living body, the stop of every part's attacks, and two
// composites of one preloaded kind when one of them is freed.
#include "TestComposite.h"

#include "battle/uAreaData.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace battle;

namespace kvtest {
namespace {

// Builds composites on the shared battle fixture, changes their parts, joints, keys or attacks by
// hand, and checks what Run, Put, a silhouette pass or a collision pass makes of them. Composite
// returns an enemy whose Parts hold the body at 0, the head at 1 and the arm at 2, while part
// definitions count parents and joints from 1. Drawing is watched through the device's
// DrawObserver, which is set just before the draws and cleared right after them because its
// lambdas capture locals by reference. Tests that free objects keep plain pointers to them, so
// what may still be read depends on the last purge or battle step.
class CompositeEnemy : public TCompositeFixture {
protected:
    void SetUp() override {
        TCompositeFixture::SetUp();
        render::ApplyFixedStates(Form->Device());
    }

    // The parts of `enemy` in the order its Put draws them.
    std::vector<const TBCompositeParts*> DrawnParts(TBCompositeEnemyObject& enemy) {
        std::vector<const TBCompositeParts*> drawn;
        platform::gfx::Device& device = Form->Device();
        // Draws into any other surface, such as a silhouette, must not count as a part reaching
        // the screen.
        const platform::gfx::Surface* screen = &device.BackBuffer();
        device.DrawObserver = [&](const platform::gfx::Device& d, const platform::gfx::DrawCall&) {
            if (d.GetRenderTarget() != screen) return;
            // A part is known by its picture alone. Two parts showing the same Frame would both be
            // added for one draw call, so a caller has to give each part a picture of its own
            // first.
            for (const auto& part : enemy.Parts)
                if (d.GetTexture(0) == Pictures.Textures[part->Frame]) drawn.push_back(part.get());
        };
        enemy.Put();
        // The observer refers to `drawn` and `screen`, which end with this call; left in place,
        // the next draw would write through dead references.
        device.DrawObserver = nullptr;
        return drawn;
    }
};

// Each case sets joint, turn, scale and facing anew and lets one Run place the head, so nothing
// carries over between cases. The second half puts the joints back to their base and checks head
// and arm there.
TEST_F(CompositeEnemy, APartSitsOnItsParentsJointScaledAndTurnedWithItAndFollowsTheJointBackToItsBase) {
    TTestComposite& enemy = Composite(1, 300, 100);
    TBCompositeParts& body = *enemy.Parts[0];
    TBCompositeParts& head = *enemy.Parts[1];
    EXPECT_EQ(head.Parent, &body);
    EXPECT_EQ(head.ParentJoint, 1);
    EXPECT_EQ(head.StartAction, TTestComposite::HeadAction);
    EXPECT_EQ(head.Action, uint32_t(TTestComposite::HeadAction));
    EXPECT_EQ(head.User, &enemy);
    EXPECT_EQ(head.Owner, &enemy);
    EXPECT_EQ(head.Persistent, 1);
    EXPECT_FALSE(Listed(&head)) << "the enemy alone runs its parts";
    // Joints is the working copy that the cases below overwrite; BaseJoints keeps the defined
    // places, from which it is restored later.
    EXPECT_EQ(body.Joints[1], TTestComposite::Neck);
    EXPECT_EQ(body.BaseJoints[2], TTestComposite::Shoulder);

    const struct {
        core::TPoint Joint;
        uint32_t Facing;
        float Turn, Scale;
        // Expected offset of the head from the body. Up is taken off Position.Y, so a joint Y of
        // -30 at scale 1.5 puts the head 45 lower in Y. Facing 4 mirrors Right and leaves Up as it
        // is: 4.3 becomes -4.3 while 2.5 stays.
        float Right, Up;
    } cases[] = {
        // (50, 0) turned by -30 degrees is (43, -25).
        {{5, 0}, 6, 30, 1.0f, 4.3f, 2.5f},   {{5, 0}, 6, 0, 1.0f, 5.0f, 0.0f},   {{5, 0}, 6, 0, 2.0f, 10.0f, 0.0f},
        {{0, -30}, 6, 0, 1.5f, 0.0f, 45.0f}, {{5, 0}, 4, 30, 1.0f, -4.3f, 2.5f}, {{5, 0}, 4, 0, 1.0f, -5.0f, 0.0f},
    };
    for (const auto& c : cases) {
        body.Joints[1] = c.Joint;
        body.Rotation[2] = c.Turn;
        body.SetScale(c.Scale);
        enemy.Direction = c.Facing;
        // The head moves only when the enemy runs its parts, so the joint, turn, scale and facing
        // must all be set before this call.
        enemy.Run(true);
        // The exact turn of (5, 0) by 30 degrees would give 4.33. The expected 4.3 shows that the
        // offset is rounded to tenths, and the float comparison is tight enough to tell the two
        // apart.
        EXPECT_FLOAT_EQ(head.Position.X, body.Position.X + c.Right) << c.Joint.X << " " << c.Joint.Y << " " << c.Turn;
        EXPECT_FLOAT_EQ(head.Position.Y, body.Position.Y - c.Up) << c.Joint.X << " " << c.Joint.Y << " " << c.Turn;
        EXPECT_EQ(head.Position.Z, body.Position.Z);
        EXPECT_EQ(head.Direction, c.Facing);
    }

    body.Rotation[2] = 0;
    body.SetScale(1.0f);
    enemy.Direction = 6;
    // Added to the body's depth at the next Run; the cases above, without it, expect the head at
    // exactly the body's Z.
    head.DepthOffset = 2.5f;
    // The last case left joint 1 at (5, 0). Copying the whole set brings the neck back to 30 above
    // the body.
    body.Joints = body.BaseJoints;
    enemy.Run(true);
    EXPECT_FLOAT_EQ(head.Position.Y, body.Position.Y - 30.0f) << "the neck back at its base";
    EXPECT_FLOAT_EQ(head.Position.Z, body.Position.Z + 2.5f);
    const TBCompositeParts& arm = *enemy.Parts[2];
    EXPECT_FLOAT_EQ(arm.Position.X, body.Position.X + 20.0f);
    EXPECT_FLOAT_EQ(arm.Position.Y, body.Position.Y - 24.0f);
}

TEST_F(CompositeEnemy, ADefinitionTakesAtMostEightJointsAndAPartNeedsAJointAndAParentThatExist) {
    TCompositePartDef def;
    // Joints are numbered from 1 in the order of the list: {1, 2} becomes joint 1 and {15, 16}
    // becomes joint 8, the last one there is room for.
    MakeCompositePartDef(2, 3, 40, def, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16}}, 7);
    EXPECT_EQ(def.ParentPart, 2);
    EXPECT_EQ(def.ParentJoint, 3);
    EXPECT_EQ(def.Action, 40);
    EXPECT_EQ(def.DepthKey, 7);
    EXPECT_EQ(def.Joints[8], (core::TPoint{15, 16}));
    EXPECT_EQ(def.BaseJoints[1], (core::TPoint{1, 2}));
    // Nine entries, one more than fits; the values do not matter.
    EXPECT_THROW(MakeCompositePartDef(0, 0, 1, def, {{}, {}, {}, {}, {}, {}, {}, {}, {}}, 0), rtl::ERangeError);

    TTestComposite& enemy = Composite(1, 300, 100);
    MakeCompositePartDef(5, 1, TTestComposite::HeadAction, def, {}, 0);
    EXPECT_THROW(enemy.AddPart(def), rtl::ERangeError) << "part 5 does not exist";
    // Parent 1 is the body and does exist, so this error can only come from the joint number.
    MakeCompositePartDef(1, 9, TTestComposite::HeadAction, def, {}, 0);
    EXPECT_THROW(enemy.AddPart(def), rtl::ERangeError) << "joint 9";
    // A refused definition must leave both lists as they were; a part in one and not in the other
    // would upset the drawing.
    EXPECT_EQ(enemy.Parts.size(), 3u);
    EXPECT_EQ(enemy.DrawOrder.size(), 3u);
}

// Keys compare as text, character by character, so 9 comes before 10 and 10 before 1. For the keys
// 10, 2, 1, 2 the two 2s are drawn first in the order they were added, then 10, then 1, which
// gives the indices 1, 3, 0, 2.
TEST_F(CompositeEnemy, PartsAreDrawnByTheTextOrderOfTheirKeysGreatestFirstAndEqualKeysAllInTheirOrder) {
    const struct {
        std::vector<uint8_t> Keys;
        std::vector<size_t> Drawn;
    } cases[] = {
        {{1, 9, 10}, {1, 2, 0}},
        {{5, 5}, {0, 1}},
        {{10, 2, 1, 2}, {1, 3, 0, 2}},
        {{200, 30, 4}, {2, 1, 0}},
    };
    // The longest case has four parts showing pictures 1 to 4, so a fourth picture is needed.
    AddPicture(4, 16, 16, 8, 16, 0xFF808080u);
    TTestComposite& enemy = Composite(1, 300, 100);
    for (const auto& c : cases) {
        // AddPart fills both lists, so both are emptied together; otherwise parts of the case
        // before would stay in the drawing order.
        enemy.Parts.clear();
        enemy.DrawOrder.clear();
        TCompositePartDef def;
        for (size_t i = 0; i < c.Keys.size(); ++i) {
            // Parent 0 with joint 0 hangs the part from nothing, so it can be added to an empty
            // list. The action only has to be a valid one: the fourth part uses the first action
            // again.
            MakeCompositePartDef(0, 0, TTestComposite::BodyAction + int32_t(i % 3), def, {}, c.Keys[i]);
            enemy.AddPart(def);
        }
        // A picture of its own for each part, so the draws tell the parts apart.
        for (size_t i = 0; i < enemy.Parts.size(); ++i)
            enemy.Parts[i]->Frame = int32_t(i) + 1;
        std::vector<size_t> order;
        for (const TBCompositeParts* part : DrawnParts(enemy))
            for (size_t i = 0; i < enemy.Parts.size(); ++i)
                if (enemy.Parts[i].get() == part) order.push_back(i);
        EXPECT_EQ(order, c.Drawn);
    }
}

// The greys fit 128 less three tenths of the height, with up being negative Y: 100 up gives 128 -
// 30 = 98, and 3 up gives 127.1, stored as 127. At 500 up the result would be -22 and is held at
// 0.
TEST_F(CompositeEnemy, TheSilhouetteIsGreyerTheHigherTheEnemyStands) {
    const struct {
        float Y;
        uint8_t Grey;
    } cases[] = {{0.0f, 128}, {-100.0f, 98}, {-500.0f, 0}, {-3.0f, 127}};
    TTestComposite& enemy = Composite(1, 320, 100);
    for (const auto& c : cases) {
        enemy.Position.Y = c.Y;
        // The parts take their places from the enemy in Run, so the new height must be run before
        // the silhouette is rendered.
        enemy.Run(true);
        enemy.RenderSilhouette();
        std::set<uint32_t> colours;
        const platform::gfx::Surface& s = *enemy.SilhouetteSurface;
        for (uint32_t texel : s.Pixels)
            colours.insert(texel & 0x00FFFFFFu);
        // The multiplication copies the grey into all three colour bytes: 98 is 0x62 and becomes
        // 0x626262.
        const uint32_t grey = uint32_t(c.Grey) * 0x010101u;
        // Comparing whole sets asks for both colours and nothing else: the figure must show, white
        // must remain around it, and no blended edge colour may appear.
        EXPECT_EQ(colours, (std::set<uint32_t>{grey, 0xFFFFFFu})) << c.Y;
        // RenderSilhouette changes the target and the depth writing for its own pass and has to
        // hand both back, or the drawing after it would land in the silhouette or leave no depth.
        EXPECT_EQ(Form->Device().GetRenderTarget(), &Form->Device().BackBuffer());
        EXPECT_EQ(Form->Device().GetRenderState(platform::gfx::RenderState::ZWriteEnable), 1u);
    }
}

TEST_F(CompositeEnemy, TheSilhouetteSizeABossWidenedStaysForLaterComposites) {
    TTestComposite& first = Composite(1, 300, 100);
    EXPECT_EQ(first.Silhouette->ImageWidth(), 256);
    EXPECT_EQ(first.Silhouette->ImageHeight(), 256);
    // Shared by all composites and read while one is being built, so it has to be set before the
    // next Composite call.
    SilhouetteWidth = 512;
    TTestComposite& widened = Composite(2, 340, 100);
    TTestComposite& later = Composite(3, 380, 100);
    for (const TTestComposite* enemy : {&widened, &later}) {
        EXPECT_EQ(enemy->Silhouette->ImageWidth(), 512);
        EXPECT_EQ(enemy->Silhouette->ImageHeight(), 256);
        EXPECT_EQ(enemy->SilhouetteSurface, &enemy->Silhouette->GetSurface());
    }
    EXPECT_EQ(SilhouetteWidth, 512);
    EXPECT_EQ(later.ShadowColor, (core::TBlendColor{4, 255, 255, 255, 255}));
    EXPECT_EQ(later.NoScriptHitVolumes, 1);
    EXPECT_EQ(Pictures.Frames[0]->AnchorX, 0);
    EXPECT_EQ(Pictures.Frames[0]->AnchorY, 0);
}

TEST_F(CompositeEnemy, OnlyTheLivingBodyOffersItsPartsHurtVolumesAndDeathGreysTheParts) {
    TTestComposite& enemy = Composite(1, 300, 100);
    // A member and another enemy on the field: the death does not end the battle, so the revival takes.
    Fighter(DemoEnemy(), Vitals(1000), 1, 1).Position.X = 100;
    PlaceEnemy(*Battle, 1, 2, 500, 100);
    enemy.Run(true);
    std::vector<TBscrHit*> hits;
    enemy.CollectHitVolumes(hits);
    ASSERT_EQ(hits.size(), 1u) << "the body's; the enemy's own script volume does not count";
    EXPECT_EQ(hits[0]->Actor, enemy.Parts[0].get());

    enemy.Die();
    for (const auto& part : enemy.Parts)
        EXPECT_EQ(part->Color, render::ColorGrey);
    enemy.Run(true);
    // CollectHitVolumes appends to the list it is given, so the list must be emptied before each
    // new count.
    hits.clear();
    enemy.CollectHitVolumes(hits);
    EXPECT_TRUE(hits.empty()) << "a dead body cannot be hit again";

    // No Run follows the revival: both the colours and the hurt volumes have to be back at once.
    enemy.Revive();
    for (const auto& part : enemy.Parts)
        EXPECT_EQ(part->Color, render::ColorWhite);
    enemy.CollectHitVolumes(hits);
    EXPECT_EQ(hits.size(), 1u);
    // Without a hurt command in its own action the body offers nothing either.
    enemy.CurrentList = enemy.CommandLists[TTestComposite::HeadAction];
    hits.clear();
    enemy.CollectHitVolumes(hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(CompositeEnemy, AStopOnOnePartsAttackEndsTheAttacksOfEveryPartAndTypeTwoTakesItsMemory) {
    TTestComposite& enemy = Composite(1, 300, 100);
    TTestComposite& other = Composite(2, 500, 100);
    // The part owns the attack and the returned pointer only borrows it, so it is good until
    // PurgeExpiredVolumes drops that attack.
    const auto attack = [](TBActionObject& part, int32_t kind, int32_t x) {
        auto a = std::make_unique<TBscrAttack>();
        a->Actor = &part;
        a->Active = 1;
        a->Kind = kind;
        a->HitType = 1;
        a->PowerPercent = 100;
        a->Team = part.Team;
        // Far from every body and from each other: nothing clashes or hits.
        a->Shape = std::make_unique<TareaCube>(core::TCubeShape{x, x + 4, -900, -896, 0, 4});
        part.AttackVolumes.push_back(std::move(a));
        return part.AttackVolumes.back().get();
    };
    // The stopped attack is collected last of its enemy's: a stop spread to an attack collected later would hand
    // on that attack's own memory to the sharing one.
    TBscrAttack* tail = attack(*enemy.Parts[1], 1, 0);
    TBscrAttack* stopped = attack(*enemy.Parts[2], 1, 20);
    TBscrAttack* sharing = attack(*enemy.Parts[0], 2, 40);
    TBscrAttack* foreign = attack(*other.Parts[1], 1, 60);
    stopped->Stopped = 1;
    // A mark that no hit made, so finding it in another attack proves that the memory was copied.
    stopped->HitMemory[1][1] = 1;
    // Both lists start empty, so the pass sees just the four attacks made here and no body they
    // could hit.
    Battle->AttackVolumes.clear();
    Battle->HitVolumes.clear();
    enemy.CollectAttackVolumes(Battle->AttackVolumes);
    other.CollectAttackVolumes(Battle->AttackVolumes);
    ASSERT_EQ(Battle->AttackVolumes.size(), 4u);
    Battle->Collide();
    EXPECT_EQ(stopped->Active, 0);
    EXPECT_EQ(tail->Active, 0) << "another part of the same enemy";
    EXPECT_EQ(tail->Stopped, 1);
    EXPECT_EQ(sharing->Active, 1) << "type 2 goes on";
    EXPECT_EQ(sharing->HitMemory[1][1], 1) << "with the stopped attack's memory";
    EXPECT_EQ(foreign->Active, 1) << "a part of another composite";
    // The battle's list still names attacks that the purge below is about to free, so it is
    // emptied first.
    Battle->AttackVolumes.clear();

    enemy.PurgeExpiredVolumes();
    EXPECT_TRUE(enemy.Parts[1]->AttackVolumes.empty());
    EXPECT_TRUE(enemy.Parts[2]->AttackVolumes.empty());
    EXPECT_EQ(enemy.Parts[0]->AttackVolumes.size(), 1u);
}

TEST_F(CompositeEnemy, TwoCompositesOfOneKindEachDrawTheirOwnSilhouetteAndOneFreedLeavesNoFreedPicture) {
    for (const bool freeLatest : {true, false}) {
        TTestComposite& first = Composite(1, 260, 100);
        TTestComposite& second = Composite(2, 400, 100);
        kvtest::PlaceEnemy(*Battle, 1, 3, 500, 60);
        EXPECT_NE(first.Silhouette.get(), second.Silhouette.get());
        EXPECT_EQ(Pictures.Textures[0], second.Silhouette.get()) << "the set points at the latest";
        StepBattle(2);
        TTestComposite& freed = freeLatest ? second : first;
        TTestComposite& kept = freeLatest ? first : second;
        // Kept only as an address to compare with; the texture behind it is gone once the battle
        // has stepped.
        const platform::gfx::Texture* gone = freed.Silhouette.get();
        const platform::gfx::Texture* own = kept.Silhouette.get();
        // Destruct marks the enemy and the next battle step removes it, which is why its parts can
        // still be looked at just below.
        freed.Destruct();
        for (const auto& part : freed.Parts)
            EXPECT_TRUE(part->Finished) << "the parts end with their enemy";
        StepBattle(1);
        EXPECT_FALSE(Listed(&freed));
        // Freeing the latest composite must clear the set's pointer to its texture; freeing the
        // earlier one must leave the pointer to the kept one alone.
        EXPECT_EQ(Pictures.Textures[0], freeLatest ? nullptr : own) << freeLatest;

        bool shadowDrawn = false, goneDrawn = false;
        Form->Device().DrawObserver = [&](const platform::gfx::Device& d, const platform::gfx::DrawCall&) {
            // Once the latest is freed the set holds no silhouette, so the remaining shadow has to
            // be drawn from its own enemy's texture.
            shadowDrawn = shadowDrawn || d.GetTexture(0) == own;
            goneDrawn = goneDrawn || d.GetTexture(0) == gone;
        };
        StepBattle(2);
        Form->Device().DrawObserver = nullptr;
        EXPECT_TRUE(shadowDrawn) << "the other composite's shadow";
        EXPECT_FALSE(goneDrawn);
        kept.Destruct();
        for (int32_t slot = 1; slot <= 3; ++slot)
            if (Battle->Enemies[slot]) Battle->Enemies[slot]->Destruct();
        StepBattle(1);
        // The second pass builds its composites in slots 1 and 2 again, so going on with either
        // still taken would be pointless.
        ASSERT_EQ(Battle->Enemies[1], nullptr);
        ASSERT_EQ(Battle->Enemies[2], nullptr);
    }
}

} // namespace
} // namespace kvtest

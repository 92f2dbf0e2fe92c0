// The battle's collision pass: which attacks clash by class and power, one hit per fighter and activation
// however many of its hurt volumes an attack touches, repeats within one sub-step, the stop of an actor's other
// attacks (of every part of a composite enemy), and the depth order of the draw lists with their shadow entries.
#include "BattleFixture.h"

#include "battle/uAreaData.h"
#include "rtl/Numeric.h"

#include <gtest/gtest.h>

#include <memory>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;
using kvtest::TTestFighter;
using kvtest::Vitals;

namespace {

const core::TCubeShape Reach{0, 40, 0, 40, 0, 40};

class Collision : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        Plain = &Script("*\n" + Block(1, {FrameLine(0, 100)}) + Block(4, {FrameLine(1, 100)}) +
                        Block(30, {FrameLine(2, 100)}) + Block(31, {FrameLine(2, 100)}));
        A = &Fighter(*Plain, Vitals(1000), 1, 1);
        B = &Fighter(*Plain, Vitals(1000), 2, 1);
        A->Stats.Attack = 100;
        A->Vitals.Params[1] = 100;
        B->Vitals.Params[1] = 100;
    }

    // An active attack of `actor` over `box` (volumes without owner are placed as given).
    std::unique_ptr<TBscrAttack> AttackOf(TBActionObject& actor, int32_t hitType = 1, int32_t impact = 100,
                                          const core::TCubeShape& box = Reach) {
        auto a = std::make_unique<TBscrAttack>();
        a->Actor = &actor;
        a->Active = 1;
        a->Kind = 1;
        a->HitType = hitType;
        a->PowerPercent = 100;
        a->ImpactPercent = impact;
        a->Team = actor.Team;
        a->Shape = std::make_unique<TareaCube>(box);
        return a;
    }
    std::unique_ptr<TBscrHit> HurtOf(TBActionObject& actor, const core::TCubeShape& box = Reach) {
        auto h = std::make_unique<TBscrHit>();
        h->Actor = &actor;
        h->Active = 1;
        h->Kind = 1;
        h->Shape = std::make_unique<TareaCube>(box);
        return h;
    }

    const TBattleScript* Plain = nullptr;
    TTestFighter* A = nullptr;
    TTestFighter* B = nullptr;
};

} // namespace

TEST_F(Collision, AttacksClashByClassWhenTheirPowersAreWithinFifty) {
    const struct {
        int32_t ClassA, ClassB, ImpactA, ImpactB;
        bool Clash;
    } cases[] = {
        {1, 1, 120, 170, true},  {1, 1, 120, 171, false}, {1, 1, 171, 120, false}, {2, 1, 100, 100, false},
        {1, 2, 100, 100, false}, {2, 2, 100, 100, true},  {1, 3, 100, 100, true},  {3, 1, 100, 100, true},
        {1, 4, 100, 100, true},  {4, 1, 100, 100, true},  {2, 3, 100, 100, true},  {4, 2, 100, 100, true},
        {5, 1, 100, 100, false}, {1, 0, 100, 100, false},
    };
    for (const auto& c : cases) {
        auto a = AttackOf(*A, c.ClassA, c.ImpactA);
        auto b = AttackOf(*B, c.ClassB, c.ImpactB);
        EXPECT_EQ(Battle->CanClash(*a, *b), c.Clash)
            << c.ClassA << " against " << c.ClassB << ", " << c.ImpactA << " against " << c.ImpactB;
        // Through the collision pass: clashing attacks stop and end; others go on.
        Battle->AttackVolumes = {a.get(), b.get()};
        Battle->HitVolumes.clear();
        Battle->Collide();
        EXPECT_EQ(a->Active == 0 && b->Active == 0, c.Clash);
        EXPECT_EQ(a->Expired == 1 && b->Expired == 1, c.Clash);
    }
    Battle->AttackVolumes.clear();
    // Two attacks of type 2 never clash; attacks of one team or one owner never meet.
    auto a = AttackOf(*A), b = AttackOf(*B);
    a->Kind = 2;
    b->Kind = 2;
    EXPECT_FALSE(Battle->CanClash(*a, *b));
    auto own = AttackOf(*A);
    EXPECT_FALSE(Battle->AttacksMeet(*a, *own));
    TTestFighter& friendOfA = Fighter(*Plain, Vitals(100), 1, 2);
    EXPECT_FALSE(Battle->AttacksMeet(*a, *AttackOf(friendOfA)));
    EXPECT_TRUE(Battle->AttacksMeet(*a, *b));
}

TEST_F(Collision, AFighterIsHitOncePerActivationAndRepeatsHitWithinOneSubStep) {
    auto attack = AttackOf(*A);
    auto body = HurtOf(*B), head = HurtOf(*B, core::TCubeShape{10, 30, 0, 20, 0, 40});
    Battle->AttackVolumes = {attack.get()};
    Battle->HitVolumes = {body.get(), head.get()};
    Battle->Collide();
    EXPECT_EQ(B->ComboHits, 1) << "two hurt volumes, one hit";
    EXPECT_EQ(attack->HitMemory[2][1], 1);
    EXPECT_EQ(B->Vitals.HP, 1000 - B->ComboDamage);
    Battle->Collide();
    EXPECT_EQ(B->ComboHits, 1) << "the same activation never hits it again";

    // Repeats 3: three hits in one pass; only the last marks, so the first two do not shut out the others.
    TTestFighter& c = Fighter(*Plain, Vitals(1000), 2, 2);
    auto triple = AttackOf(*A);
    triple->Repeats = 3;
    triple->SPGain = 100;
    A->Vitals.SP = 0;
    auto cBody = HurtOf(c);
    Battle->AttackVolumes = {triple.get()};
    Battle->HitVolumes = {cBody.get()};
    Battle->Collide();
    EXPECT_EQ(c.ComboHits, 3);
    EXPECT_EQ(triple->HitMemory[2][2], 1);
    EXPECT_EQ(triple->HitCount, 0) << "settled and cleared";
    EXPECT_GT(A->Vitals.SP, 0) << "the attacker gained from its hits";

    // A hurt volume of the attacker's own team, or of an object it owns, is never hit.
    auto ownBody = HurtOf(*A);
    auto fresh = AttackOf(*A);
    Battle->AttackVolumes = {fresh.get()};
    Battle->HitVolumes = {ownBody.get()};
    Battle->Collide();
    EXPECT_TRUE(fresh->Victims.empty());
    Battle->AttackVolumes.clear();
    Battle->HitVolumes.clear();
}

TEST_F(Collision, AStoppedAttackEndsItsActorsOtherAttacksAndTypeTwoTakesItsMemory) {
    auto stopped = AttackOf(*A), sibling = AttackOf(*A), sharing = AttackOf(*A), other = AttackOf(*B);
    sharing->Kind = 2;
    stopped->Stopped = 1;
    stopped->HitMemory[2][5] = 1;
    // Out of reach of each other: nothing clashes.
    other->Shape = std::make_unique<TareaCube>(core::TCubeShape{500, 540, 0, 40, 0, 40});
    // The sibling comes first: the stops spread in list order, each stopped attack handing on its memory.
    Battle->AttackVolumes = {sibling.get(), stopped.get(), sharing.get(), other.get()};
    Battle->HitVolumes.clear();
    Battle->Collide();
    EXPECT_EQ(stopped->Active, 0);
    EXPECT_EQ(sibling->Stopped, 1);
    EXPECT_EQ(sibling->Active, 0);
    EXPECT_EQ(sharing->Active, 1) << "type 2 goes on";
    EXPECT_EQ(sharing->HitMemory[2][5], 1) << "with the stopped attack's memory";
    EXPECT_EQ(other->Active, 1) << "another actor's attack";
    Battle->AttackVolumes.clear();
}

TEST_F(Collision, AStopOnAPartOfACompositeEnemyEndsTheAttacksOfEveryPartOfIt) {
    struct TPart : TBActionObject {
        TPart() : TBActionObject("part") {}
        bool IsCompositePart() const override { return true; }
    };
    auto *arm = new TPart(), *tail = new TPart(), *foreign = new TPart();
    arm->Owner = tail->Owner = B;
    foreign->Owner = A;
    auto stopped = AttackOf(*arm), swipe = AttackOf(*tail), sharing = AttackOf(*tail), other = AttackOf(*foreign),
         body = AttackOf(*B);
    sharing->Kind = 2;
    stopped->Stopped = 1;
    stopped->HitMemory[1][1] = 1;
    // Far apart: nothing clashes or hits.
    other->Shape = std::make_unique<TareaCube>(core::TCubeShape{500, 540, 0, 40, 0, 40});
    // The other part's attack first: a stopped attack later in the list would hand on its own memory.
    Battle->AttackVolumes = {swipe.get(), stopped.get(), sharing.get(), other.get(), body.get()};
    Battle->HitVolumes.clear();
    Battle->Collide();
    EXPECT_EQ(swipe->Active, 0) << "another part of the same enemy";
    EXPECT_EQ(swipe->Stopped, 1);
    EXPECT_EQ(sharing->Active, 1) << "type 2 only takes the memory";
    EXPECT_EQ(sharing->HitMemory[1][1], 1);
    EXPECT_EQ(other->Active, 1) << "a part of another owner";
    EXPECT_EQ(body->Active, 1) << "the owner itself is no part";
    Battle->AttackVolumes.clear();
}

TEST_F(Collision, DrawListsSortByDepthWithTheBattlesOwnOrderForTies) {
    const struct {
        std::vector<float> Depths;
        std::vector<int32_t> Order;
    } cases[] = {
        {{5, 3, 5, 1, 5}, {3, 1, 2, 4, 0}},
        {{2, 2, 2, 2}, {1, 2, 3, 0}},
        {{1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        {{4, 1, 4, 1, 4, 1}, {1, 5, 3, 4, 2, 0}},
        {{0, 7, 3, 7, 0, 3}, {0, 4, 2, 5, 3, 1}},
        {{}, {}},
        {{9}, {0}},
    };
    std::vector<std::unique_ptr<TBActionObject>> things;
    for (int32_t i = 0; i < 6; ++i)
        things.push_back(std::make_unique<TBActionObject>(""));
    for (const auto& c : cases) {
        std::vector<TBDrawEntry> list;
        for (size_t i = 0; i < c.Depths.size(); ++i) {
            things[i]->Position.Z = c.Depths[i];
            list.push_back(TBDrawEntry{things[i].get(), false});
        }
        SortByDepth(list, 0, int32_t(list.size()) - 1);
        std::vector<int32_t> order;
        for (const TBDrawEntry& e : list)
            for (size_t i = 0; i < things.size(); ++i)
                if (things[i].get() == e.Object) order.push_back(int32_t(i));
        EXPECT_EQ(order, c.Order);
    }
    // Opaque actors go to the opaque list, the others to the translucent one; every actor has a shadow entry.
    A->Color = core::TBlendColor{1, 255, 255, 255, 255};
    B->Color = core::TBlendColor{1, 254, 255, 255, 255};
    A->Position.Z = 50;
    B->Position.Z = 10;
    Battle->BuildDrawLists();
    const auto listed = [](const std::vector<TBDrawEntry>& list, const TBActionObject* object, bool shadow) {
        int32_t n = 0;
        for (const TBDrawEntry& e : list)
            n += e.Object == object && e.Shadow == shadow;
        return n;
    };
    EXPECT_EQ(listed(Battle->OpaqueList, A, false), 1);
    EXPECT_EQ(listed(Battle->TranslucentList, A, false), 0);
    EXPECT_EQ(listed(Battle->TranslucentList, B, false), 1) << "alpha 254 is translucent";
    EXPECT_EQ(listed(Battle->OpaqueList, B, false), 0);
    for (const TBNamedObject& named : Battle->Objects)
        EXPECT_EQ(listed(Battle->TranslucentList, named.Object.get(), true), 1) << named.Name;
    EXPECT_EQ(Battle->OpaqueList.size() + Battle->TranslucentList.size(), 2 * Battle->Objects.size());
    for (size_t i = 1; i < Battle->TranslucentList.size(); ++i)
        EXPECT_LE(Battle->TranslucentList[i - 1].Object->Position.Z, Battle->TranslucentList[i].Object->Position.Z);
}

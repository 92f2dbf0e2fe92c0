// Hurt and attack volumes: their shapes placed from the owner's position, facing and frame anchor, rescaled
// about the anchor, meeting other shapes; activation copies, the volumes an object registers, their expiry, and
// the clash power of an attack.
#include "BattleFixture.h"

#include "battle/uAreaData.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Volumes are built here by hand or from script text, and the integer shapes they give are
// compared with numbers worked out from one setup: an actor at (100, -10, 50) showing a frame
// anchored at (25, 60). A volume works out its place from its owner at the moment it is asked, so
// the cases change position, direction or pending frame between two expectations without
// rebuilding it. Volumes from a script come to life in SetAction or while frames run. The Collect
// calls then turn and scale them and settle their element, and later frame commands or Destruct
// end them.
class Volumes : public kvtest::TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        // Frame 0 of the fixture's set is anchored at (25, 60) here; frame 1 at (0, 0).
        Frames.Frames[0] = render::MakeSpriteData(0, 0, 60, 70, 25, 60, false);
        Frames.Frames[1] = render::MakeSpriteData(0, 0, 60, 70, 0, 0, false);
        Owner = &Actor(Script("*\n" + Block(1, {FrameLine(0, 500)})));
        Owner->Persistent = 1;
        Owner->SetAction(1, 0);
        Owner->Position = core::TVec3{100, -10, 50};
    }

    TBActionObject* Owner = nullptr;
};

// As x, y and z pairs: 30..60, 0..40 and 0..16. Against the anchor (25, 60) this is 5..35 across
// and -60..-20 in height, the offsets behind the expected numbers of the cases that use it.
const core::TCubeShape Box30{30, 60, 0, 40, 0, 16};

} // namespace

TEST_F(Volumes, ABoxIsPlacedFromTheAnchorAndMirroredWhenTheOwnerFacesLeft) {
    TareaCube box(Box30);
    EXPECT_EQ(box.WorldShape(), Box30) << "without owner the local box";
    box.Owner = Owner;
    // Facing right, x is 100 + (30 - 25) = 105 to 100 + (60 - 25) = 135, y is -10 + (0 - 60) = -70
    // to -10 + (40 - 60) = -30, and z is just shifted by 50.
    EXPECT_EQ(box.WorldShape(), (core::TCubeShape{105, 135, -70, -30, 50, 66}));
    Owner->Direction = 4;
    // Facing left the offsets 5..35 are subtracted, and the edges trade places so that X1 stays
    // the smaller: 100 - 35 = 65 and 100 - 5 = 95. Height and depth do not change.
    EXPECT_EQ(box.WorldShape(), (core::TCubeShape{65, 95, -70, -30, 50, 66}));
    Owner->PendingFrame = 7;
    Frames.Frames[7].reset();
    EXPECT_EQ(box.WorldShape(), Box30) << "a frame without sprite data places nothing";

    // The halves tell the rounding modes apart: rounding half away from zero would give 101 for
    // 100.5 and -1 for -0.5, and cutting the fraction off would give 101 for 101.5.
    const struct {
        float X;
        int32_t X1;
    } rounding[] = {{100.5f, 100}, {101.5f, 102}, {100.49f, 100}, {-0.5f, 0}};
    TareaCube edge(core::TCubeShape{0, 10, 0, 10, 0, 10});
    edge.Owner = Owner;
    Owner->Direction = 6;
    // Frame 1 is anchored at (0, 0) and the box starts at 0, so X1 is the rounded position itself
    // with no offset mixed in.
    Owner->PendingFrame = 1;
    for (const auto& c : rounding) {
        Owner->Position.X = c.X;
        EXPECT_EQ(edge.WorldShape().X1, c.X1) << c.X << " rounds half to even";
    }
}

TEST_F(Volumes, RescalingWorksFromTheBaseValuesAboutTheAnchor) {
    TareaCube box(Box30);
    // Each edge moves away from the anchor by the factor: 25 + (30 - 25) * 2 = 35 and 25 + (60 -
    // 25) * 2 = 95.
    box.Rescale(25, 60, 2.0f, 1.0f, 1.0f);
    EXPECT_EQ(box.Local, (core::TCubeShape{35, 95, 0, 40, 0, 16}));
    box.Rescale(25, 60, 2.0f, 1.0f, 1.0f);
    EXPECT_EQ(box.Local, (core::TCubeShape{35, 95, 0, 40, 0, 16})) << "rescaling twice starts from the base";
    // The doubled width is gone because Base is the source again. Height shrinks about 60, so 0
    // becomes 60 - 60 * 0.5 = 30 and 40 becomes 60 - 20 * 0.5 = 50, while depth has no anchor and
    // grows from 0.
    box.Rescale(25, 60, 1.0f, 0.5f, 2.0f);
    EXPECT_EQ(box.Local, (core::TCubeShape{30, 60, 30, 50, 0, 32}));
    box.Rescale(0, 0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(box.Local, box.Base);

    TareaCylinder cylinder(TareaCylinder::TValues{12, 4, -20, 20, 30.0f, 0.5f});
    // The x factor halves the 30 to 15 and the y factor doubles the height span. The z factor of 3
    // has no effect on a cylinder, and its centre (12, 4) is not drawn towards the anchor.
    cylinder.Rescale(25, 0, 0.5f, 2.0f, 3.0f);
    EXPECT_EQ(cylinder.Local, (TareaCylinder::TValues{12, 4, -40, 40, 15.0f, 0.5f})) << "the centre stays";

    TareaAngledCube turned(Box30, 30);
    turned.Angle = 45;
    turned.Rescale(25, 60, 2.0f, 1.0f, 1.0f);
    EXPECT_EQ(turned.Local, (core::TCubeShape{35, 95, 0, 40, 0, 16}));
    EXPECT_EQ(turned.Angle, 45) << "rescaling leaves the angles";
}

TEST_F(Volumes, ClonesCarryLocalAndBaseValuesWithoutOwner) {
    TareaAngledCube turned(Box30, 30);
    // Local becomes 60..120, 0..80, 0..32 and Angle departs from BaseAngle, so a clone that mixed
    // up current and base values would be caught.
    turned.Rescale(0, 0, 2.0f, 2.0f, 2.0f);
    turned.Angle = 10;
    turned.Owner = Owner;
    const std::unique_ptr<TAreaData> copy = turned.Clone();
    const auto& clone = dynamic_cast<const TareaAngledCube&>(*copy);
    EXPECT_EQ(clone.Local, turned.Local);
    EXPECT_EQ(clone.Base, Box30);
    EXPECT_EQ(clone.Angle, 10);
    EXPECT_EQ(clone.BaseAngle, 30);
    EXPECT_EQ(clone.Owner, nullptr);
}

TEST_F(Volumes, AnUnturnedAngledBoxCoversWhatTheBoxCovers) {
    TareaCube box(Box30);
    TareaAngledCube turned(Box30, 0);
    box.Owner = turned.Owner = Owner;
    const core::TCubeShape w = box.WorldShape();
    const core::TAngledCubeShape q = turned.WorldShape();
    EXPECT_EQ(q.Corners[0], (core::TPoint{w.X1, w.Y1}));
    EXPECT_EQ(q.Corners[2], (core::TPoint{w.X2, w.Y2}));
    TareaCube probe(core::TCubeShape{0, 4, 0, 4, 0, 4});
    // The placed box is 105..135 by -70..-30 by 50..66. The probes, 4 on a side, lie outside it,
    // across an edge or within it on each axis: 103 reaches over the left edge to 107, while 140
    // starts beyond the right one.
    for (const float px : {90.0f, 103.0f, 120.0f, 134.0f, 140.0f})
        for (const float py : {-80.0f, -71.0f, -50.0f, -25.0f})
            for (const float pz : {40.0f, 55.0f, 70.0f}) {
                // Without an owner the probe's local values already are its place in the battle.
                probe.Owner = nullptr;
                probe.Local = core::TCubeShape{int32_t(px),     int32_t(px) + 4, int32_t(py),
                                               int32_t(py) + 4, int32_t(pz),     int32_t(pz) + 4};
                EXPECT_EQ(turned.Intersects(probe), box.Intersects(probe)) << px << ", " << py << ", " << pz;
                EXPECT_EQ(probe.Intersects(turned), box.Intersects(probe)) << px << ", " << py << ", " << pz;
            }
}

TEST_F(Volumes, AnAngledBoxTurnsAboutTheAnchorAndKeepsItsWindingWhenMirrored) {
    TareaAngledCube turned(core::TCubeShape{25, 45, 50, 60, 0, 10}, 90);
    EXPECT_EQ(turned.WorldShape().Corners[0], (core::TPoint{25, 50})) << "without owner its local corners, unturned";
    EXPECT_EQ(turned.WorldShape().Corners[2], (core::TPoint{45, 60}));
    turned.Owner = Owner;
    const core::TAngledCubeShape right = turned.WorldShape();
    // (0, -10) .. (20, 0) about the anchor, turned a quarter: x := -y, y := x.
    EXPECT_EQ(right.Corners[0], (core::TPoint{110, -10}));
    EXPECT_EQ(right.Corners[1], (core::TPoint{110, 10}));
    EXPECT_EQ(right.Corners[2], (core::TPoint{100, 10}));
    EXPECT_EQ(right.Corners[3], (core::TPoint{100, -10}));
    EXPECT_EQ(right.Z1, 50);
    EXPECT_EQ(right.Z2, 60);
    Owner->Direction = 4;
    const core::TAngledCubeShape left = turned.WorldShape();
    // Mirroring alone would send corner 0 to (90, -10) and reverse the order round the box. The
    // corners are therefore exchanged in pairs, 0 with 1 and 2 with 3, and still run the same way
    // round.
    EXPECT_EQ(left.Corners[0], (core::TPoint{90, 10}));
    EXPECT_EQ(left.Corners[1], (core::TPoint{90, -10}));
    EXPECT_EQ(left.Corners[2], (core::TPoint{100, -10}));
    EXPECT_EQ(left.Corners[3], (core::TPoint{100, 10}));
}

TEST_F(Volumes, ShapesOfEveryKindMeetAndOnlyBoxesGiveAContactPoint) {
    TareaCube box(core::TCubeShape{0, 20, 0, 20, 0, 20});
    TareaAngledCube turned(core::TCubeShape{10, 30, 10, 30, 10, 30}, 0);
    TareaCylinder cylinder(TareaCylinder::TValues{25, 10, 0, 20, 8.0f, 0.5f});
    TareaCylinder far(TareaCylinder::TValues{200, 10, 0, 20, 8.0f, 0.5f});
    const TAreaData* shapes[] = {&box, &turned, &cylinder};
    for (const TAreaData* a : shapes)
        for (const TAreaData* b : shapes) {
            EXPECT_TRUE(a->Intersects(*b)) << a->ClassName() << " with " << b->ClassName();
            EXPECT_FALSE(a->Intersects(far)) << a->ClassName();
            // Starting from a value other than zero shows that a pair with a cylinder has its
            // point written as zero and not merely left alone.
            core::TVec3 p{1, 1, 1};
            a->ContactPoint(*b, p);
            const bool boxes =
                dynamic_cast<const TareaCylinder*>(a) == nullptr && dynamic_cast<const TareaCylinder*>(b) == nullptr;
            EXPECT_EQ(p == core::TVec3{}, !boxes) << a->ClassName() << " with " << b->ClassName();
        }
    core::TVec3 p;
    box.ContactPoint(turned, p);
    EXPECT_EQ(p, (core::TVec3{15, 15, 15})) << "the middle of the overlap";
}

TEST_F(Volumes, ActivationGivesTheObjectCopiesAndItsFrameCommandsTheirLifetime) {
    const TBattleScript& script = Script(
        "*\n" + Block(1, {"10|1 0|1 0 -40 0 20 40 10",
                          "11|2 1 0 100 10 5|4 20 30 0 0 0 1 100 0||" + std::string("1 0 0 0 30 20 10"),
                          FrameLine(0, 2), "10|5 0|1 0 0 0 4 4 4", FrameLine(1, 2), FrameLine(0, 0), FrameLine(1, 9)}));
    TBActionObject& a = Actor(script);
    // The team is set before the action starts, because SetAction already makes the first frame's
    // volumes and the attack takes its team then.
    a.Team = 2;
    a.SetAction(1, 0);
    ASSERT_EQ(a.HitVolumes.size(), 1u);
    ASSERT_EQ(a.AttackVolumes.size(), 1u);
    const TBscrAttack& attack = *a.AttackVolumes[0];
    const TBscrAction& frame = dynamic_cast<const TBscrAction&>(*(*script.Refs[1])[0]);
    // The attack in play is a separate object that points back to the script's command, so changes
    // to its state leave the script as it was.
    EXPECT_EQ(attack.Template, frame.AttackCommands[0].get());
    EXPECT_EQ(attack.Actor, &a);
    EXPECT_EQ(attack.Shape->Owner, &a);
    EXPECT_EQ(attack.Team, 2) << "an object that no fighter owns attacks for its own team";
    EXPECT_EQ(attack.Active, 1);
    EXPECT_EQ(a.HitVolumes[0]->Shape->Owner, &a);
    EXPECT_EQ(a.Solid, 1);
    EXPECT_EQ(a.BodyHeight, 40) << "a solid hurt volume gives the body its height";

    // The first frame waits 2, so two frames on the second one has replaced the hurt volume with
    // its own of kind 5. It has no attack command, which leaves the attack list empty.
    RunFrames(2);
    EXPECT_EQ(a.HitVolumes.size(), 1u) << "the spent volumes are freed at the end of the frame";
    EXPECT_EQ(a.AttackVolumes.size(), 0u);
    EXPECT_EQ(a.HitVolumes[0]->Kind, 5);
    EXPECT_EQ(a.Solid, 0) << "a hurt volume of another kind makes the body passable";
    RunFrames(2);
    EXPECT_TRUE(a.HitVolumes.empty()) << "a frame of wait 0 expires the volumes";

    // The flag holds back only the hurt volumes: the same action started again still gets its
    // attack.
    a.NoScriptHitVolumes = 1;
    a.SetAction(1, 0);
    EXPECT_TRUE(a.HitVolumes.empty());
    EXPECT_EQ(a.AttackVolumes.size(), 1u);
}

TEST_F(Volumes, RegisteredVolumesFollowTheObjectsTurnScaleAndWeaponElement) {
    const TBattleScript& script = Script(
        "*\n" + Block(1, {"10|1 0|2 0 0 0 10 10 10 30", "11|1 1 0 100 0 0|0 0 0 0 0 0 1 100 0||1 30 0 0 30 40 16",
                          "11|1 1 0 100 0 0|0 0 0 0 0 0 1 100 4||1 0 0 0 10 10 10", FrameLine(0, 9)}));
    TBActionObject& a = Actor(script);
    a.SetAction(1, 0);
    // Turn, scale and weapon element are set after the action has made its volumes, so the
    // expected values can only come from the Collect calls below.
    a.Rotation[2] = 400;
    a.SetScaleX(2.0f);
    a.WeaponEnchant.Element = 0x103; // only the low byte counts
    std::vector<TBscrHit*> hits;
    std::vector<TBscrAttack*> attacks;
    a.CollectHitVolumes(hits);
    a.CollectAttackVolumes(attacks);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(attacks.size(), 2u);
    // 30 - 400 is -370, and the remainder keeps its sign, so the angle is -10 and not 350.
    EXPECT_EQ(dynamic_cast<const TareaAngledCube&>(*hits[0]->Shape).Angle, -10) << "(30 - 400) mod 360";
    EXPECT_EQ(dynamic_cast<const TareaCube&>(*attacks[0]->Shape).Local, (core::TCubeShape{35, 95, 0, 40, 0, 16}))
        << "scaled about frame 0's anchor (25, 60)";
    EXPECT_EQ(attacks[0]->Element, 3) << "an attack without an element takes the weapon's";
    EXPECT_EQ(attacks[1]->Element, 4);

    // A borrowed sprite set places the volumes while it is in use.
    render::TGraphicSet borrowed("borrowed");
    // Anchored at (0, 0) the doubled box is 60..120, where the object's own frame 0 gives 35..95.
    borrowed.Frames[0] = render::MakeSpriteData(0, 0, 60, 70, 0, 0, false);
    a.OverrideSpriteSet = &borrowed;
    a.SpriteSetOverridden = 1;
    // Collecting adds to the list, so without this the first entry would still be the one from the
    // earlier call.
    attacks.clear();
    a.CollectAttackVolumes(attacks);
    EXPECT_EQ(dynamic_cast<const TareaCube&>(*attacks[0]->Shape).Local, (core::TCubeShape{60, 120, 0, 40, 0, 16}));
    EXPECT_EQ(a.LocalToWorldBox(core::TCubeShape{0, 10, 0, 10, 0, 10}).X1, 320);
}

TEST_F(Volumes, LocalBoxesArePlacedInTheBattleByTheFacing) {
    // 100.4 rounds to 100, so the object's own placing must give the very numbers a box volume
    // gives at 100.
    Owner->Position = core::TVec3{100.4f, -10, 50};
    EXPECT_EQ(Owner->LocalToWorldBox(Box30), (core::TCubeShape{105, 135, -70, -30, 50, 66}));
    Owner->Direction = 4;
    EXPECT_EQ(Owner->LocalToWorldBox(Box30), (core::TCubeShape{65, 95, -70, -30, 50, 66}));
}

TEST_F(Volumes, ExpiredVolumesAndThoseOfAnEndedObjectMeetNothingMore) {
    const TBattleScript& script =
        Script("*\n" + Block(1, {"10|1 0|" + std::string("1 0 0 0 10 10 10"),
                                 "11|1 1 0 100 0 0|0 0 0 0 0 0 1 100 0||1 0 0 0 10 10 10", FrameLine(0, 9)}));
    TBActionObject& a = Actor(script);
    a.SetAction(1, 0);
    // The battle's lists hold plain pointers to volumes the object made. They are read again after
    // Destruct, which marks the volumes as ended and leaves them readable for the battle.
    a.CollectHitVolumes(Battle->HitVolumes);
    a.CollectAttackVolumes(Battle->AttackVolumes);
    a.Destruct();
    EXPECT_EQ(Battle->HitVolumes[0]->Active, 0);
    EXPECT_EQ(Battle->HitVolumes[0]->Cancelled, 1);
    EXPECT_EQ(Battle->AttackVolumes[0]->Active, 0);
    EXPECT_EQ(Battle->AttackVolumes[0]->Expired, 1);
    // The lists are emptied by hand so that no pointer to the ended object's volumes stays behind
    // for the teardown.
    Battle->HitVolumes.clear();
    Battle->AttackVolumes.clear();
}

TEST_F(Volumes, TheClashPowerIsTheFightersFirstParameterTimesTheImpactRounded) {
    // An impact of 1 percent makes halves: 1.5 and 2.5 both give 2 and 3.5 gives 4, so halves go
    // to the even number. The last case is 90 * 1.5 = 135.
    const struct {
        int16_t P1;
        int32_t Impact, Power;
    } cases[] = {{120, 100, 120}, {170, 100, 170}, {150, 1, 2}, {250, 1, 2}, {350, 1, 4}, {90, 150, 135}};
    TBscrAttack attack;
    attack.Actor = Owner;
    TBActionObject& fighter = *Owner;
    // The attack belongs to an object that has no parameter of its own set here, so the power has
    // to be fetched from its owner.
    TBActionObject child("");
    child.Owner = &fighter;
    for (const auto& c : cases) {
        fighter.Vitals.Params[1] = c.P1;
        attack.ImpactPercent = c.Impact;
        attack.Actor = &child;
        EXPECT_EQ(attack.ScaledPower(), c.Power) << c.P1 << " x " << c.Impact << "% of the object's owner";
    }
}

// The battle's objects as the scene keeps them: ending with their owner or maker, freed at the end of the frame
// in list order, links to a freed object cleared; and the shared sets the scene loads from the demo tree.
#include "BattleFixture.h"

#include "core/Folders.h"
#include "core/uError.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"

#include <gtest/gtest.h>

using namespace battle;
using kvtest::Block;
using kvtest::FrameLine;

namespace {

// Follows battle objects from their creation to their removal, and checks the sprite sets, scripts
// and sounds loaded for them. Removal has two stages: Destruct() marks an object and those that
// depend on it as finished, and RemoveDeadObjects() later frees them and clears the links others
// hold to them. The tests of the first kind build small webs of links by hand and take one object
// out. The loading tests read the demo tree and use Boxes and core::HaltRequested to see whether
// something was reported.
class SceneObjects : public kvtest::TBattleFixture {
protected:
    TBActionObject& Waiting() {
        // The single frame lasts 500, far longer than a test runs, so the object does not come to
        // the end of its script by itself.
        TBActionObject& a = Actor(Script("*\n" + Block(1, {FrameLine(0, 500)})));
        a.SetAction(1, 0);
        return a;
    }
};

} // namespace

TEST_F(SceneObjects, AnEndingObjectEndsWhatItOwnsAndWhatItMadeDownTheLine) {
    TBActionObject& parent = Waiting();
    TBActionObject& owned = Waiting();
    TBActionObject& made = Waiting();
    TBActionObject& grandchild = Waiting();
    TBActionObject& other = Waiting();
    // The links are of both kinds and two levels deep: owned hangs on parent by Owner, made by
    // User, and grandchild is reached only through made. The other object owns itself and has no
    // link to parent, so it must survive.
    owned.Owner = &parent;
    made.User = &parent;
    grandchild.Owner = &made;
    other.Owner = &other;
    // An object that is its own owner must not end itself over and over when it looks for what it
    // owns.
    parent.Owner = &parent;
    parent.Destruct();
    // Destruct() only marks the objects and frees nothing, so they can still be read here.
    for (TBActionObject* o : {&parent, &owned, &made, &grandchild}) {
        EXPECT_TRUE(o->Finished);
        EXPECT_EQ(o->Active, 0);
    }
    EXPECT_FALSE(other.Finished);

    // The two owners form a ring. Ending x ends y, which leads back to x, and that has to stop
    // there because x is already ending.
    TBActionObject& x = Waiting();
    TBActionObject& y = Waiting();
    x.Owner = &y;
    y.Owner = &x;
    x.Destruct();
    EXPECT_TRUE(x.Finished && y.Finished) << "owners of each other end together, once";
}

TEST_F(SceneObjects, FinishedObjectsAreFreedInListOrderAndLinksToThemCleared) {
    const TBattleScript& script = Script("*\n" + Block(1, {FrameLine(0, 500)}));
    TBCharaObject& first = Fighter(script, {});
    TBCharaObject& gone = Fighter(script, {});
    TBActionObject& last = Waiting();
    last.Source = &gone;
    last.Target = &gone;
    last.PushedAgainst = &gone;
    // This link leads to an object that stays and must be kept, which shows that only links to the
    // freed fighter are cleared.
    first.Target = &last;
    first.Holding = &gone;
    first.SupportTarget = &gone;
    gone.Destruct();
    // The fighter is freed in this call, so its reference must not be used afterwards. The list of
    // fighters has to drop it too, or it would hold a dangling pointer.
    Battle->RemoveDeadObjects();
    EXPECT_EQ(Battle->Fighters, (std::vector<TBCharaObject*>{&first}));
    std::vector<TBActionObject*> left;
    for (const TBNamedObject& entry : Battle->Objects)
        left.push_back(entry.Object.get());
    // The first fighter, its six overlays (the other's went with it), the last object.
    ASSERT_EQ(left.size(), 8u);
    EXPECT_EQ(left.front(), &first);
    EXPECT_EQ(left.back(), &last);
    EXPECT_EQ(last.Source, nullptr);
    EXPECT_EQ(last.Target, nullptr);
    EXPECT_EQ(last.PushedAgainst, nullptr);
    EXPECT_EQ(first.Target, &last);
    EXPECT_EQ(first.Holding, nullptr);
    EXPECT_EQ(first.SupportTarget, nullptr);
}

TEST_F(SceneObjects, TheSharedSetsOfTheDemoLoadWithTheScene) {
    // The message is built only when the check fails, and then Boxes has at least one entry, so
    // front() is valid.
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
    ASSERT_NE(Battle->EffectSet.SpriteSet, nullptr);
    for (int32_t action : {100, 110, 120})
        EXPECT_NE((*Battle->EffectSet.CommandLists)[action], nullptr) << "effect action " << action;
    for (int32_t frame : {50, 51, 90, 100, 105, 106, 107, 110, 120, 130, 150, 151, 152, 153, 154, 155, 160, 161, 162})
        EXPECT_NE(Battle->EffectSet.SpriteSet->Textures[frame], nullptr) << "effect frame " << frame;
    render::TGraphicSet* status = Battle->StatusObjectSet.SpriteSet;
    ASSERT_NE(status, nullptr);
    // The set is reached in two ways, through the battle and through the surface box's slot, and
    // both must give the same object and not two loaded copies.
    EXPECT_EQ(game::PlayInfo->SurfaceBox->SlotSet(render::TSetSlot::BattleStatus), status);
    for (int32_t frame : {1, 5, 8, 10, 11, 15, 30, 31, 40, 101, 102}) {
        ASSERT_TRUE(status->Frames[frame]) << "status frame " << frame;
        ASSERT_NE(status->Textures[frame], nullptr) << "status frame " << frame;
        // The texture must be as wide as its frame, so code that draws by the texture's width gets
        // no empty border.
        EXPECT_EQ(status->Textures[frame]->ImageWidth(), status->Frames[frame]->Width()) << "no margin";
    }
}

TEST_F(SceneObjects, ASpellRecordReadsItsWholeScriptWithItsSounds) {
    game::TMagicDataObject& recovery = *game::PlayInfo->Magics[1];
    recovery.LoadEffect(1);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
    EXPECT_FALSE(core::HaltRequested);
    // The record keeps its script through a more general pointer. The cast gives null for a script
    // of another type, and the check below stops the test before it is used.
    const auto* script = dynamic_cast<const TBattleScript*>(recovery.Script.get());
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->Refs[1], nullptr);
    std::vector<std::string> kinds;
    for (const auto& command : *script->Refs[1])
        kinds.push_back(command->ClassName());
    // The whole sequence is compared, so a command that is missing, added or in another place
    // fails, as does a reading that stops early.
    EXPECT_EQ(kinds, (std::vector<std::string>{"TBscrPlaySound", "TBscrAction", "TBscrAction", "TBscrMagicExecute",
                                               "TBscrAction", "TBscrAction"}));
    EXPECT_EQ(recovery.Sounds.count(), 1u);
    EXPECT_TRUE(recovery.Sounds[150]);
    ASSERT_NE(recovery.SpriteSet, nullptr);
    for (int32_t frame = 0; frame < 4; ++frame)
        EXPECT_NE(recovery.SpriteSet->Textures[frame], nullptr) << frame;

    // Objects made from the record run its script.
    TBActionObject& spell = *new TBActionObject("magic");
    spell.TakeActionSet(script->ActionSet(recovery.SpriteSet));
    spell.SetAction(1, 0);
    // SetAction() goes to the first frame at once. The four battle frames after it are enough to
    // bring the script to frame 1.
    EXPECT_EQ(spell.PendingFrame, 0);
    RunFrames(4);
    EXPECT_EQ(spell.PendingFrame, 1);
}

TEST_F(SceneObjects, AMissingOrBrokenScriptIsReported) {
    TBattleScript script;
    render::TGraphicSet set("none");
    game::TSoundSet sounds;
    // A missing file is reported in one box with a request to halt, and the call still returns.
    // The script is left with no action lists, not with half of them.
    script.Load(core::DataDir + "battle\\magic\\magic99", set, sounds);
    ASSERT_EQ(Boxes.size(), 1u) << "the missing file";
    EXPECT_TRUE(core::HaltRequested);
    for (const auto* list : script.Refs)
        EXPECT_EQ(list, nullptr);
    // Both traces of the first report are cleared, so the box and the halt request found below can
    // only come from the broken file.
    core::HaltRequested = false;
    Boxes.clear();

    Tree.Write("data/battle/magic/magic5.dat", "0|0 0 8 8 4 8\n*\n1\n0 0 0 0 0 0|0 0|0 0\n\n/\n");
    // Unlike the missing file, a line that does not read leaves LoadEffect() by an exception.
    // RunGuarded() catches it and turns it into a box and a halt request, so the test can go on
    // and look at both.
    core::RunGuarded([&] { game::PlayInfo->Magics[5]->LoadEffect(5); });
    EXPECT_EQ(Boxes.size(), 1u) << "the frame guard reports the line that does not read";
    EXPECT_TRUE(core::HaltRequested);
}

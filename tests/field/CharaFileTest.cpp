// The character file "map\chr\chr<N>": the collision line, the frames without the side margin and the actions,
// with every number bounded and every word where a number belongs refused; and SetGraphic's use of the sprite
// cache: the character file always, the pictures only for a set new to the cache, action 0 for a new number.
#include "ActorFixture.h"

#include "core/Folders.h"
#include "mkdemo/field/DemoField.h"
#include "platform/gfx/Texture.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"

namespace {

core::TDataTextFile Text(const std::string& text) {
    return core::TDataTextFile(text);
}

} // namespace

TEST(CharaFile, TheCollisionLineGivesTheShape) {
    struct Case {
        const char* Line;
        uint8_t Shape;
        int32_t X, Y, Radius;
        core::TRect Rect;
    } cases[] = {
        {"0", field::ShapeNone, 0, 0, 10, {}},
        {"1 2 -3 11", field::ShapeCircle, 2, -3, 11, {}},
        {"2 -10 -8 20 10", field::ShapeRectangle, -10, -8, 10, {-10, -8, 10, 2}},
        {"7 1 1 1 1", 7, 0, 0, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        field::TActionObject a;
        field::ReadCharaFile(a, nullptr, Text(std::string("# a comment\n#\n") + c.Line + "\n*\n*\n"));
        EXPECT_EQ(a.Shape, c.Shape);
        EXPECT_EQ((std::array{a.ShapeX, a.ShapeY, a.ShapeRadius}), (std::array{c.X, c.Y, c.Radius}));
        EXPECT_EQ(a.ShapeRect, c.Rect);
    }
}

TEST(CharaFile, FramesHaveNoMarginAndActionsReplaceEarlierOnes) {
    render::TGraphicSet set("chr");
    set.Frames[400] = render::TSpriteData{1, 2, 3, 4, 5, 6};
    field::TActionObject a;
    fieldtest::GiveActions(a, "3\n1|0 1\n/\n");
    field::ReadCharaFile(a, &set,
                         Text("1 0 0 10\n"
                              "# frame lines\n"
                              "5|64 0 32 48 80 46\n"
                              "513|0 0 8 8 0 0\n"
                              "-1|0 0 8 8 0 0\n"
                              "*\n"
                              "# actions\n"
                              "1\n1|5 4\n/\n"
                              "# the same number again\n"
                              "1\n1|6 2\n1|7 2\n/\n"
                              "257\n1|5 1\n/\n"
                              "-1\n1|5 1\n/\n"
                              "2\n99|x y\n77|\n/\n"
                              "*\n"
                              "4\n1|5 1\n/\n"));
    ASSERT_TRUE(set.Frames[5]);
    EXPECT_EQ(*set.Frames[5], (render::TSpriteData{64, 96, 0, 48, 16, 46}));
    EXPECT_FALSE(set.Frames[400]) << "the set's old frames are freed first";
    EXPECT_EQ(a.Script(3), nullptr) << "so are the actor's old scripts";
    ASSERT_NE(a.Script(1), nullptr);
    ASSERT_EQ(a.Script(1)->size(), 2u);
    EXPECT_EQ(dynamic_cast<const field::TscrAction&>(*(*a.Script(1))[1]).Frame, 7);
    ASSERT_NE(a.Script(2), nullptr) << "the actions after one out of range are read";
    EXPECT_EQ(dynamic_cast<const field::TscrNothing&>(*(*a.Script(2))[0]).Code, 99);
    EXPECT_EQ(dynamic_cast<const field::TscrNothing&>(*(*a.Script(2))[1]).Code, 77)
        << "an unknown code's numbers are not read";
    EXPECT_EQ(a.Script(4), nullptr) << "nothing is read after the actions' star";
}

TEST(CharaFile, ASectionWithoutItsClosingLineEndsWithTheFile) {
    struct Case {
        const char* What;
        const char* Text;
        bool Frame5, Action1;
        size_t Commands;
    } cases[] = {
        {"no star after the frames: no actions", "0\n5|0 0 8 8 0 0\n", true, false, 0},
        {"no star after the actions", "0\n5|0 0 8 8 0 0\n*\n1\n1|5 1\n/\n", true, true, 1},
        {"no slash after the last action's commands", "0\n*\n1\n1|5 1\n1|5 2\n", false, true, 2},
        {"an action number as the file's last line", "0\n*\n1\n", false, true, 0},
        {"only the collision line", "0\n", false, false, 0},
        {"nothing but comments", "#\n# more\n", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        render::TGraphicSet set("chr");
        field::TActionObject a;
        field::ReadCharaFile(a, &set, Text(c.Text));
        EXPECT_EQ(set.Frames[5].has_value(), c.Frame5);
        ASSERT_EQ(a.Script(1) != nullptr, c.Action1);
        if (c.Action1) {
            EXPECT_EQ(a.Script(1)->size(), c.Commands);
        }
    }
}

TEST(CharaFile, AWordWhereANumberBelongsOrAShortLineIsAConversionError) {
    const char* texts[] = {
        "x\n*\n*\n",                         // collision kind
        "1 0 zero 10\n*\n*\n",               // circle
        "1 0 0\n*\n*\n",                     // a circle without its radius
        "2 0 0 8\n*\n*\n",                   // a rectangle without its height
        "\n*\n*\n",                          // an empty collision line
        "0\n5|0 0 w 8 0 0\n*\n*\n",          // frame
        "0\n5|0 0 8 8 0\n*\n*\n",            // a frame short of its anchor
        "0\n\n*\n*\n",                       // an empty frame line
        "0\n*\none\n1|0 1\n/\n*\n",          // action number
        "0\n*\n1 \n1|0 1\n/\n*\n",           // a blank after the action number
        "0\n*\n1\n1|0 x\n/\n*\n",            // command number
        "0\n*\n1\nx|0 1\n/\n*\n",            // command code
        "0\n*\n1\n1\n/\n*\n",                // a command without its numbers
        "0\n*\n1\n1|4\n/\n*\n",              // a frame command without its duration
        "0\n*\n1\n6|2\n/\n*\n",              // a goto without its step
        "0\n*\n1\n40|1 255 255 255\n/\n*\n", // a colour without blue
        "0\n*\n1\n# a note\n/\n*\n",         // a block has no comment lines
        "0\n*\n1\n*\n",                      // nor a star
    };
    for (const char* text : texts) {
        field::TActionObject a;
        render::TGraphicSet set("chr");
        EXPECT_THROW(field::ReadCharaFile(a, &set, Text(text)), rtl::EConvertError) << text;
    }
}

namespace {

// A tree with the demo's hero and old man, and a bare sprite cache.
class Graphics : public fieldtest::FieldFiles {
protected:
    void SetUp() override {
        FieldFiles::SetUp();
        for (int32_t n : {1, 3}) {
            WriteArchive("map/chr/chr" + std::to_string(n) + ".spr", mkdemo::field::CharaMembers(n));
            Tree.Write("data/map/chr/chr" + std::to_string(n) + ".dat", mkdemo::field::CharaFileText(n));
        }
    }
    int32_t CachedSets() const { return int32_t(Cache->GraphicSets.size()); }
};

} // namespace

TEST_F(Graphics, SetGraphicReadsTheFileAlwaysThePicturesOnceAndStartsActionZeroForANewNumber) {
    field::TCharaObject hero;
    hero.SetGraphic(1);
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    ASSERT_NE(hero.Sprites, nullptr);
    ASSERT_NE(hero.Sprites->Textures[0], nullptr);
    EXPECT_EQ(hero.Sprites->Textures[0]->ImageWidth(), mkdemo::field::chara::FrameWidth);
    EXPECT_EQ(hero.Shape, field::ShapeCircle);
    EXPECT_EQ(hero.Action, 0u);
    EXPECT_EQ(hero.Frame, mkdemo::field::chara::FrameOf(mkdemo::field::chara::Toward, mkdemo::field::chara::Stand));

    // A picture of the test's in place of frame 0, a new collision line, and another action under way.
    auto marker = std::make_unique<platform::gfx::Texture>(3, 3);
    const platform::gfx::Texture* mark = marker.get();
    hero.Sprites->SetOwnedTexture(0, std::move(marker));
    Tree.Write("data/map/chr/chr1.dat", "1 0 0 4\n0|0 0 32 48 16 46\n*\n0\n1|0 9\n/\n*\n");
    hero.Action = 12;
    hero.SetGraphic(1);
    EXPECT_EQ(hero.Sprites->Textures[0], mark) << "the cached set keeps its pictures";
    EXPECT_EQ(hero.ShapeRadius, 4) << "the character file is read again";
    EXPECT_EQ(hero.Script(12), nullptr);
    EXPECT_EQ(hero.Action, 12u) << "the same number starts no action";

    field::TCharaObject twin;
    twin.SetGraphic(1);
    EXPECT_EQ(twin.Sprites, hero.Sprites);
    EXPECT_EQ(twin.Sprites->Textures[0], mark) << "a second actor of the number loads no pictures";
    EXPECT_EQ(CachedSets(), 1);

    hero.SetGraphic(3);
    EXPECT_NE(hero.Sprites, twin.Sprites);
    EXPECT_EQ(hero.ShapeRadius, 9);
    EXPECT_EQ(hero.Action, 0u);
    EXPECT_EQ(CachedSets(), 2);

    hero.SetGraphic(0);
    EXPECT_EQ(hero.Graphic, 0);
    EXPECT_EQ(hero.Sprites, nullptr) << "no set left to outlive the cache's next clear";
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(Graphics, AMissingCharacterFileIsReportedAndLeavesNoScripts) {
    field::TCharaObject a;
    a.SetGraphic(1);
    a.SetGraphic(2);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("chr2"), std::string::npos) << Boxes[0];
    EXPECT_EQ(a.Script(0), nullptr);
    EXPECT_EQ(a.Graphic, 2);
}

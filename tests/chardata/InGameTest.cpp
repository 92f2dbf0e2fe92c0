// Character and table records inside the running game: the switch a large spell book raises, names drawn
// through the main form's fonts with the shared icons, and battle effects loaded from the data tree.
#include "battle/uBChrScript.h"
#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/uError.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Device.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "support/Golden.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
// A w x h 24-bit BMP of one colour.
std::string SolidBmp(int32_t w, int32_t h, uint32_t rgb) {
    // BMP rows are padded to a multiple of 4 bytes: 8 pixels need 24 bytes and no padding, 10
    // pixels need 30 and take 32.
    const int32_t stride = (w * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels start right after
    // them.
    const uint32_t size = 54 + static_cast<uint32_t>(stride * h);
    std::string b(size, '\0');
    // Writes the low byte first, the byte order of BMP header fields. The same order turns a
    // 0xRRGGBB colour into the blue, green, red sequence of a 24-bit pixel.
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            put(54 + static_cast<size_t>(y * stride + x * 3), rgb, 3);
    return b;
}

// An archive of one picture member "0".
std::string OneFrameArchive() {
    const std::string bmp = SolidBmp(8, 6, 0x40C0FF);
    const std::vector<uint8_t> archive = core::BuildQDAArchive({{"0", {bmp.begin(), bmp.end()}}}, false);
    return std::string(archive.begin(), archive.end());
}

// Starts the headless game for each test and remembers the script loader in place once it runs.
// TearDown puts that loader back before the game is taken down, because the setting is shared and
// a test's own loader would otherwise reach the tests that follow.
class InGame : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        GameLoader = ActionScriptLoader();
    }
    void TearDown() override {
        // A test that installs a loader of its own leaves the game's in place again.
        SetActionScriptLoader(GameLoader);
        EXPECT_EQ(ActionScriptLoader(), &battle::LoadActionScript);
        THeadlessGame::TearDown();
    }

    TActionScriptLoader GameLoader = nullptr;
};

// Returns the index of the first column, from the left, that holds a pixel with non-zero alpha, or
// -1 when the texture is wholly transparent. The break leaves only the inner loop; the outer one
// ends through its test of first.
int32_t LitColumns(const platform::gfx::Texture& t) {
    int32_t first = -1;
    const platform::gfx::Surface& s = t.GetSurface();
    for (int32_t x = 0; x < s.Width && first < 0; ++x)
        for (int32_t y = 0; y < s.Height; ++y)
            if (s.At(x, y) >> 24) {
                first = x;
                break;
            }
    return first;
}
} // namespace

TEST_F(InGame, CharacterTwoWithTwentyEightSpellsRaisesItsSwitch) {
    TPlayInfo& p = *PlayInfo;
    // Character 3 goes first because nothing lowers the switch between the rounds. After character
    // 2 has raised it, the check at 27 spells would fail for the next character.
    for (int32_t chara : {3, 2}) {
        TPlayerDataObject& c = *p.Characters[chara];
        for (int32_t id = 1; id <= 27; ++id)
            c.SetMagic(id, true);
        EXPECT_EQ(p.Switches[234], 0) << "27 spells";
        c.SetMagic(28, true);
        EXPECT_EQ(p.Switches[234], chara == 2 ? 1 : 0) << "character " << chara;
    }
    // The switch is lowered by hand so that a new raise would show. Two forgotten spells leave 26,
    // and learning one again makes 27, still short of 28.
    p.Switches[234] = 0;
    p.Characters[2]->SetMagic(28, false);
    p.Characters[2]->SetMagic(1, false);
    EXPECT_EQ(p.Switches[234], 0) << "a forget below 28 leaves the switch as it is";
    p.Characters[2]->SetMagic(1, true);
    EXPECT_EQ(p.Switches[234], 0);
}

TEST_F(InGame, NamesAreWrittenAfterTheIconRoomAndCharactersHaveTheirsFromTheStart) {
    TPlayInfo& p = *PlayInfo;
    // The first lit column lies within the first character's cell after the text's start.
    auto startsAt = [](const platform::gfx::Texture& t, int32_t x) {
        const int32_t first = LitColumns(t);
        return first >= x && first < x + 9;
    };
    ASSERT_NE(p.Characters[1]->NameTexture, nullptr);
    EXPECT_TRUE(startsAt(*p.Characters[1]->NameTexture, 0));
    EXPECT_TRUE(startsAt(*p.Characters[1]->NameTextureLarge, 0));
    // These records get their textures only on request here, while the characters' textures are
    // checked above without such a call.
    p.Items[1]->CreateNameTexture();
    p.Magics[1]->CreateNameTexture();
    p.Skills[1]->CreateNameTexture();
    EXPECT_EQ(p.Items[1]->NameTexture->ImageWidth(), 256);
    EXPECT_TRUE(startsAt(*p.Items[1]->NameTexture, 18));
    EXPECT_TRUE(startsAt(*p.Magics[1]->NameTexture, 18));
    EXPECT_TRUE(startsAt(*p.Skills[1]->NameTexture, 0));
}

TEST_F(InGame, GoldenNamesWithIcons) {
    TPlayInfo& p = *PlayInfo;
    platform::gfx::Device& dev = Form->Device();
    // The whole back buffer is compared at the end, so it starts from one fixed colour.
    dev.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF203040u, 1.0f, 0);
    int32_t y = 16;
    for (int32_t id : {1, 3, 20, 30}) {
        p.Items[id]->CreateNameTexture();
        p.Items[id]->DrawNameWithIcon(16, y, render::ColorWhite, render::ColorBlack);
        y += 20;
    }
    p.Magics[1]->CreateNameTexture();
    p.Magics[1]->DrawNameWithIcon(16, y, render::ColorYellow, render::ColorBlack);
    p.Magics[5]->CreateNameTexture();
    p.Magics[5]->DrawNameWithIcon(16, y + 20, render::ColorGrey, render::ColorBlack);
    p.Skills[2]->CreateNameTexture();
    p.Skills[2]->DrawName(16, y + 40, render::ColorWhite, render::ColorRed);
    render::DrawLabel2D(300, 16, p.Characters[1]->NameTexture.get(), render::ColorWhite, render::ColorBlack);
    render::DrawLabel2D(300, 40, p.Characters[12]->NameTextureLarge.get(), render::ColorWhite, render::ColorBlack);
    p.Items[2]->Icon = 99; // no such icon: the label alone
    p.Items[2]->CreateNameTexture();
    p.Items[2]->DrawNameWithIcon(300, 80, render::ColorWhite, render::ColorBlack);
    kvtest::ExpectMatchesGolden(dev.BackBuffer(), "chardata_names");
}

TEST_F(InGame, ABattleEffectTakesItsFramesFromTheScriptAndItsPicturesFromTheArchive) {
    TPlayInfo& p = *PlayInfo;
    Tree.Write("spr/battle/item/item1.spr", OneFrameArchive());
    Tree.Write("data/battle/item/item1.dat",
               "# frames\n0|0 0 8 6 4 6\n*\n1\n0 0 0 0 0 0|0 0|0 0\n1|0 4|0 0 0|0 0 0|0 0 0\n/\n");
    auto* potion = dynamic_cast<TUseItemDataObject*>(p.Items[1].get());
    ASSERT_NE(potion, nullptr);
    // The number selects the files: 1 leads to item1.spr for the pictures and item1.dat for the
    // script, both written above.
    potion->LoadEffect(1);
    ASSERT_FALSE(core::HaltRequested);
    ASSERT_NE(potion->SpriteSet, nullptr);
    // The potion points at the set held by the newest SurfaceBox entry rather than at a copy.
    EXPECT_EQ(potion->SpriteSet, p.SurfaceBox->GraphicSets.back().second.get());
    ASSERT_TRUE(potion->SpriteSet->Frames[0]);
    // The script's frame is 8 wide and the sprite comes out 2 wider, while the texture below keeps
    // the picture's 8.
    EXPECT_EQ(potion->SpriteSet->Frames[0]->Width(), 10) << "the margin rule";
    ASSERT_NE(potion->SpriteSet->Textures[0], nullptr);
    EXPECT_EQ(potion->SpriteSet->Textures[0]->ImageWidth(), 8);
    EXPECT_FALSE(potion->SpriteSet->Frames[1]);
    const auto* script = dynamic_cast<const battle::TBattleScript*>(potion->Script.get());
    ASSERT_NE(script, nullptr) << "the whole script is read";
    ASSERT_NE(script->Refs[1], nullptr);
    EXPECT_EQ(script->Refs[1]->size(), 1u);
}

TEST_F(InGame, AnInstalledScriptLoaderReadsSpellScriptsWithTheirSounds) {
    struct TFakeScript : TActionScript {};
    // The loader is a plain function pointer, so the lambda cannot capture anything. Static
    // variables are how it hands its findings back to the test.
    static std::string calledPath;
    static bool gotSounds = false;
    SetActionScriptLoader(
        [](const std::string& path, render::TGraphicSet& set, TSoundSet* sounds) -> std::unique_ptr<TActionScript> {
            calledPath = path;
            gotSounds = sounds != nullptr;
            if (sounds) sounds->set(17);
            set.Frames[0] = render::MakeSpriteData(0, 0, 8, 6, 0, 0, false);
            return std::make_unique<TFakeScript>();
        });
    // Only the picture archive is written: the installed loader never opens a script file, so none
    // is needed for this spell.
    Tree.Write("spr/battle/magic/magic5.spr", OneFrameArchive());
    TMagicDataObject& heal = *PlayInfo->Magics[5];
    // A mark left from before the load. If the set were not emptied first, the count below would
    // be 2, with 3 beside the 17 that the loader sets.
    heal.Sounds.set(3);
    heal.LoadEffect(5);
    // The loader receives the path under DataDir with backslashes and without an extension.
    EXPECT_EQ(calledPath, core::DataDir + "battle\\magic\\magic5");
    EXPECT_TRUE(gotSounds);
    EXPECT_EQ(heal.Sounds.count(), 1u) << "the sound set starts empty";
    EXPECT_TRUE(heal.Sounds[17]);
    EXPECT_NE(dynamic_cast<TFakeScript*>(heal.Script.get()), nullptr);
    ASSERT_NE(heal.SpriteSet, nullptr);
    EXPECT_NE(heal.SpriteSet->Textures[0], nullptr) << "the textures are loaded after the script";
}

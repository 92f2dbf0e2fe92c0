// What the battle shows of its fighters besides themselves: the name plate of a fighter's techniques and
// spells, the floating numbers of damage and healing, each fighter's combo counter, the fading afterimages of
// moving objects and the image a party member leaves when it is taken out of the battle.
#pragma once

#include "battle/uBAct.h"
#include "core/uObject.h"
#include "game/uWindow.h"

#include <memory>
#include <string>

namespace game {
class TPlayerDataObject;
}

namespace battle {

// The help line of the battle's item and magic lists.
class TBInfoWindow : public game::TWindowObject {
public:
    // Shown from the start.
    TBInfoWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBInfoWindow() override;

    void Step() override {
        Update();
        if (Shown) Draw();
    }
    void Update() override {}
    void Draw() override;
    // Renders the text again only when it changed.
    void SetText(const std::string& text);

    std::unique_ptr<platform::gfx::Texture> FramePicture, LeftPicture, RightPicture, BasePicture, TextTexture;
    // Dimmed to 160 while a list's target selector is open.
    uint8_t TextAlpha = 255;
    std::string Text;
};

// One member's row of the result screen: its face, the experience it gained and what it still needs for the
// next level, or the level-up mark.
class TBExpInfoWindow : public game::TWindowObject {
public:
    TBExpInfoWindow();
    ~TBExpInfoWindow() override;

    void Step() override {
        if (Shown) Draw();
    }
    void Update() override {}
    void Draw() override;
    void SetInfo(game::TPlayerDataObject* record, int32_t experience, bool levelUp);

    std::unique_ptr<platform::gfx::Texture> FramePicture, BasePicture;
    // The camp menu's face of the character (not owned; none draws no face).
    platform::gfx::Texture* Face = nullptr;
    int32_t ExpGained = 0;
    int32_t ToNext = 0;
    uint8_t LevelUp = 0;
    uint8_t Alpha = 255;
    game::TPlayerDataObject* Record = nullptr;
};

// The money and the items a won battle gives, one row per item.
class TBTreasureWindow : public game::TWindowObject {
public:
    TBTreasureWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBTreasureWindow() override;

    void Step() override {
        if (Shown) Draw();
    }
    void Update() override {}
    void Draw() override;
    // The height follows the items: 24 a row and 40 besides, or 32 for none.
    void SetTreasure(int32_t money, const core::TItemBoxObject* box);

    std::unique_ptr<platform::gfx::Texture> TopPicture, SeparatorPicture, RowPicture, BottomPicture, BasePicture;
    uint8_t Alpha = 255;
    int32_t Money = 0;
    // The battle's drop box (not owned).
    const core::TItemBoxObject* Box = nullptr;
    int32_t Count = 0;
};

// A plate naming a technique, spell, item or target for 60 frames after each Show, unless the options hide
// plates. Its owner places it and draws it (it draws whether shown or not; the owner asks).
class TBNameWindow : public game::TWindowObject {
public:
    // Loads its four pictures from the battle's picture archive; hidden until shown.
    TBNameWindow(int32_t x, int32_t y, int32_t width, int32_t height);

    void Step() override { Update(); }
    void Update() override;
    void Draw() override;
    // Shows `text` (drawn from `nameTexture`, with `iconTexture` before it when given); the width follows the
    // text's length in bytes.
    void Show(const rtl::TObject* owner, platform::gfx::Texture* nameTexture, platform::gfx::Texture* iconTexture,
              const std::string& text);

    std::unique_ptr<platform::gfx::Texture> FramePicture, LeftPicture, RightPicture, BasePicture;
    // Not owned.
    platform::gfx::Texture* NameTexture = nullptr;
    platform::gfx::Texture* IconTexture = nullptr;
    uint8_t Alpha = 255;
    int32_t TextOffset = 0;
    int32_t TextLength = 0;
    int32_t Timer = 0;
    // Who showed it last; compared, never followed.
    const rtl::TObject* Owner = nullptr;
};

// A number rising (or, for what regeneration and poison change over time, sinking) from where damage was done
// or healing received, fading over its last 30 of 60 frames. It joins the battle's damage numbers.
class TDamageObject : public TBActionObject {
public:
    // Kinds: 1 damage, 2 graze, 3 critical, 5 MP lost, 6 HP lost over time, 7 HP regained over time, 10 HP
    // healed, 11 MP gained; MP numbers carry the MP mark.
    TDamageObject(int32_t kind, const core::TVec3& position, int32_t value);

    void Run(bool first) override;
    void Put() override;

    int32_t Kind = 0;
    int32_t Value = 0;
    // Digit cells: 1 to 5.
    int32_t Digits = 1;
    // Frames before it shows.
    int32_t Delay = 0;
    uint8_t BaseAlpha = 255;
};

// The hits and damage a fighter has taken in its current combo, beside it on a bar with a pointer to it, shown
// for 60 frames after the last counted hit that showed it and fading over the last 20.
class TBComboObject : public TBActionObject {
public:
    // `rightSide`: the counter stands to the right of the fighter.
    TBComboObject(TBCharaObject& fighter, bool rightSide);

    // Shows the counter when the damage display option asks for totals (from the second hit, or from the first
    // with totals only).
    void SetCombo(int32_t hits, int32_t damage);
    void PlaceNearOwner();
    void Run(bool first) override;
    void Put() override;

    TBCharaObject* Fighter = nullptr;
    int32_t Hits = 0;
    int32_t Damage = 0;
    core::TBlendColor BarColor{1, 180, 255, 0, 0};
    core::TBlendColor GaugeColor{1, 180, 0, 255, 255};
    int32_t ScreenX = 0, ScreenY = 0;
    uint8_t RightSide = 0;
    // Frames the fighter's remaining HP stays on the bar.
    int32_t GaugeTimer = 0;
};

// An image of its source's frame that stays where it was made, grows by ScaleStep and, with Fade, fades out
// over its life.
class TMirageObject : public TBActionObject {
public:
    TMirageObject(TBActionObject& source, const core::TVec3& position, int32_t frame, int32_t life,
                  const core::TBlendColor& colour, uint8_t fade, float scaleStep);

    void Run(bool first) override;

    uint8_t Fade = 0;
    float ScaleStep = 0;
};

// The member as it stood, in additive white, fading out over 60 frames without moving or running a script.
class TexForceOut : public TBActionObject {
public:
    explicit TexForceOut(TBCharaObject& member);

    void Run(bool first) override;

    TBCharaObject* Member = nullptr;
};

} // namespace battle

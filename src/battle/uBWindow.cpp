/*
 * Draws the battle's information displays: the help line, the result rows, the treasure list, name
 * plates, damage numbers, the combo counter and two kinds of fading images of an actor. The
 * windows load their frame pictures on construction, are filled through a setter and then only
 * draw what was stored. The actors split their work instead: Run advances counters and colours,
 * and Put, where defined here, projects a stage position through the current view and draws.
 * Several of them keep plain pointers to textures, records, item boxes or fighters, which must
 * stay alive while they are drawn.
 */
#include "battle/uBWindow.h"

#include "battle/uBChr.h"
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
int32_t RoundI(float v) {
    return int32_t(rtl::Round(v));
}

// The option of the root object's options, or its default without a game.
uint8_t NamePlatePosition() {
    return game::PlayInfo ? game::PlayInfo->Options.NamePlatePosition : 1;
}
uint8_t DamageDisplay() {
    return game::PlayInfo ? game::PlayInfo->Options.DamageDisplay : 1;
}

// The picture set shared by the damage numbers, the combo counter and the level-up mark; null
// outside a battle.
render::TGraphicSet* StatusObjects() {
    return BattleInfo ? BattleInfo->StatusObjectSet.SpriteSet : nullptr;
}

platform::gfx::Texture* StatusPicture(const render::TGraphicSet* set, int32_t frame) {
    return set ? set->Textures[frame] : nullptr;
}

// The windows pass their fade value as `level`, so they fade by darkening while the alpha stays
// fixed.
core::TBlendColor Grey(uint8_t alpha, uint8_t level) {
    return core::TBlendColor{1, alpha, level, level, level};
}

bool NoRewards() {
    return BattleInfo && BattleInfo->NoRewards;
}
} // namespace

// ---- the help line ----

TBInfoWindow::TBInfoWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("window_info_frame");
    LeftPicture = pictures.Load("window_info_frame-left");
    RightPicture = pictures.Load("window_info_frame-right");
    BasePicture = pictures.Load("window_info_base");
    TextTexture = game::fieldwindow::NewTextTexture(512, 32);
    // Cleared at once, because Draw may show the texture before any text has been set.
    game::fieldwindow::ClearText(*TextTexture);
    Shown = true;
}

TBInfoWindow::~TBInfoWindow() = default;

void TBInfoWindow::SetText(const std::string& text) {
    // Rendering text into a texture is the costly step, so setting the same text again does
    // nothing.
    if (text == Text) return;
    Text = text;
    game::RenderTextTexture(TextTexture, 512, 32, game::Font16, 0, text);
}

void TBInfoWindow::Draw() {
    const uint8_t a = TextAlpha;
    const core::TBlendColor plain = Grey(255, a);
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(), Grey(210, a), 0.0f);
    render::DrawLabel2D(X + 8, Y + 8, TextTexture.get(), plain, render::ColorBlack);
    render::DrawTexture2D(X, Y, LeftPicture.get(), 0.0f, plain);
    // The number of frame pieces is fixed: they start at X + 16, X + 96 and so on to X + 416. Only
    // the base and the right end follow Width.
    for (int32_t i = 0; i <= 5; ++i)
        render::DrawTexture2D(X + 16 + 80 * i, Y, FramePicture.get(), 0.0f, plain);
    render::DrawTexture2D(X + Width - 16, Y, RightPicture.get(), 0.0f, plain);
}

// ---- a row of the result screen ----

TBExpInfoWindow::TBExpInfoWindow() : TWindowObject(0, 0, 234, 48, false) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("window_exp-info_frame");
    BasePicture = pictures.Load("window_exp-info_base");
    Shown = false;
}

TBExpInfoWindow::~TBExpInfoWindow() = default;

// The derived fields are reset before the null test, so a row without a record does not keep the
// face or numbers of the previous one. The face is borrowed from the status pictures.
void TBExpInfoWindow::SetInfo(game::TPlayerDataObject* record, int32_t experience, bool levelUp) {
    Record = record;
    Face = nullptr;
    ToNext = 0;
    ExpGained = experience;
    LevelUp = levelUp ? 1 : 0;
    if (!record) return;
    const game::TPlayInfo* play = game::PlayInfo;
    if (play && play->StatusInfo && play->StatusInfo->FacePictures.InRange(record->CharacterNo))
        Face = play->StatusInfo->FacePictures[record->CharacterNo].get();
    // The index is capped one past the highest level, so the table lookup stays bounded for a
    // member at the top.
    const int32_t next = std::min<int32_t>(record->Level + 1, game::TPlayerDataObject::MaxLevel + 1);
    // Taken from the record's experience at this moment: a table entry of 1200 and 950 points give
    // 250. It does not follow later gains until SetInfo is called again.
    if (play) ToNext = int32_t(play->ExpTable[next] - record->Experience);
}

void TBExpInfoWindow::Draw() {
    if (NoRewards()) return;
    // The fade value darkens only base and frame; numbers, level-up mark and face are drawn in
    // plain white.
    const uint8_t a = Alpha;
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(), Grey(210, a), 0.0f);
    render::DrawNumber(X + 158, Y + 6, ExpGained, 6, -16, render::ColorWhite);
    // The level-up picture takes the place of the remaining experience. Otherwise a member at the
    // highest level shows 0, whatever ToNext holds.
    if (LevelUp)
        render::DrawTexture2D(X + 156, Y + 27, StatusPicture(StatusObjects(), 15), 0.0f, render::ColorWhite);
    else
        render::DrawNumber(X + 158, Y + 27, Record && Record->Level >= game::TPlayerDataObject::MaxLevel ? 0 : ToNext,
                           6, -16, render::ColorWhite);
    render::DrawTexture2D(X, Y, FramePicture.get(), 0.0f, Grey(255, a));
    if (Face) render::DrawTextureStretch2D(core::TRect{X + 4, Y + 4, X + 44, Y + 44}, Face, render::ColorWhite, 0.0f);
}

// ---- the treasure window ----

TBTreasureWindow::TBTreasureWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    TopPicture = pictures.Load("window_treasure_frame-top");
    SeparatorPicture = pictures.Load("window_treasure_frame-separator");
    RowPicture = pictures.Load("window_treasure_frame-center");
    BottomPicture = pictures.Load("window_treasure_frame-bottom");
    BasePicture = pictures.Load("window_treasure_base");
    Shown = false;
}

TBTreasureWindow::~TBTreasureWindow() = default;

// Keeps a pointer to the box and does not copy it, while the row count is fixed here. The box must
// therefore outlive the window's drawing, and a change to its contents needs another call.
void TBTreasureWindow::SetTreasure(int32_t money, const core::TItemBoxObject* box) {
    Money = money;
    Box = box;
    Count = 0;
    // Slots count from 1, and the list ends at the first empty one, so items behind a gap are not
    // shown.
    if (box)
        while (Count < core::TItemBoxObject::SlotCount && box->Slots[Count + 1].ItemId != 0)
            Count += 1;
    // Matches the frame layout in Draw: three items give 112, with the bottom piece at 34 + 72 =
    // 106 and 6 pixels below it. The empty window is 32 high, with the bottom piece at 26.
    Height = Count > 0 ? 24 * Count + 40 : 32;
}

void TBTreasureWindow::Draw() {
    if (NoRewards()) return;
    const uint8_t a = Alpha;
    const core::TBlendColor plain = Grey(255, a);
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(), Grey(210, a), 0.0f);
    render::DrawNumber(X + 141, Y + 9, Money, 6, -16, render::ColorWhite);
    // With a null box Count is 0, so Box is not read. Names sit 8 pixels below the top of their
    // row's frame piece.
    for (int32_t i = 0; i < Count; ++i) {
        const core::TItemBoxSlot& slot = Box->Slots[i + 1];
        const int32_t rowY = Y + 42 + 24 * i;
        const game::TItemDataObject* item = game::PlayInfo && game::PlayInfo->Items.InRange(slot.ItemId)
                                                ? game::PlayInfo->Items[slot.ItemId].get()
                                                : nullptr;
        // An item number without an entry leaves the name out but still shows the count.
        if (item) item->DrawNameWithIcon(X + 16, rowY, render::ColorWhite, render::ColorBlack);
        render::DrawNumber(X + 222, rowY, slot.Count, 2, 14, render::ColorWhite);
    }
    // The frame pieces come after the text and so are drawn over it.
    render::DrawTexture2D(X, Y, TopPicture.get(), 0.0f, plain);
    if (Count > 0) {
        render::DrawTexture2D(X, Y + 26, SeparatorPicture.get(), 0.0f, plain);
        for (int32_t i = 0; i < Count; ++i)
            render::DrawTexture2D(X, Y + 34 + 24 * i, RowPicture.get(), 0.0f, plain);
        render::DrawTexture2D(X, Y + 34 + 24 * Count, BottomPicture.get(), 0.0f, plain);
    } else {
        render::DrawTexture2D(X, Y + 26, BottomPicture.get(), 0.0f, plain);
    }
}

// ---- the name plate ----

TBNameWindow::TBNameWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("window_name_frame");
    LeftPicture = pictures.Load("window_name_frame-left");
    RightPicture = pictures.Load("window_name_frame-right");
    BasePicture = pictures.Load("window_name_base");
    Shown = false;
}

// Borrows both textures; only the length of the text is used here, to size the plate. Six bytes
// give 48 + 16 = 64 pixels, or 80 with an icon.
void TBNameWindow::Show(const rtl::TObject* owner, platform::gfx::Texture* nameTexture,
                        platform::gfx::Texture* iconTexture, const std::string& text) {
    Owner = owner;
    NameTexture = nameTexture;
    IconTexture = iconTexture;
    TextLength = int32_t(text.size());
    TextOffset = 0;
    // Eight pixels a byte, and room for the icon.
    Width = 8 * TextLength + (iconTexture ? 32 : 16);
    // Option value 4 keeps name plates hidden. Each call restarts the display time, also for a
    // plate already showing.
    Shown = NamePlatePosition() != 4;
    Timer = 0;
}

void TBNameWindow::Update() {
    if (!Shown) return;
    Timer += 1;
    // The plate hides itself on the 60th update after Show.
    if (Timer >= 60) Shown = false;
}

void TBNameWindow::Draw() {
    const core::TBlendColor plain = Grey(255, Alpha), under = Grey(210, Alpha);
    const int32_t textX = X + TextOffset + 8, textY = Y + 4;
    render::DrawTextureRect(core::TRect{X, Y, X + Width, Y + 24}, BasePicture.get(), under, 0.0f);
    render::DrawTexture(textX, textY, IconTexture, 0.0f, plain);
    render::DrawLabel(textX, textY, NameTexture, plain, render::ColorBlack);
    render::DrawTexture(X, Y, LeftPicture.get(), 0.0f, plain);
    // The height is read from the picture, so a null one has to be handled before the call. The
    // frame stretches between the two 8-pixel ends.
    const int32_t frameHeight = FramePicture ? FramePicture->ImageHeight() : 0;
    render::DrawTextureRect(core::TRect{X + 8, Y, X + Width - 8, Y + frameHeight}, FramePicture.get(), plain, 0.0f);
    render::DrawTexture(X + Width - 8, Y, RightPicture.get(), 0.0f, plain);
}

// ---- damage numbers ----

TDamageObject::TDamageObject(int32_t kind, const core::TVec3& position, int32_t value) : TBActionObject("") {
    Position = position;
    Value = value;
    // Five digits is the most drawn, and a value below 10 takes one: 57 gives 2, 345 gives 3.
    Digits = value >= 10000 ? 5 : value >= 1000 ? 4 : value >= 100 ? 3 : value < 10 ? 1 : 2;
    Kind = kind;
    switch (kind) {
    case 2:
        Color = core::TBlendColor{1, 255, 160, 160, 160};
        break;
    case 3:
        Color = core::TBlendColor{1, 255, 255, 160, 160};
        break;
    case 6:
        Color = core::TBlendColor{1, 128, 255, 255, 255};
        break;
    case 7:
        Color = core::TBlendColor{1, 128, 128, 255, 128};
        break;
    case 10:
    case 11:
        Color = core::TBlendColor{1, 255, 128, 255, 128};
        break;
    default: // 1, 5 and kinds of no colour of their own: white
        break;
    }
    // Read after the switch, since kinds 6 and 7 start at half alpha and the fade is measured from
    // that value.
    BaseAlpha = Color.A;
    SpriteSet = StatusObjects();
    if (!BattleInfo) throw rtl::EAccessViolation("damage number made without a battle");
    // The list takes the number only once its place exists, so a failed append frees nothing twice.
    BattleInfo->DamageNumbers.emplace_back();
    BattleInfo->DamageNumbers.back().reset(this);
}

void TDamageObject::Run(bool first) {
    if (!first) return;
    // While the delay runs the number does not move or age, and Put draws nothing.
    if (Delay > 0) {
        Delay -= 1;
        return;
    }
    // What changes over time sinks; everything else rises.
    Position.Y += Kind == 6 || Kind == 7 ? 0.5f : -0.5f;
    // Full alpha holds up to count 30, then falls by an integer step. From 255 the step is 8, so
    // counts 31 to 59 bring it down to 255 - 232 = 23, where the number ends.
    if (FrameCounter <= 30)
        Color.A = BaseAlpha;
    else
        Color.A = uint8_t(std::max(0, int32_t(Color.A) - BaseAlpha / 30));
    FrameCounter += 1;
    if (FrameCounter >= 60) Finished = true;
}

void TDamageObject::Put() {
    if (Delay > 0) return;
    const TBStageView view = StageView(Stage);
    const int32_t sx = RoundI((Position.X - view.X) * view.Zoom);
    // Height and depth add up to the screen's vertical position, so a deeper z lies lower on the
    // screen.
    const int32_t sy = RoundI(view.Zoom * (Position.Y + Position.Z - view.Y + view.Floor));
    // These kinds carry an extra picture behind the last digit, and the whole starts 12 pixels
    // further left. With three digits it lands at sx - 12 + 36 = sx + 24.
    if (Kind == 5 || Kind == 11) {
        render::DrawNumber(sx - 12, sy, Value, Digits, 12, Color);
        render::DrawTexture(sx - 12 + 12 * Digits, sy + 1, StatusPicture(SpriteSet, 11), 0.0f, Color);
    } else {
        render::DrawNumber(sx, sy, Value, Digits, 12, Color);
    }
}

// ---- the combo counter ----

TBComboObject::TBComboObject(TBCharaObject& fighter, bool rightSide) : TBActionObject(""), Fighter(&fighter) {
    RightSide = rightSide ? 1 : 0;
    Direction = fighter.Direction;
    Color = render::ColorWhite;
    Visible = false;
    FrameCounter = 0;
    SpriteSet = StatusObjects();
}

void TBComboObject::SetCombo(int32_t hits, int32_t damage) {
    Hits = hits;
    Damage = damage;
    // 2 shows single hits only, 1 totals from the second hit on, 3 totals from the first.
    const uint8_t display = DamageDisplay();
    // The values are already stored at this point, but a hit that is not shown neither reveals the
    // counter nor extends its time.
    if (display == 2 || (hits <= 1 && display != 3)) return;
    if (!Visible) PlaceNearOwner();
    Visible = true;
    // Each shown hit starts the 60-frame display over.
    FrameCounter = 0;
}

void TBComboObject::PlaceNearOwner() {
    const TBStageView view = StageView(Stage);
    const float x = Fighter->Position.X, z = Fighter->Position.Z;
    // On the right the counter starts 10 units past the fighter, on the left 140 before it. At
    // zoom 1 a fighter at view x 300 gets 310 or 160, and the clamps then keep the counter within
    // its screen range.
    ScreenX = RightSide ? RoundI((x - view.X + 10.0f) * view.Zoom) : RoundI(view.Zoom * (x - view.X - 140.0f));
    ScreenX = std::clamp(ScreenX, 0, 500);
    ScreenY = std::clamp(RoundI((view.Floor + z - view.Y) * view.Zoom) + 32, 0, 443);
}

void TBComboObject::Run(bool first) {
    if (!first) return;
    FrameCounter += 1;
    if (FrameCounter <= 40) {
        Color.A = 255;
        BarColor.A = 180;
    } else if (FrameCounter <= 60) {
        // The last 20 frames fade it out.
        Color.A = uint8_t(255 - 12 * (FrameCounter - 40));
        // At count 60 the text reaches 255 - 240 = 15 and the bar 180 - 160 = 20, so neither
        // subtraction drops below zero before the counter hides.
        BarColor.A = uint8_t(180 - 8 * (FrameCounter - 40));
    }
    if (FrameCounter >= 60) Visible = false;
    if (GaugeTimer > 0) GaugeTimer -= 1;
}

void TBComboObject::Put() {
    if (!Visible || !Fighter->Active) return;
    // Placed again on every draw, so the counter follows a moving fighter and the view.
    PlaceNearOwner();
    const int32_t x = ScreenX, y = ScreenY;
    // Fewer digits start the bar further right: 7 hits begin at x + 40, 42 hits at x + 20, and
    // three digits at x.
    const int32_t b = Hits < 10 ? x + 40 : Hits < 100 ? x + 20 : x;
    using core::TPoint;
    // The bar's top runs from b to `end`; its slanted end lies towards the fighter's side.
    const int32_t end = RightSide ? x + 140 : x + 136;
    // `right` is the right end of the top edge, so the same shape serves the full bar and the
    // shorter gauge over it.
    auto bar = [&](int32_t right, const core::TBlendColor& colour) {
        if (RightSide)
            render::FillQuad(TPoint{b, y + 33}, TPoint{right, y + 33}, TPoint{right, y + 37}, TPoint{b - 4, y + 37},
                             0.0f, colour);
        else
            render::FillQuad(TPoint{b, y + 33}, TPoint{right, y + 33}, TPoint{right + 4, y + 37}, TPoint{b, y + 37},
                             0.0f, colour);
    };
    bar(end, BarColor);
    const TBStageView view = StageView(Stage);
    const TPoint fighter{RoundI((Fighter->Position.X - view.X) * view.Zoom),
                         RoundI(view.Zoom * (Fighter->Position.Y + Fighter->Position.Z + view.Floor - view.Y))};
    // A pointer from the fighter's position to the bar. Its other two corners are the ends of the
    // bar's slanted edge, so the two shapes join without a gap.
    if (RightSide)
        render::FillTriangle(fighter, TPoint{b, y + 33}, TPoint{b - 4, y + 37}, 0.1f, BarColor);
    else
        render::FillTriangle(fighter, TPoint{x + 140, y + 37}, TPoint{x + 136, y + 33}, 0.1f, BarColor);
    if (BattleInfo && BattleInfo->HpGaugeOnCombo && GaugeTimer > 0) {
        const core::TVitalBlock& v = Fighter->Vitals;
        // A maximum of 0 counts as an empty gauge, which avoids a division by zero. With 30 of 120
        // HP and 42 hits on the right side, a quarter of the 120-pixel bar is filled, up to x +
        // 50.
        const float share = v.MaxHP > 0 ? float(v.HP) / float(v.MaxHP) : 0.0f;
        bar(b + int32_t(rtl::Trunc(share * float(end - b))), GaugeColor);
    }
    render::DrawNumber(x, y + 8, Hits, 3, 24, Color);
    render::DrawTexture2D(x + 60, y + 21, StatusPicture(SpriteSet, 10), 0.0f, Color);
    render::DrawNumber(x + 82, y + 20, Damage, 6, 12, Color);
}

// Freezes one frame of the source at a position given by the caller, with the source's facing,
// scale and rotation at this moment. Changes the source makes to those later do not reach the
// image.
TMirageObject::TMirageObject(TBActionObject& source, const core::TVec3& position, int32_t frame, int32_t life,
                             const core::TBlendColor& colour, uint8_t fade, float scaleStep)
    : TBActionObject("mirage") {
    Source = &source;
    TakeActionSet(TBActionSet{source.SpriteSet, &source.CommandLists, &source.Rules});
    Direction = source.Direction;
    ScaleX = source.ScaleX;
    ScaleY = source.ScaleY;
    for (int i = 0; i < 3; ++i)
        Rotation[i] = source.Rotation[i];
    // A little lower than the source and behind it, so the source is drawn over its images.
    Position = core::TVec3{position.X, position.Y + 9.0f, position.Z - 10.0f};
    Frame = frame;
    FrameDuration = life;
    FrameCounter = 0;
    Color = colour;
    Fade = fade;
    ScaleStep = scaleStep;
    ShadowOn = 0;
}

void TMirageObject::Run(bool first) {
    if (!first) return;
    FrameCounter += 1;
    if (FrameCounter >= FrameDuration) Finished = true;
    if (Fade) {
        const int32_t left = FrameDuration - FrameCounter;
        // Dividing by the frames left spreads the fade evenly to the end. With a life of 4 and
        // alpha 200 it goes 134, 67, 0; on the last frame `left` is 0 and the test prevents the
        // division.
        if (left > 0) {
            Color.A = uint8_t(Color.A - Color.A / left);
            // In these two modes the colour channels fade along with the alpha; in the others only
            // the alpha changes.
            if (Color.Mode == 3 || Color.Mode == 4) {
                Color.R = uint8_t(Color.R - Color.R / left);
                Color.G = uint8_t(Color.G - Color.G / left);
                Color.B = uint8_t(Color.B - Color.B / left);
            }
        }
    }
    ScaleX += ScaleStep;
    ScaleY += ScaleStep;
}

// Copies the member's picture, facing and place once, so the image stays where it was made while
// the member moves on.
TexForceOut::TexForceOut(TBCharaObject& member) : TBActionObject("ex"), Member(&member) {
    Team = member.Team;
    SpriteSet = member.SpriteSet;
    Direction = member.Direction;
    Position = member.Position;
    Frame = member.Frame;
    PendingFrame = member.PendingFrame;
    CommandLists = member.CommandLists;
    Rules = member.Rules;
    Color = core::TBlendColor{0, 255, 255, 255, 255};
}

void TexForceOut::Run(bool first) {
    if (!first) return;
    const int32_t age = Age;
    Age += 1;
    // Alpha falls by 4.25 a frame: 250 on the first run (59 x 4.25, truncated) and 4 on the 59th.
    // The 60th run finishes the image instead.
    if (Age < 60)
        Color.A = uint8_t(rtl::Trunc(float(59 - age) * 4.25f));
    else
        Finished = true;
}

} // namespace battle

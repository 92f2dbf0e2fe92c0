/*
 * Shows one spell or skill at a time, splitting the work between a change of record and the frame.
 * ShowNumber looks the record up and hands it to Show, which renders its texts into textures and
 * decodes its letters or command only when the pointer differs from the one kept. Draw then puts
 * the cached pieces over the window picture on every Step, with the name and the cost taken from
 * the record or its texture. The windows only borrow the record, so it has to stay alive while it
 * is shown.
 */
#include "menu/uStDetailWindow.h"

#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"

#include <algorithm>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
// The array starts as zeros and has one place more than MaxGlyphs, so a 0 ends the codes even
// after 32 glyphs. As a command, "2+A" becomes 10, 5, 1, 0; in "A?B" the unknown character stops
// the loop after 1.
template <typename F> TGlyphCodes Decode(std::string_view text, F codeOf) {
    TGlyphCodes codes{};
    for (size_t i = 0; i < text.size() && i < MaxGlyphs; ++i) {
        const uint8_t code = codeOf(text[i]);
        if (code == 0) break;
        codes[i] = code;
    }
    return codes;
}

uint8_t GlyphCode(char c) {
    for (const TCommandGlyph& glyph : CommandGlyphs)
        if (glyph.Character == c) return glyph.Code;
    return 0;
}

// Indexed by range class: class 0 takes frame 56, classes 1 to 5 take 50 to 54.
constexpr int32_t RangeFrames[6] = {56, 50, 51, 52, 53, 54};
constexpr int32_t SecondNameRight = 310;
// Font14 advances seven pixels per byte, Font12 writes a line every 17 pixels.
constexpr int32_t SecondNameAdvance = 7, DescriptionPitch = 17;
constexpr int32_t DescriptionLinesShown = 4;
} // namespace

TGlyphCodes DecodeCommand(std::string_view text) {
    return Decode(text, GlyphCode);
}

TGlyphCodes DecodeLetters(std::string_view text) {
    return Decode(text, [](char c) -> uint8_t { return c >= 'A' && c <= 'D' ? uint8_t(c - 'A' + 1) : 0; });
}

// Code 0 is not in the table, so the null returned for it is what ends the loop in PlaceGlyphs.
const TCommandGlyph* GlyphOfCode(uint8_t code) {
    for (const TCommandGlyph& glyph : CommandGlyphs)
        if (glyph.Code == code) return &glyph;
    return nullptr;
}

int32_t AttributeFrame(int32_t attribute) {
    // 1 gives frame 60 and 3 gives 62; the 0 for other values makes DrawFrame draw nothing.
    return attribute >= 1 && attribute <= 3 ? 59 + attribute : 0;
}

int32_t RangeFrame(int32_t rangeClass) {
    return rangeClass >= 0 && rangeClass <= 5 ? RangeFrames[rangeClass] : 0;
}

// ---- both windows ----

TStDetailWindow::TStDetailWindow(std::string_view picture)
    : game::TWindowObject(24, 336, 592, 96, false), Picture(LoadStatusPicture(picture)),
      SecondNameTexture(NewMenuTexture(256, 16)), DescriptionTexture(NewMenuTexture(256, 128)) {
    Shown = true;
}

TStDetailWindow::~TStDetailWindow() = default;

void TStDetailWindow::Step() {
    Update();
    Draw();
}

void TStDetailWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
}

template <typename TRecord> void TStDetailWindow::RenderTexts(const TRecord& record) {
    // Right-aligned by byte count: 10 bytes start at 310 - 70 = 240. A name of more than 44 bytes
    // gets a negative x and starts left of the window.
    SecondNameX = SecondNameRight - SecondNameAdvance * int32_t(record.ShortName.size());
    RenderMenuText(*SecondNameTexture, game::Font14, 0, 0, record.ShortName);
    // Cleared before the test below, so the last record's description does not stay when there is
    // no text writer or font.
    game::fieldwindow::ClearText(*DescriptionTexture);
    if (!game::TextWriter || !game::Font12) return;
    game::TextWriter->SetFont(game::Font12);
    // A spell's count names the last line started, one past the fourth when all four are full.
    const int32_t lines = std::min<int32_t>(record.DescriptionLines, DescriptionLinesShown);
    // Description counts from 1 while j counts from 0. An empty line is skipped but keeps its
    // height, so the lines after it do not move up.
    for (int32_t j = 0; j < lines; ++j)
        if (!record.Description[j + 1].empty())
            game::TextWriter->TextOut(*DescriptionTexture, 8, DescriptionPitch * j + 4, record.Description[j + 1]);
}

void TStDetailWindow::DrawFrame(int32_t frame, int32_t x, int32_t y) const {
    if (frame > 0) render::DrawTexture2D(x, y, SetFrameTexture(Sprites, frame), 0.0f, ColorWhite);
}

void TStDetailWindow::DrawGlyphs(const TGlyphCodes& codes) const {
    // The command "A+B" puts its glyphs at X + 77, X + 93 and X + 109, each 16 further on.
    PlaceGlyphs(codes, X + 77, [this](int32_t frame, int32_t x) { DrawFrame(frame, x, Y + 68); });
}

void TStDetailWindow::DrawTexts() const {
    render::DrawLabel(X + SecondNameX, Y + 18, SecondNameTexture.get(), ColorWhite, ColorBlack);
    render::DrawLabel(X + 325, Y + 13, DescriptionTexture.get(), ColorWhite, ColorBlack);
}

// ---- spells ----

TStMagicDetailWindow::TStMagicDetailWindow() : TStDetailWindow("window_magic-detail") {}

void TStMagicDetailWindow::Show(const game::TMagicDataObject* spell) {
    // Compares pointers, not contents: a record that changes while it is shown is not rendered
    // again until another record or Clear has come between.
    if (spell == Spell) return;
    Spell = spell;
    if (Spell) Render();
}

void TStMagicDetailWindow::Render() {
    Attribute = Spell->Attribute();
    RangeClass = Spell->Mark;
    SpellNameTexture = Spell->NameTexture.get();
    Letters = DecodeLetters(Spell->Caption);
    RenderTexts(*Spell);
}

void TStMagicDetailWindow::ShowNumber(int32_t n) {
    const auto* play = game::PlayInfo;
    // Without PlayInfo or outside the table this passes null, which empties the window.
    Show(play && play->Magics.InRange(n) ? play->Magics[n].get() : nullptr);
}

int32_t TStMagicDetailWindow::ShownNumber() const {
    return Spell ? Spell->Id : 0;
}

void TStMagicDetailWindow::Draw() {
    TStDetailWindow::Draw();
    // Without a spell only the frame and the picture show; the textures may still hold the last
    // one's texts.
    if (!Spell) return;
    Spell->DrawNameWithIcon(X + 16, Y + 10, ColorWhite, ColorBlack);
    DrawTexts();
    DrawFrame(AttributeFrame(Attribute), X + 59, Y + 44);
    DrawFrame(RangeFrame(RangeClass), X + 169, Y + 44);
    render::DrawNumber(X + 273, Y + 42, Spell->MPCost, 3, NumberFont16i, ColorWhite);
    DrawGlyphs(Letters);
}

// ---- skills ----

TStSkillDetailWindow::TStSkillDetailWindow() : TStDetailWindow("window_skill-detail") {}

void TStSkillDetailWindow::Show(const game::TSkillDataObject* skill) {
    if (skill == Skill) return;
    Skill = skill;
    if (Skill) Render();
}

void TStSkillDetailWindow::Render() {
    Kind = Skill->Kind;
    // Borrowed from the skill, which keeps ownership; Draw uses it on every frame while the skill
    // is shown.
    SkillNameTexture = Skill->NameTexture.get();
    CommandCodes = DecodeCommand(Skill->Label);
    RenderTexts(*Skill);
}

void TStSkillDetailWindow::ShowNumber(int32_t n) {
    const auto* play = game::PlayInfo;
    Show(play && play->Skills.InRange(n) ? play->Skills[n].get() : nullptr);
}

int32_t TStSkillDetailWindow::ShownNumber() const {
    return Skill ? Skill->Id : 0;
}

void TStSkillDetailWindow::Draw() {
    TStDetailWindow::Draw();
    if (!Skill) return;
    render::DrawLabel(X + 8, Y + 8, SkillNameTexture, ColorWhite, ColorBlack);
    DrawTexts();
    DrawFrame(AttributeFrame(Kind), X + 59, Y + 44);
    render::DrawNumber(X + 260, Y + 42, Skill->SPCost, 3, NumberFont16i, ColorWhite);
    DrawGlyphs(CommandCodes);
}

} // namespace menu

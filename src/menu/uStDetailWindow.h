// The detail windows under the magic and skill lists (the training screen shows the skill one too): name, second
// name, attribute or kind, range, cost, the input letters or command and the description of one spell or skill.
// Letters and commands are drawn as glyphs of the camp-menu sprite set from one table.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace game {
class TMagicDataObject;
class TSkillDataObject;
} // namespace game

namespace menu {

// One character of a command or of a spell's input letters and its glyph: the code it becomes, the frame of the
// camp-menu sprite set and how far the next glyph stands to the right.
struct TCommandGlyph {
    char Character;
    uint8_t Code;
    int32_t Frame;
    int32_t Advance;
};

inline constexpr TCommandGlyph CommandGlyphs[] = {
    {'A', 1, 70, 16},  {'B', 2, 71, 16},  {'C', 3, 72, 16},  {'D', 4, 73, 16},  {'+', 5, 75, 16},  {'M', 6, 76, 31},
    {'G', 7, 77, 31},  {'*', 8, 78, 28},  {'1', 9, 81, 16},  {'2', 10, 82, 16}, {'3', 11, 83, 16}, {'4', 12, 84, 16},
    {'6', 13, 86, 16}, {'7', 14, 87, 16}, {'8', 15, 88, 16}, {'9', 16, 89, 16}, {'/', 17, 79, 36}, {'o', 18, 74, 15},
};

// The longest text shown as glyphs (a spell's letters have at most 32 bytes).
inline constexpr size_t MaxGlyphs = 32;
// Codes 1..18 of the glyph table; the first 0 ends them.
using TGlyphCodes = std::array<uint8_t, MaxGlyphs + 1>;

// A skill's command: each character by the glyph table; the first one without a glyph ends the codes.
TGlyphCodes DecodeCommand(std::string_view text);
// A spell's input letters: A, B, C, D become 1..4; any other character ends them.
TGlyphCodes DecodeLetters(std::string_view text);
// The glyph of code 1..18, or null.
const TCommandGlyph* GlyphOfCode(uint8_t code);

// Each glyph of `codes` from x on: put(frame, x), then x moves on by the glyph's advance.
template <typename F> void PlaceGlyphs(const TGlyphCodes& codes, int32_t x, F&& put) {
    for (const uint8_t code : codes) {
        const TCommandGlyph* glyph = GlyphOfCode(code);
        if (!glyph) break;
        put(glyph->Frame, x);
        x += glyph->Advance;
    }
}

// Frames of the camp-menu sprite set the detail windows draw: attribute or kind 1..3, range class 0..5 (0 or
// null for a value without its picture).
int32_t AttributeFrame(int32_t attribute);
int32_t RangeFrame(int32_t rangeClass);

// What both detail windows share: at (24, 336), 592 x 96, shown; the window picture, the second name right-aligned
// at 310 and the description lines.
class TStDetailWindow : public game::TWindowObject {
public:
    // `picture`: the member of "status\status.spr".
    explicit TStDetailWindow(std::string_view picture);
    ~TStDetailWindow() override;

    void Step() override;
    void Update() override {}
    // The frame and the picture; the subclass adds its record.
    void Draw() override;

    // Spell or skill number n of the tables; 0 or a number the tables lack shows nothing.
    virtual void ShowNumber(int32_t n) = 0;
    // Nothing shown.
    virtual void Clear() = 0;
    // The number shown, 0 for nothing.
    virtual int32_t ShownNumber() const = 0;

    std::unique_ptr<Texture> Picture;
    std::unique_ptr<Texture> SecondNameTexture;
    std::unique_ptr<Texture> DescriptionTexture;
    int32_t SecondNameX = 0;
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);

protected:
    // SecondNameX := 310 - 7 x its bytes; the second name in Font14 at (0, 0); description line j (from 0, at
    // most four) in Font12 at (8, 17 j + 4).
    template <typename TRecord> void RenderTexts(const TRecord& record);
    void DrawFrame(int32_t frame, int32_t x, int32_t y) const;
    // The glyphs from (X + 77, Y + 68).
    void DrawGlyphs(const TGlyphCodes& codes) const;
    // The second name at (X + SecondNameX, Y + 18) and the description at (X + 325, Y + 13).
    void DrawTexts() const;
};

class TStMagicDetailWindow : public TStDetailWindow {
public:
    TStMagicDetailWindow();

    // Nothing when `spell` is shown already; else it is kept and, unless null, rendered.
    void Show(const game::TMagicDataObject* spell);
    void Render();
    void Draw() override;
    void ShowNumber(int32_t n) override;
    void Clear() override { Spell = nullptr; }
    int32_t ShownNumber() const override;

    const game::TMagicDataObject* Spell = nullptr;
    int32_t Attribute = 0;
    int32_t RangeClass = 0;
    Texture* SpellNameTexture = nullptr;
    TGlyphCodes Letters{};
};

class TStSkillDetailWindow : public TStDetailWindow {
public:
    TStSkillDetailWindow();

    // Nothing when `skill` is shown already; else it is kept and, unless null, rendered.
    void Show(const game::TSkillDataObject* skill);
    void Render();
    void Draw() override;
    void ShowNumber(int32_t n) override;
    void Clear() override { Skill = nullptr; }
    int32_t ShownNumber() const override;

    const game::TSkillDataObject* Skill = nullptr;
    int32_t Kind = 0;
    Texture* SkillNameTexture = nullptr;
    TGlyphCodes CommandCodes{};
};

} // namespace menu

/*
 * Converts the choice rows' UTF-8 texts to Shift-JIS for pull-downs and help textures.
 */
#include "menu/uStChoiceRows.h"

#include "game/uMain.h"
#include "platform/text/TextWriter.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace menu {

TPulldownListData PulldownData(const TChoiceTexts& choices) {
    TPulldownListData data;
    // Clamped so the loop stays inside both text arrays.
    data.Count = std::clamp(choices.Count, 0, MaxMenuItems);
    // A null text leaves its entry empty but keeps its place, so later choices keep their values.
    for (int32_t k = 0; k < data.Count; ++k)
        if (const char* text = choices.Texts[size_t(k)]) data.Texts[size_t(k)] = rtl::SJ(text);
    return data;
}

void RenderHelpLines(Texture& texture, std::span<const char* const> lines, int32_t x, int32_t top, int32_t pitch) {
    // Clearing precedes the check, so old lines vanish even without a writer or font.
    RenderMenuText(texture, game::Font14, x, top, "");
    if (!game::TextWriter || !game::Font14) return;
    game::TextWriter->SetFont(game::Font14);
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k] && *lines[k]) game::TextWriter->TextOut(texture, x, top + pitch * int32_t(k), rtl::SJ(lines[k]));
}

} // namespace menu

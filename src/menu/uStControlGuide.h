// The control guide at the bottom of the menu screens: up to eight button icons of the camp-menu sprite set with
// their texts in two rows, filled by each screen for its current state and drawn only while the option
// ShowControlGuide is 1.
#pragma once

#include "core/uObject.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace menu {

// Icons of the camp-menu sprite set that the guides use.
inline constexpr int32_t GuideIconDecide = 15;
inline constexpr int32_t GuideIconCancel = 16;
inline constexpr int32_t GuideIconPage = 17;
inline constexpr int32_t GuideIconSubmenu = 18;

// One line of a screen's guide table: the guide state it belongs to, its text (UTF-8), icon frame (0 none) and row.
struct TGuideLine {
    int32_t State = 0;
    const char* Text = "";
    int32_t IconFrame = 0;
    int32_t Row = 0;
};

class TStControlGuide : public core::TManagementObject {
public:
    static constexpr int32_t EntryCount = 8;

    // Eight empty entries; the icons come from the camp-menu sprite set, found at each draw.
    TStControlGuide(
        int32_t x, int32_t y,
        render::TGraphicSetHandle sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects));
    ~TStControlGuide() override;

    void Step() override;
    void Update() override {}
    void Draw() override;

    // Empties the eight texts: an entry without text is neither drawn nor arranged.
    void Clear();
    // Index 1..8 (another does nothing); the text in Shift-JIS, written in Font14 right of the icon's width.
    void SetEntry(int32_t index, const std::string& text, int32_t iconFrame, int32_t x, int32_t row);
    // Row 0 from x 0, row 1 from x 16; each entry advances its row by icon width + 7 x bytes + 16.
    void Arrange();
    // The icon widths again from the (reloaded) sprite set; the icons themselves are found at each draw.
    void AttachIcons();
    // Clear, one SetEntry per line of `state` in `table` (in order), Arrange.
    void Show(int32_t state, std::span<const TGuideLine> table);

    struct TGuideEntry {
        std::string Text;
        std::unique_ptr<Texture> TextTexture;
        int32_t IconFrame = 0;
        int32_t IconWidth = 0;
        int32_t EntryX = 0;
        int32_t Row = 0;
    };
    rtl::Array1<TGuideEntry, 1, EntryCount> GuideEntries;
    render::TGraphicSetHandle Sprites;
};

// The guide the screens fill; the camp menu root makes it and clears this reference when it frees it.
extern TStControlGuide* ControlGuide;

} // namespace menu

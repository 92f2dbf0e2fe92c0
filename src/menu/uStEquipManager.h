// The camp menu's equip screen (entry 4): for one party member at a time the four equipment slots with the
// character's values, the items of the item box that fit the chosen slot with a before-and-after comparison of the
// one under the cursor, and the change of equipment through the item box. The focus moves strip <-> parameter
// window <-> list.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "menu/uStList.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStWindows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {
class TPlayerDataObject;
}

namespace menu {

class TStEquipManager;

// Frames of "status\object1" beside the previewed values: the arrow before each, the up and down arrows of a
// difference.
constexpr int32_t EquipArrowFrame = 30, EquipUpArrowFrame = 31, EquipDownArrowFrame = 32;

// The four slots and the character's values now, with the previewed item and the differences, in the layout the
// option EquipParamView chooses (1 the battle values in detail, 2 parameters and battle values in short).
class TStEquipParameterWindow : public game::TWindowObject {
public:
    TStEquipParameterWindow(TStEquipManager& owner, TMenuPictures& pictures);
    ~TStEquipParameterWindow() override;

    void Step() override {}
    // The pulse while focused; the help line shows the text of the item in CurrentSlot.
    void Update() override;
    void Draw() override;
    // Controller 1: up and down choose the slot, decide opens the list, cancel goes to the strip.
    void Input() override;

    // VitalNow from CalcBattleStatus; for `value` -1 no preview, otherwise VitalPreview with `value` (0 an empty
    // slot) in CurrentSlot for the call only.
    void PreviewVital(int32_t value);
    // The same with CalcEquipStatus into StatsNow and StatsPreview, and StatsDelta = preview - now. The character
    // keeps the attribute and resistance values of what it wears.
    void PreviewStats(int32_t value);
    // Window position of equipment slot k.
    static core::TPoint SlotPosition(int32_t k) { return core::TPoint{65, 21 * k - 9}; }

    TStEquipManager& Owner;
    game::TPlayerDataObject* PlayerData = nullptr;
    std::unique_ptr<Texture> DetailPicture, ShortPicture;
    int32_t CurrentSlot = 1;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;
    core::TVitalBlock VitalNow, VitalPreview;
    core::TStatBlock StatsNow, StatsPreview, StatsDelta;
    // -1 none, 0 the slot emptied, else an item number.
    int32_t PreviewItem = -1;
    bool HasPreview = false, HasDelta = false;
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);

private:
    void DrawSlots() const;
    void DrawDetail() const;
    void DrawShort() const;
};

// The item-box entries that fit ListSlot and the character: 256 rows, the rows past CandidateCount standing for
// the slot emptied.
class TStEquipListWindow : public TStListObject {
public:
    TStEquipListWindow(TStEquipManager& owner);
    ~TStEquipListWindow() override;

    // The pulse, the scroll bar and the help line (the text of the item under the cursor).
    void Update() override;
    void Draw() override;
    // The cursor through the menu controller; decide, cancel and the sub-menu button through controller 1.
    void Input() override;

    // Candidates := the box slots whose items fit equipment slot `slot` and the character, in box order.
    void BuildList(int32_t slot);
    // The cursor on the first row of the first page.
    void ToFirstRow();
    // The box slot of row `entry`, 0 past CandidateCount.
    int32_t BoxSlotOf(int32_t entry) const;
    // The item row `entry` previews: the box slot's item, 0 past CandidateCount.
    int32_t ItemOf(int32_t entry) const;
    int32_t CandidateCount() const { return int32_t(Candidates.size()); }

    TStEquipManager& Owner;
    game::TPlayerDataObject* PlayerData = nullptr;
    std::vector<int32_t> Candidates;
    int32_t ListSlot = 1;
    int32_t PreviousIndex = 1;

protected:
    void DrawCell(int32_t cell, int32_t entry) override;

private:
    void Decide();
};

// The character strip with its arrows while it has the focus.
class TStEquipStatusWindow : public TStMiniStatusWindow {
public:
    explicit TStEquipStatusWindow(TStEquipManager& owner) : Owner(owner) {}
    void Draw() override;
    // Controller 1: left and right change the character, decide goes to the parameter window, cancel closes.
    void Input() override;

    TStEquipManager& Owner;
};

class TStEquipManager : public TStManagementObject {
public:
    TStEquipManager();
    ~TStEquipManager() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    // On the character chosen on the panels; the parameter window has the focus.
    void Open() override;
    // The windows take PlayerData, the strip its pictures, the current values without a preview, the list for
    // the parameter window's slot.
    void RefreshCharacter() override;
    // Both windows preview the item of list row `entry`.
    void PreviewRow(int32_t entry);
    // EquipParamView between 1 and 2.
    static void ToggleView();
    // <prefix>: the base's keys and .focus (parameter, list or strip), .slot, .list_slot, .current_index,
    // .candidates (their item numbers), .view, .preview_item, .stats_now and .stats_preview (while shown).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    game::TWindowObject* FocusWindow = nullptr;
    std::unique_ptr<TStEquipParameterWindow> ParameterWindow;
    std::unique_ptr<TStEquipListWindow> ListWindow;
    std::unique_ptr<TStEquipStatusWindow> StatusWindow;
    std::unique_ptr<TStInfoWindow> HelpWindow;
};

} // namespace menu

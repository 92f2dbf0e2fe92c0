// The camp menu's system screen as the root game object and the title open it: its save, load and configuration
// tabs. Until the system screen is built, it lists the twenty save slots to save into (opened from the camp
// menu) or to load (opened from the title), or shows the options (configuration tab); cancel goes back to the
// camp menu, or from the title to a new title.
#pragma once

#include "game/uSaveLoad.h"
#include "menu/uStList.h"
#include "rtl/Array1.h"

#include <cstdint>

namespace menu {

class TStSystemManager : public TStManagementObject {
public:
    // Input, Update, the tab, the guide, the fades with the entries, and the hand-back once faded out.
    void Step() override;
    void Update() override;
    // The fades, then the camp menu's entries with the system entry chosen.
    void Draw() override;
    void Input() override;

    enum class TTab { Save, Load, Config };
    // The camp menu's opening: the save tab.
    void Open() override;
    // A tab with the slot summaries read afresh; from the title in BattleScreenMode (the title's mode).
    void OpenTab(TTab tab, bool titleMode);
    void OpenLoadFromTitle();
    void OpenConfigFromTitle();
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    TTab Tab = TTab::Load;
    // Opened from the title: backing out returns to a new title.
    bool TitleMode = false;
    int32_t Cursor = 1; // slot 1..20 on the save and load tabs
    struct TSlotSummary {
        bool Readable = false;
        game::TSaveSlotInfo Info;
    };
    rtl::Array1<TSlotSummary, 1, game::SaveSlotCount> Summaries;

private:
    void ReadSummaries();
    void DrawTab() const;
};

} // namespace menu

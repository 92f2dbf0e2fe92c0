// The camp menu's system screen (entry 8): a strip of three tabs, "セーブ", "ロード" and "コンフィグ", over the save
// list with its overwrite confirmation, the load list and the option list with its key assignment; the twenty
// slots' summaries that both lists show. Its callers: the camp menu (all three tabs), the title's "つづきから" (the
// load list only) and "コンフィグ" (the option list only), and a battle's menus (the option list for player 1, the
// key assignment for the others).
#pragma once

#include "game/uSaveLoad.h"
#include "menu/uStList.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStSystemTabWindow;
class TStSystemSaveWindow;
class TStSystemLoadWindow;
class TStSystemConfigWindow;
class TStSystemBKeyConfigWindow;
class TStSystemSlotWindow;

// What the lists show of one slot: its summary, and its map name and version rendered once per reading.
struct TSystemSlot {
    bool Exists = false;
    game::TSaveSlotInfo Info;
    std::unique_ptr<Texture> MapNameTexture;
    // Only for a version other than "1.1".
    std::unique_ptr<Texture> VersionTexture;
};

// The screen's tabs.
inline constexpr int32_t SaveTab = 1, LoadTab = 2, ConfigTab = 3;

class TStSystemManager : public TStManagementObject {
public:
    TStSystemManager();
    ~TStSystemManager() override;

    // The focused window's Input, the tab strip with the list it shows, Update, Draw, and the hand-back once the
    // screen has faded out.
    void Step() override;
    void Update() override;
    // The confirmation over the dim, the guide, the fades, then the camp menu's entries with the system entry.
    void Draw() override;

    // From the camp menu (ScreenMode 1): the tab strip on the save tab; "難易度" available again.
    void Open() override;
    // From the title (ScreenMode 2): the load list alone, or the option list alone.
    void OpenLoadFromTitle();
    void OpenConfigFromTitle();
    // From a battle's menus, which have set ScreenMode 2, MenuController and PlayerData and make the screen their
    // focus: the option list for player 1, with "難易度" grey until the camp menu opens the screen again; the key
    // assignment over it for the players 2 to 4. Leaving either resumes the battle (through BattleScreenLink).
    void OpenConfigFromBattle();
    void OpenKeyConfigFromBattle();
    // Every slot's summary read again; a slot that cannot be read shows as empty.
    void ReadSlotSummaries();
    // Both lists take the cursor of `from`, so both tabs point at one slot.
    void ShareCursor(const TStSystemSlotWindow& from);
    // The list a tab shows: the save list, the load list or the configuration.
    core::TManagementObject* WindowOfTab(int32_t tab) const;
    // The cancel of the outermost window: the fade-out, the entries sliding back to the root's layout.
    void StartClosing();
    // The base's keys (<prefix>.mode is the screen's mode), <prefix>.title_mode (of the load list), .tab, .focus
    // (the class of the focused window), .cursor_row, .top_row, .selected_slot (of the lists' shared cursor),
    // .confirm (1 while the confirmation is open), .confirm_cursor, .slot.NN.exists and .slot.NN.version for the
    // slots 01..20 ("none" for a slot shown empty), the option list's keys under <prefix>.config and the key
    // assignment's under <prefix>.config.key.
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    // The window whose Input runs: the tab strip, a list or the option list.
    core::TManagementObject* FocusWindow = nullptr;
    std::unique_ptr<TStSystemSaveWindow> SaveWindow;
    std::unique_ptr<TStSystemLoadWindow> LoadWindow;
    std::unique_ptr<TStSystemConfigWindow> ConfigWindow;
    std::unique_ptr<TStSystemTabWindow> TabWindow;
    std::unique_ptr<TStSystemBKeyConfigWindow> KeyConfigWindow;
    rtl::Array1<TSystemSlot, 1, game::SaveSlotCount> Slots;
};

} // namespace menu

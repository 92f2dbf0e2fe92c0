// The camp menu scene as the root game object, the title and the battle see it: its entry cursor, its system
// screen that also serves the title's load and configuration entries, and the sprite reload after battles.
// Until the camp menu is built, it shows its eight entries and the party's panels as columns; entry 8 opens the
// system screen, which
// lists the twenty save slots to save into (from the map) or to load (from the title), or shows the options
// (configuration tab); cancel goes back.
#pragma once

#include "core/uObject.h"
#include "game/uSaveLoad.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStatusInfo;

// The system screen: save, load and configuration tabs.
class TStSystemManager : public core::TManagementObject {
public:
    explicit TStSystemManager(TStatusInfo& owner) : Owner(owner) {}
    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;

    enum class TTab { Save, Load, Config };
    // Shows a tab with the slot summaries read afresh.
    void Open(TTab tab, bool titleMode);
    void OpenLoadFromTitle();
    void OpenConfigFromTitle();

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
    TStatusInfo& Owner;
};

// The camp menu's character panels: panel i shows the character at party order place i. Until the camp menu is
// built a panel is the character's number in the menu's column.
class TStPlayerInfoManager {
public:
    // Binds the panels to the joined characters in party order; called whenever the party changes.
    void RefreshMembers();

    // Character number of each panel, 0 for none.
    rtl::Array1<int32_t, 1, 12> PanelCharacters{};
    // Times the panels were bound again (the root object's calls are checked by tests).
    int32_t RefreshCount = 0;
};

class TStatusInfo : public core::TManagementObject {
public:
    TStatusInfo();
    ~TStatusInfo() override;

    void Step() override;
    void Update() override {}
    void Draw() override;
    void Input() override;

    // The camp menu's sprite set "status\object1" from the cache (its frame table and pictures when new), put in
    // the cache's menu slot, through which the camp-menu windows find it. Called again after every clear of
    // the cache.
    void LoadObjectSprites();
    void AttachObjectSprites() {}
    void SnapEntries(int32_t n) { EntryCursor = n; }

    // 1..8; 8 is the system entry.
    int32_t EntryCursor = 1;
    std::unique_ptr<TStSystemManager> SystemManager;
    std::unique_ptr<TStPlayerInfoManager> PlayerInfoManager;
    render::TGraphicSet* ObjectSprites = nullptr;
    // The pull-downs' field pictures.
    std::unique_ptr<platform::gfx::Texture> ComboFrameLeft, ComboFrameRight;
};

} // namespace menu

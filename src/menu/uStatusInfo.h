// The camp menu (TStatusInfo): the scene the field's menu button opens and the owner of every camp-menu screen.
// Its eight entries (1 items, 2 magic, 3 skills, 4 equipment, 5 status, 6 settings, 7 party, 8 system) slide in
// beside the character panels and the play-info window; entries 2 to 6 first ask for a character on the panels;
// controllers 2 to 4 switch their party places between their own pad and the CPU; cancel fades back to the
// field. It also hosts the screens the title and the battle menus open. One instance lives for the whole run.
#pragma once

#include "core/uObject.h"
#include "menu/uStCommon.h"
#include "menu/uStMenuObject.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStControlGuide;
class TStManagementObject;
class TStPlayerInfoManager;
class TStPlayInfoWindow;
class TStTargetInfoManager;
class TStSubTag;
class TStItemManager;
class TStMagicManager;
class TStSkillManager;
class TStEquipManager;
class TStStatusManager;
class TStSettingManager;
class TStPartyManager;
class TStSystemManager;

inline constexpr int32_t MenuEntryCount = 8;
// The entries by number.
inline constexpr int32_t ItemEntry = 1, MagicEntry = 2, SkillEntry = 3, EquipEntry = 4, StatusEntry = 5,
                         SettingEntry = 6, PartyEntry = 7, SystemEntry = 8;
// ChosenEntry of a cancel: back to the field.
inline constexpr int32_t BackToField = -1;

class TStatusInfo : public core::TManagementObject {
public:
    // In its order: the sprite set, the faces, the entries, the pull-downs' pictures, the control guide, then the
    // panels, the play-info window, the target choice, the eight screens and the shared tab label.
    TStatusInfo();
    ~TStatusInfo() override;

    // The root's frame, or the frame of the screen that has the camp menu; the camp menu draws every frame.
    void Step() override;
    void Update() override;
    void Draw() override;
    void Input() override;
    // F12 asks for the return to the title.
    void KeyDown(uint16_t key) override;

    // The field's opening (the field has made the camp menu current and MenuController 1): the root shows, the
    // entries slide in from the right edge one frame after another, the screen fades in.
    void Open();
    // The sprite set "status\object1" from the cache (its frame table and pictures when new), put into the cache's
    // menu slot through which every camp window finds it at draw time. Called again after every clear of the cache.
    void LoadObjectSprites();
    // After LoadObjectSprites: what windows measured from the set is measured again (the guide's icon widths).
    void AttachObjectSprites();
    // Every entry's easing; entry 1 (items) is grey on maps 146 to 149.
    void UpdateEntries();
    // Every entry but `n` with its normal picture, then entry `n` chosen, on top.
    void DrawEntries(int32_t n);
    // Targets: -1 all out to x 700; 0 the root's column at x 512 with EntryCursor's entry out at 480; 1..8 that
    // entry at (480, 440) and the others off the screen at x 640.
    void LayoutEntries(int32_t n);
    // LayoutEntries(n) with the entries on their targets at once.
    void SnapEntries(int32_t n);
    // Controller `slot` (2..4; above 4 counts as 1) takes the menu when MenuController is 1 and its physical
    // button 0 is pressed: MenuController := slot, MenuOwnerMode cleared.
    bool TakeMenu(int32_t slot);
    // Active party places 1..4 driven by their own controller.
    int32_t CountHumanControllers() const;
    // When the fade-out after a choice is through: the chosen screen, or the field after a cancel.
    void EnterChosenScreen();
    // The screen manager of entry 1..8, or null.
    TStManagementObject* ManagerOfEntry(int32_t entry) const;

    // 1..8; kept across openings.
    int32_t EntryCursor = 1;
    rtl::Array1<std::unique_ptr<TStMenuObject>, 1, MenuEntryCount> Entries;
    // Each character's name textures (the character data owns them) and face picture.
    rtl::Array1<Texture*, 1, 12> NamePictures{};
    rtl::Array1<Texture*, 1, 12> NamePictures32{};
    rtl::Array1<std::unique_ptr<Texture>, 1, 12> FacePictures;
    // The set as loaded last (valid until the next clear of the cache); windows use Sprites.
    render::TGraphicSet* ObjectSprites = nullptr;
    // The camp menu's slot: the set as it is now, or none while the cache is cleared.
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);
    // The pull-downs' field pictures.
    std::unique_ptr<Texture> ComboFrameLeft, ComboFrameRight;
    std::unique_ptr<TStControlGuide> Guide;
    std::unique_ptr<TStPlayerInfoManager> PlayerInfoManager;
    std::unique_ptr<TStPlayInfoWindow> PlayInfoWindow;
    std::unique_ptr<TStTargetInfoManager> TargetInfoManager;
    std::unique_ptr<TStItemManager> ItemManager;
    std::unique_ptr<TStMagicManager> MagicManager;
    std::unique_ptr<TStSkillManager> SkillManager;
    std::unique_ptr<TStEquipManager> EquipManager;
    std::unique_ptr<TStStatusManager> StatusManager;
    std::unique_ptr<TStSettingManager> SettingManager;
    std::unique_ptr<TStPartyManager> PartyManager;
    std::unique_ptr<TStSystemManager> SystemManager;
    std::unique_ptr<TStSubTag> SubTag;
    // FadeCounter (frames since Open), Closing (an entry was chosen or the menu is left) and CloseCounter.
    TScreenFade Fade;
    // 1..8, or BackToField.
    int32_t ChosenEntry = 1;
    // Two or more active party places are driven by their own controllers.
    bool MultiPlayer = false;

private:
    void LoadFaces();
    void Decide();
    void Cancel();
    void AllPlacesToCpu();
    void TogglePlace(int32_t place);
    // Closing towards `entry`, the entries sliding to its layout.
    void CloseTowards(int32_t entry);
    friend class TStPlayerInfoManager;
};

// The camp menu while it exists (the root game object's StatusInfo).
extern TStatusInfo* StatusInfo;
// Set by the title's option screen: a cancel by any menu controller in the option list and the setting screen
// then acts as controller 1's. False at start; a take-over by controller 2..4 clears it.
extern bool MenuOwnerMode;

} // namespace menu

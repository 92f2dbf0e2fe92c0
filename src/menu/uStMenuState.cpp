/*
 * Writes the camp menu's state as keys and values into the state writer and changes nothing in the
 * objects it reads. WriteMenuState takes the menu root and the play data from their globals and
 * writes nothing if either is null. It then goes through the entries, the panels, the targets, the
 * screens, the options and the sounds in a fixed order. The helpers for panels and targets rely on
 * that first test of the root.
 */
#include "menu/uStMenuState.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uPartyInfo.h"
#include "menu/uShopInfo.h"
#include "menu/uStList.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "menu/uTraining.h"

#include <string>
#include <vector>

namespace menu {

namespace {
// Pairs an option's key suffix with a pointer to its byte in TOptions, so WriteOptions can write
// the options in one loop and a further option needs only a row in the table.
struct TNamedOption {
    const char* Name;
    uint8_t game::TOptions::*Field;
};
// Every option byte in its file order.
constexpr TNamedOption Options[] = {
    {"frame_skip", &game::TOptions::FrameSkip},
    {"show_silhouettes", &game::TOptions::ShowSilhouettes},
    {"dash_mode", &game::TOptions::DashMode},
    {"name_plate_position", &game::TOptions::NamePlatePosition},
    {"spare_4", &game::TOptions::Spare4},
    {"save_confirm", &game::TOptions::SaveConfirm},
    {"show_control_guide", &game::TOptions::ShowControlGuide},
    {"show_frame_rate", &game::TOptions::ShowFrameRate},
    {"difficulty", &game::TOptions::Difficulty},
    {"escape_guard", &game::TOptions::EscapeGuard},
    {"damage_display", &game::TOptions::DamageDisplay},
    {"music_volume", &game::TOptions::MusicVolume},
    {"sound_volume", &game::TOptions::SoundVolume},
    {"walk_avoidance", &game::TOptions::WalkAvoidance},
    {"magic_double_tap", &game::TOptions::MagicDoubleTap},
    {"skip_load_tab", &game::TOptions::SkipLoadTab},
    {"equip_compare_mode", &game::TOptions::EquipCompareMode},
    {"equip_param_view", &game::TOptions::EquipParamView},
    {"world_map_blur", &game::TOptions::WorldMapBlur},
    {"minimap_size", &game::TOptions::MinimapSize},
    {"magic_auto_target", &game::TOptions::MagicAutoTarget},
};

// The classes from the scene (the camp menu or the shop) down its current children, then along the input focus.
std::string SceneStack(const core::TManagementObject& root) {
    // Names are joined by single spaces, the scene first. The loop adds at most eight more, so a
    // cycle among lower objects that never meets the scene ends too.
    std::string stack = root.ClassName();
    const core::TManagementObject* at = &root;
    // A chain that came back on itself ends there; no more than a few levels exist.
    for (int32_t depth = 0; depth < 8; ++depth) {
        const core::TManagementObject* next = at->ActiveChild;
        // An object whose child is null, itself or the scene is followed through its input focus
        // instead; when that is also null, itself or the scene, the walk stops.
        if (!next || next == at || next == &root) next = at->InputFocus;
        if (!next || next == at || next == &root) break;
        stack += " " + next->ClassName();
        at = next;
    }
    return stack;
}

void WritePanels(const TStatusInfo& root, core::TStateWriter& out) {
    const TStPlayerInfoManager& panels = *root.PlayerInfoManager;
    out.Add("menu.panels.page", panels.Page);
    out.Add("menu.panels.pages", panels.PageCount);
    out.Add("menu.panels.cursor", panels.Cursor);
    // A panel without a character is written as 0, so the position in the list still tells which
    // panel it is.
    std::vector<int32_t> characters;
    for (const auto& panel : panels.Panels)
        characters.push_back(panel->PlayerData ? panel->PlayerData->CharacterNo : 0);
    out.AddList("menu.panels.characters", characters);
    out.Add("menu.panels.target", panels.TargetManager ? panels.TargetManager->ClassName() : "none");
}

void WriteTargets(const TStatusInfo& root, core::TStateWriter& out) {
    const TStTargetInfoManager& targets = *root.TargetInfoManager;
    out.Add("menu.target.count", targets.TargetCount);
    out.Add("menu.target.cursor", targets.Cursor);
    out.Add("menu.target.decided", int32_t(targets.Decided));
    std::vector<int32_t> offered;
    // The offered characters start at index 1; a count of 0 gives an empty list.
    for (int32_t i = 1; i <= targets.TargetCount; ++i)
        offered.push_back(targets.TargetCharacters[i]);
    out.AddList("menu.target.characters", offered);
}

void WriteOptions(const game::TOptions& options, core::TStateWriter& out) {
    // Key and value come from the same row: the byte FrameSkip is written as
    // menu.option.frame_skip.
    for (const TNamedOption& o : Options)
        out.Add(std::string("menu.option.") + o.Name, options.*o.Field);
    for (int32_t k = 1; k <= 4; ++k) {
        const input::TControlSettings& c = options.Controllers[k];
        const std::string key = "menu.control." + std::to_string(k);
        out.Add(key + ".attack_type", c.AttackInputType);
        out.Add(key + ".move_type", c.MoveInputType);
        out.Add(key + ".magic_type", c.MagicInputType);
        out.AddList(key + ".buttons", c.MainButtons);
        out.AddList(key + ".extra_buttons", c.ExtraButtons);
    }
}

void WriteSounds(const audio::TMusicInfo& music, core::TStateWriter& out) {
    if (music.PlayedCount == 0) return;
    std::string text;
    for (int32_t i = 0; i < music.PlayedCount; ++i) {
        const audio::TPlayedSound& s = music.PlayedThisFrame[size_t(i)];
        // The separator is added only once there is text, so sound 5 on channel 2 and then sound 9
        // on channel 0 give "5:2 9:0".
        text += (text.empty() ? "" : " ") + std::to_string(s.Sound) + ":" + std::to_string(s.Channel);
    }
    out.Add("menu.sounds", text);
}
} // namespace

void WriteMenuState(core::TStateWriter& out) {
    const TStatusInfo* root = StatusInfo;
    const game::TPlayInfo* play = game::PlayInfo;
    if (!root || !play) return;
    out.Add("menu.current", int32_t(play->ActiveChild == root));
    // While the shop, the training screen or the party screen is the current scene the stack is that scene's.
    const core::TManagementObject* current = play->ActiveChild;
    // The test for null comes first: a screen that does not exist also yields null and would
    // otherwise count as equal to a missing scene.
    const bool townScreenCurrent = current && (current == play->Shop.get() || current == play->Training.get() ||
                                               current == play->PartyScreen.get());
    out.Add("menu.stack", townScreenCurrent ? SceneStack(*current) : SceneStack(*root));
    out.Add("menu.entry_cursor", root->EntryCursor);
    out.Add("menu.chosen_entry", root->ChosenEntry);
    out.Add("menu.fade", root->Fade.FadeCounter);
    out.Add("menu.closing", int32_t(root->Fade.Closing));
    out.Add("menu.close", root->Fade.CloseCounter);
    for (int32_t i = 1; i <= MenuEntryCount; ++i) {
        const TStMenuObject& entry = *root->Entries[i];
        const core::TPoint at = entry.DrawnPosition();
        const std::string key = "menu.entry." + std::to_string(i);
        out.Add(key + ".at", std::to_string(at.X) + " " + std::to_string(at.Y));
        // The target is cut to its whole part, while the drawn position above is rounded: 11.5
        // gives 11 here and 12 there.
        out.Add(key + ".target", std::to_string(int32_t(entry.TargetPosition.X)) + " " +
                                     std::to_string(int32_t(entry.TargetPosition.Y)));
        out.Add(key + ".enabled", int32_t(entry.Enabled));
    }
    out.Add("menu.controller", game::MenuController);
    out.Add("menu.owner_mode", int32_t(MenuOwnerMode));
    out.Add("menu.multiplayer", int32_t(root->MultiPlayer));
    out.AddList("menu.party.control", play->Party.Control);
    WritePanels(*root, out);
    WriteTargets(*root, out);
    // The cast gives null for a missing child and for one of another class, so the menu.screen
    // keys appear only while a TStManagementObject is the child.
    if (const auto* screen = dynamic_cast<const TStManagementObject*>(root->ActiveChild))
        screen->DumpState("menu.screen", out);
    if (play->Training) play->Training->DumpState("menu.training", out);
    if (play->PartyScreen) play->PartyScreen->DumpState("menu.party_screen", out);
    WriteOptions(play->Options, out);
    if (play->Music) WriteSounds(*play->Music, out);
}

} // namespace menu

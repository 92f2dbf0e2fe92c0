// The demo tree's sprite archives, painted by program: the six number fonts, the window skins, the icons,
// the battle's select frame, the system pictures, one battle character's sheet with its frame table, the first
// enemy's sheet, and the battle's shared sets and the first spell's. Tests build the same archives for their
// fixtures.
#pragma once

#include "core/QDAPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo::sprites {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/system/number.spr, spr/status/status.spr, spr/system/icon.spr, spr/battle/battle.spr,
// spr/system/system.spr, spr/battle/chr/chr1.spr, the first enemy's spr/battle/enemy/chr1.spr, the camp menu's
// faces spr/status/face.spr and its set spr/status/object1.spr with its frame table data/status/object1.dat, the
// battle's shared sets spr/battle/status-object.spr and spr/battle/effect1.spr and the first spell's
// spr/battle/magic/magic1.spr below `outputTree`, and the character's frame table as data/battle/chr/chr1.dat
// unless the tree has that file already (a full action script from the demo sources wins). Raises on a file that
// cannot be written.
// Also the status screen's character pictures spr/status/status-chr.spr.
void BuildDemoSprites(const std::string& outputTree);

// The members of each archive (BMP pictures).
TMembers NumberFontMembers(); // "5-0" .. "16i-12"
// "window_common-n", "window_common_base", "window_list-n", "window_list-nw", "combobox_frame-left" and "-right",
// and the camp menu's pictures (AddCampMenuPictures, AddCampScreenPictures, AddSystemScreenPictures,
// AddCommandScreenPictures, AddOptionScreenPictures)
TMembers WindowPieceMembers();
TMembers IconMembers(); // "item-1" .. "item-29", "magic-1" .. "magic-9"
// "window_select_frame", "window_select_base", "window_name_frame", "window_name_frame-left" and "-right",
// "window_name_base", "window_character-select_frame", "window_character-select_base", and the pictures of
// AddBattleWindowPictures and AddBattleMenuPictures
TMembers BattleMembers();
// The battle's status panel, help line, result rows and treasure window pictures ("status-frame", "status-base",
// "window_info_*", "window_exp-info_*", "window_treasure_*").
void AddBattleWindowPictures(TMembers& members);
// The battle menus' pictures: "window_command-select_frame" and "_base", "window_command-select-party_frame" and
// "_base", "window_command-select2_frame" and "_base", "window_status_frame" and "_base".
void AddBattleMenuPictures(TMembers& members);
TMembers SystemMembers();    // "title-item1", "title-back", "fade1"
TMembers CharacterMembers(); // "0" .. "18", each the frame's picture with its one-column margin
// The first demo enemy's frames "0" .. "11" and its shadow "12", with the margin; its frame table is in its script
// demo/data/battle/enemy/chr1.dat.
TMembers EnemyMembers();
// The camp menu's frames by number (gauges 1, 2, 4; guide icons 15..18; learned mark 22; scroll bar 27..29;
// equip comparison arrows 30..32; heading arrows 35, 36; ranges 50..56, unused marker 59, attributes 60..62, letters
// and glyphs 70..89; strip arrows 90, 91; controller icons 92..95; slider 100, 101),
// each with its one-column margin.
TMembers MenuObjectMembers();
// The frames of the battle scripts "battle\status-object" (no margin), "battle\effect1" and
// "battle\magic\magic1" (with the margin), each member named by its frame number; their frame tables are in
// the scripts of demo/data/battle.
TMembers StatusObjectMembers();
TMembers EffectMembers();
TMembers RecoveryMembers();
// The battle stages the demo has ("battle\stage\stage<n>.spr", written by BuildDemoSprites), each the one
// picture "bg": 1, 2, 18 and 22 grounds, 36 the layered stage's own picture, 37 and 38 its tiles.
std::vector<int32_t> DemoStageNumbers();
TMembers StageMembers(int32_t stage);

// The camp menu's faces of "status\face.spr": "1" .. "12", one per character, 128 x 128 on black (the colour key).
TMembers StatusFaceMembers();
// "battle\battleface.spr": the members' faces in battle, 32 x 32, by character number ("1").
TMembers BattleFaceMembers();
// The camp menu's pictures of "status\status.spr": the entries "1-0" .. "8-1" (normal and chosen), the character
// panel "window_player", the play-info window "info", the target panel "window_target" and the character strip
// "window_ministatus".
void AddCampMenuPictures(TMembers& members);
// The pictures of the equip, status and party screens in "status\status.spr" ("window_equip-parameter" and "2",
// "status-back", "window_base", "window_name_base", the six "window_status-*", "window_party-member", "-slot",
// "-slot-cursor" and "-slot-cursor2"), and the status screen's character pictures "chr1" .. "chr12" of
// "status\status-chr.spr" (640 x 480 on black, the colour key).
void AddCampScreenPictures(TMembers& members);
TMembers StatusCharacterMembers();
// The party screen's grounds of "status\status.spr": "window_party-divide2" and "window_party-divide3".
void AddTownScreenPictures(TMembers& members);
// The system screen's pictures of "status\status.spr": "window_system-save" and "-load", "-file-slot",
// "-file-slot-empty", "-file-slot-face" and the tabs "window_system-tab-base1" .. "3".
void AddSystemScreenPictures(TMembers& members);
// The option list's background "window_system-config", the key assignment's "window_system-keyconfigb" and the
// setting screen's pages "window_setting-control" and "window_setting-algorithm".
void AddOptionScreenPictures(TMembers& members);

// The frame tables of the character and of the camp menu's set (frame lines, then "*"), Shift-JIS with CRLF
// line ends.
std::string CharacterFrameTable();
std::string MenuObjectFrameTable();
// One frame line "index|x y w h ax ay" with its line end.
std::string FrameTableLine(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ax, int32_t ay);

} // namespace mkdemo::sprites

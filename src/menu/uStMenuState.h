// The camp menu's section of the state dump ("menu"): nothing while no camp menu exists.
//   menu.current (1 while the camp menu is the current scene), menu.stack (class names from the camp menu, or the
//   shop, the training screen or the party screen while it is the current scene, down its current children to the
//   window with the input focus), menu.entry_cursor, menu.chosen_entry, menu.fade, menu.closing, menu.close (the root's
//   counters), menu.entry.N.at (entry N's drawn position "x y"), menu.entry.N.target (where it slides to, "x y"),
//   menu.entry.N.enabled, menu.controller (MenuController), menu.owner_mode, menu.multiplayer, menu.party.control (the
//   four places' controls); menu.panels.page, .pages, .cursor, .characters (the character of each of the twelve panels,
//   0 for none), menu.panels.target (the class of the screen that gets the chosen character, or none);
//   menu.target.count, .cursor, .decided, .characters (the characters offered); menu.screen.* (the keys of the screen
//   that has the camp menu, its DumpState); menu.training.* and menu.party_screen.* while those screens exist (their
//   DumpState); menu.option.<name> for every option byte, menu.control.N.attack_type, .move_type, .magic_type, .buttons
//   (the physical buttons of logical buttons 0..5) and .extra_buttons (those of 12..15) for controllers 1..4;
//   menu.sounds ("sound:channel" for each sound started in the frame, in order; absent when none).
#pragma once

#include "core/uStateDump.h"

namespace menu {

void WriteMenuState(core::TStateWriter& out);

} // namespace menu

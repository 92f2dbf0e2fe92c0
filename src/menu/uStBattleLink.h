// The battle's side of the camp screens that its settings menu opens in battle mode (mode 2). The battle scene
// fills these while it runs and empties them when it ends; a screen's ReturnToBattle calls what its changes need,
// then FocusCommandWindow. Empty functions are skipped, so the screens also run without a battle.
#pragma once

#include <functional>

namespace menu {

struct TBattleScreenLink {
    // For every character with a battle member: the member rebuilds its usable and blocked spells
    // (UsableMagicSet) and its spell list (LoadMagicList) from the character data.
    std::function<void()> RebuildMagicLists;
    // For every character with a battle member: its skill actions follow the character's skill slots and use
    // flags (UpdateSkillSet).
    std::function<void()> UpdateSkillSets;
    // Every member takes the control settings of its controller again (ApplyControlSettings).
    std::function<void()> ApplyControlSettings;
    // Every member's command list is loaded again (ReloadPlayerCommands).
    std::function<void()> ReloadPlayerCommands;
    // The battle's Focus := its CommandWindow and SubMenuOpen := 0: the battle runs again from the command
    // window's settings menu.
    std::function<void()> FocusCommandWindow;
};

extern TBattleScreenLink BattleScreenLink;

} // namespace menu

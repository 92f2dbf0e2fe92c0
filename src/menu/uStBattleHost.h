// What the camp screens opened from a battle's menus (mode 2) ask of the battle when they give it back. The battle
// sets BattleScreenHost while it runs and clears it when it ends; without one a screen in battle mode leaves
// nothing to return to and stays open.
#pragma once

namespace menu {

class TBattleScreenHost {
public:
    virtual ~TBattleScreenHost() = default;
    // The battle's focus object := its command window and its sub-menu flag cleared: the battle resumes.
    virtual void ResumeCommandWindow() = 0;
    // Every member takes the settings of its controller again (TBattleInfo.ApplyControlSettings).
    virtual void ApplyControlSettings() = 0;
    // Every member's command list is loaded again (TBattleInfo.ReloadPlayerCommands).
    virtual void ReloadPlayerCommands() = 0;
};

// The running battle, or null.
extern TBattleScreenHost* BattleScreenHost;

} // namespace menu

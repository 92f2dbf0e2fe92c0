#include "battle/uBattleEvent.h"

#include "battle/uBattleEventScript.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "game/uFieldWindow.h"

namespace battle {

TBattleEventInfo::TBattleEventInfo() : Script(std::make_unique<TBEventSourceManager>()) {
    for (int32_t i = 1; i <= BattleFlagCount; ++i)
        BattleFlagRefs[i] = &Flags[i];
}

TBattleEventInfo::~TBattleEventInfo() {
    // The windows are the map's and outlive the battle: one that ends during an event leaves them closed.
    if (CurrentEvent != 0) CloseMessages();
    ReleaseWindows();
    for (int32_t i = 1; i <= BattleFlagCount; ++i)
        if (BattleFlagRefs[i] == &Flags[i]) BattleFlagRefs[i] = nullptr;
}

void TBattleEventInfo::ReleaseWindows() {
    if (!BattleInfo) return;
    for (game::TMessageWindow* w : BattleInfo->MessageWindows)
        if (w && w->BattleOwner) {
            w->BattleOwner = nullptr;
            if (BattleInfo->ActiveMessage == w) BattleInfo->ActiveMessage = nullptr;
        }
}

void TBattleEventInfo::Step() {
    if (Monitor >= 1 && Monitor <= MonitorCount) Update();
}

void TBattleEventInfo::Update() {
    if (Monitor >= 1 && Monitor <= MonitorCount)
        if (const TBattleMonitor monitor = BattleMonitors[Monitor]) {
            const int32_t n = monitor();
            if (n != CurrentEvent) {
                // A message of the event left behind may still hold a window; it is ended before its command goes.
                if (CurrentEvent != 0) CloseMessages();
                StartEvent(n);
            }
        }
    // A number below 0 is no event either: the commands of the event it replaced are not run on.
    if (CurrentEvent <= 0) {
        Running = 0;
        return;
    }
    Running = 1;
    if (Script->Run()) CloseMessages();
}

void TBattleEventInfo::StartEvent(int32_t number) {
    CurrentEvent = number;
    if (number <= 0) return;
    LoadEventScript(core::DataDir + "battle\\event\\bevent" + std::to_string(number));
    Script->Reset();
}

void TBattleEventInfo::LoadEventScript(const std::string& path) {
    // No window may keep a message of the commands freed here.
    ReleaseWindows();
    Script->Commands.clear();
    // A missing event file is an empty event: it is finished in the frame it starts.
    if (!core::TextFileExists(path)) return;
    if (const std::unique_ptr<core::TDataTextFile> lines = core::LoadTextFile(path))
        ReadBattleEventFile(*Script, *lines);
}

void TBattleEventInfo::CloseMessages() {
    CurrentEvent = 0;
    if (!BattleInfo) return;
    BattleInfo->ActiveMessage = nullptr;
    for (game::TMessageWindow* w : BattleInfo->MessageWindows) {
        if (!w) continue;
        w->Shown = false;
        if (w->BattleOwner) w->BattleOwner->Done = true;
        w->BattleOwner = nullptr;
    }
}

} // namespace battle

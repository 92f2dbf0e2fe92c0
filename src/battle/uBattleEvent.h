// The battle's event info: the monitor of the battle type, the battle event it asks for with its commands, and the
// 32 battle flags through which monitors and event scripts talk to each other. Battle types without a monitor run
// no events.
#pragma once

#include "battle/uBattleEventMonitor.h"
#include "core/uObject.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class TDataTextFile;
}

namespace battle {

class TBEventSourceManager;

class TBattleEventInfo : public core::TManagementObject {
public:
    // Monitor 0, no event, every flag clear; BattleFlagRefs point at these flags.
    TBattleEventInfo();
    ~TBattleEventInfo() override;

    // Update when Monitor is 1..26, else nothing.
    void Step() override;
    // The monitor's frame: a number other than the current event's replaces it at once (0 stops it); then the
    // current event runs, and a finished one closes its messages, so that a monitor still asking for it starts it
    // again from its first line.
    void Update() override;
    void Draw() override {}
    void Input() override {}

    // Event `number` becomes current; above 0 its file "battle\event\bevent<number>" is loaded afresh.
    void StartEvent(int32_t number);
    // Script's commands become those of the battle event file `path` (none when there is no such file).
    void LoadEventScript(const std::string& path);
    // The current event ends: no message takes the input, both message windows are hidden and the messages bound
    // to them are done.
    void CloseMessages();
    void PlaceMirrorEnemy(int32_t slot, bool show, int32_t spot) { battle::PlaceMirrorEnemy(slot, show, spot); }

    int32_t Monitor = 0;
    // Set while an event is current: the battle's focus gets no input then.
    uint8_t Running = 0;
    std::unique_ptr<TBEventSourceManager> Script;
    int32_t CurrentEvent = 0;
    rtl::Array1<uint8_t, 1, BattleFlagCount> Flags{};

private:
    // The message windows drop the battle messages bound to them.
    void ReleaseWindows();
};

// Reads the commands of a battle event file into `script` (its old commands are freed). "/" ends the file, "#"
// lines are comments and the file's last line is never read; a choice (code 4) or a condition (code 8) opens a
// block whose branches the marks 401..404 and 801, 802 choose and 499, 899 close. Codes that make no command are
// passed over; a code that is not a number raises EConvertError.
void ReadBattleEventFile(TBEventSourceManager& script, const core::TDataTextFile& lines);

} // namespace battle

// A member's command list: the two built-in dashes, then the lines of its command file
// "battle\chr\cmd<N>", each "command|frame window|ground action air action".
#include "battle/uBPlayer.h"

#include "core/uDataTextFile.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {

std::unique_ptr<input::TCommandData> MakeCommand(std::string_view text, int32_t window, int32_t ground, int32_t air,
                                                 bool fromFile) {
    auto command = std::make_unique<input::TCommandData>();
    command->Parse(text);
    command->Window = window;
    command->GroundAction = ground;
    command->AirAction = air;
    command->FromFile = fromFile;
    return command;
}

} // namespace

// These take indices 0 and 1, and MatchCommands prefers the lower index, so a dash wins over a
// command of the file recognised at the same time. Being marked as not from the file, they work in
// every attack input type.
void AddBuiltInCommands(std::vector<std::unique_ptr<input::TCommandData>>& commands) {
    // Dash and air dash, back dash and air back dash.
    commands.push_back(MakeCommand("5*6*5*6", 15, 20, 23, false));
    commands.push_back(MakeCommand("5*4*5*4", 15, 21, 24, false));
}

void ReadCommandLines(const core::TDataTextFile& lines, std::vector<std::unique_ptr<input::TCommandData>>& commands) {
    for (int32_t n = 0; n < lines.Count(); ++n) {
        const std::string& line = lines[n];
        if (core::IsCommentLine(line)) continue;
        if (!line.empty() && line[0] == '*') break;
        const std::vector<std::string> fields = core::SplitString(line, "|");
        // Fields after the third are ignored. A throw leaves the commands of the earlier lines in
        // the list.
        if (fields.size() < 3)
            throw rtl::EDataError("command file: line " + std::to_string(n + 1) +
                                  " needs a command, a frame window and its actions");
        // With "20 23" as the third field, the member does action 20 on the ground and 23 in the
        // air; further numbers are ignored.
        const std::vector<int32_t> actions = core::SplitToInts(fields[2], " ");
        if (actions.size() < 2)
            throw rtl::EDataError("command file: line " + std::to_string(n + 1) +
                                  " needs a ground action and an air action");
        commands.push_back(MakeCommand(fields[0], rtl::StrToInt(fields[1]), actions[0], actions[1], true));
    }
}

// Clearing first keeps a second load from doubling the list. The built-in pair goes in before the
// file is opened, so a bad line that raises still leaves both dashes usable.
void TBPlayerObject::LoadCommands(const std::string& path) {
    Commands.clear();
    AddBuiltInCommands(Commands);
    if (std::unique_ptr<core::TDataTextFile> lines = core::LoadTextFile(path)) ReadCommandLines(*lines, Commands);
}

} // namespace battle

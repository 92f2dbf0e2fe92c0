// The fixture of the event tests: the demo town without its own events, the player at the new game's start, an
// event file of the test's lines read into it, scripts made of the test's own commands, and those commands.
#pragma once

#include "field/uEventScript.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "platform/input/InputDevices.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fieldtest {

// Waits `Frames` runs, then is done (and starts over).
class TWaitCommand : public field::TEventScriptObject {
public:
    explicit TWaitCommand(int32_t frames) : Frames(frames) {}
    bool Execute(field::TEventSourceManager&) override {
        if (++Runs < Frames) return false;
        Runs = 0;
        return true;
    }
    int32_t Frames, Runs = 0;
};

// Notes its name in the log and is done.
class TLogCommand : public field::TEventScriptObject {
public:
    TLogCommand(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
    bool Execute(field::TEventSourceManager&) override {
        Log.push_back(Name);
        return true;
    }
    std::vector<std::string>& Log;
    std::string Name;
};

// Ends the script, as the command that ends one does.
class TAbortCommand : public field::TEventScriptObject {
public:
    bool Execute(field::TEventSourceManager&) override {
        field::CurrentMap->ScriptAbort = true;
        return true;
    }
};

// Runs a script of its own as a branch does.
class TBranchCommand : public field::TEventScriptObject {
public:
    bool Execute(field::TEventSourceManager& script) override { return Branch.Run(script.Event); }
    field::TEventSourceManager Branch;
};

using TCommands = std::vector<std::unique_ptr<field::TEventScriptObject>>;

class EventMap : public kvtest::THeadlessGame {
protected:
    void SetUp() override;
    field::TMapInfo& Map() const { return *game::PlayInfo->Map; }
    field::TCharaObject& Player() const { return *Map().Player; }
    // Reads the lines of an event file into the map.
    void Read(const std::vector<std::string>& lines);
    // An event file of the events' lines, with no scripts.
    void ReadEvents(const std::vector<std::string>& lines);
    // Script n made of `commands`.
    field::TEventSourceManager& Script(int32_t n, TCommands commands);
    template <typename... T> static TCommands Commands(std::unique_ptr<T>... c) {
        TCommands list;
        (list.push_back(std::move(c)), ...);
        return list;
    }
    void Pass() { Map().UpdateEvents(); }
    // The map's frame of walk orders and actors, without input and the event pass.
    void Move(int32_t frames = 1);

    // The controllers, all let go unless a test holds a button.
    platform::input::TFixedInputBackend Pad;
};

} // namespace fieldtest

#include "field/uEventFile.h"

#include "core/uEventScriptText.h"
#include "field/uEventCommands.h"
#include "field/uMapInfo.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

namespace {

using core::TScriptLine;

// Walks the lines; Next() is the read after which the end is tested, Must() the read that needs a line.
class TLineWalk {
public:
    explicit TLineWalk(const core::TDataTextFile& lines) : Lines(lines) {}
    bool Start() { return Lines.Count() > 0; }
    const std::string& Line() const { return Lines[Index]; }
    TScriptLine Kind() const { return core::ScriptLineKind(Line()); }
    bool Next() { return ++Index < Lines.Count() - 1; }
    bool Must() { return ++Index < Lines.Count(); }
    // Passes over comment lines; false at the end.
    bool SkipComments() {
        while (Kind() == TScriptLine::Comment)
            if (!Next()) return false;
        return true;
    }

private:
    const core::TDataTextFile& Lines;
    int32_t Index = 0;
};

constexpr int32_t MaxNumber = 256;

bool InNumberRange(int32_t n) {
    return n >= 1 && n <= MaxNumber;
}

void ReadPage(TEventObject& event, TEventPage& page, const std::string& text) {
    const TCommandLine line(core::ScriptFields(text));
    for (const std::string& c : core::ScriptList(line.Field(0))) {
        TEventCondition condition;
        TCommandLine(std::vector<std::string>{"", c})
            .Numbers(1, {&condition.Kind, &condition.Index, &condition.Value, &condition.Compare});
        if (page.ConditionCount < TEventPage::MaxConditions) page.Conditions[++page.ConditionCount] = condition;
    }
    int32_t direction = 0, keepMoving = 0, facing = 0, facingMode = 0, noSilhouette = 0;
    line.Numbers(1, {&page.Trigger, &page.Graphic, &page.Script, &direction, &page.StartAction});
    line.Numbers(2, {&page.MoveKind, &page.WalkPause, &keepMoving, &facing, &facingMode, &page.Speed, &noSilhouette});
    page.DirectionCondition = uint8_t(direction);
    page.KeepMoving = uint8_t(keepMoving);
    page.Facing = uint8_t(facing);
    page.FacingMode = uint8_t(facingMode);
    page.NoSilhouette = noSilhouette == 1;
    line.Numbers(3, {&page.WalkRect[0], &page.WalkRect[1], &page.WalkRect[2], &page.WalkRect[3]});
    for (const std::string& r : core::ScriptList(line.Field(4))) {
        int32_t kind = 0, a = 0, b = 0;
        TCommandLine(std::vector<std::string>{"", r}).Numbers(1, {&kind, &a, &b});
        // Only a map point is a route entry of its own; any other kind leaves an empty one.
        page.Route.push_back(kind == 2 ? std::make_unique<TWalkDest>(&event, a, b) : nullptr);
    }
    if (page.Graphic >= 500 && page.Graphic <= 599) event.ObjectEvent = true;
}

// Frees the event listed under `index` and takes it out of the actors.
void RemoveEvent(TMapInfo& map, int32_t index) {
    TEventObject* old = map.Events[index];
    map.Events[index] = nullptr;
    auto& actors = map.Actors;
    std::erase_if(actors, [&](const std::unique_ptr<TCharaObject>& a) { return a.get() == old; });
    for (size_t i = 0; i < actors.size(); ++i)
        actors[i]->ActorIndex = int32_t(i);
}

// The event block from its event line; false at the end of the file.
bool ReadEvent(TMapInfo& map, TLineWalk& walk) {
    const TCommandLine line(core::ScriptFields(walk.Line()));
    const int32_t index = rtl::StrToInt(line.Field(0));
    int32_t x = 0, y = 0, w = 0, h = 0, layer = 0;
    line.Numbers(1, {&x, &y, &w, &h, &layer});
    std::unique_ptr<TEventObject> passedOver;
    TEventObject* event = nullptr;
    if (InNumberRange(index)) {
        if (map.Events[index]) RemoveEvent(map, index);
        event = &map.AddActor<TEventObject>();
        map.Events[index] = event;
    } else {
        passedOver = std::make_unique<TEventObject>();
        event = passedOver.get();
    }
    event->Index = index;
    event->Position.X = float(x);
    event->Position.Y = float(y);
    event->TriggerWidth = w;
    event->TriggerHeight = h;
    event->Layer = uint8_t(layer);
    if (!walk.Must()) return false;
    int32_t pages = 0;
    while (walk.Kind() != TScriptLine::BlockEnd) {
        auto page = std::make_unique<TEventPage>();
        ReadPage(*event, *page, walk.Line());
        if (pages < TEventObject::MaxPages) event->Pages[++pages] = std::move(page);
        if (!walk.Next()) {
            event->PageCount = pages;
            return false;
        }
    }
    event->PageCount = pages;
    return walk.Next();
}

void ReadCommand(TLineWalk& walk, core::TScriptNesting<TEventSourceManager>& nesting) {
    const TCommandLine line(core::ScriptFields(walk.Line()));
    const int32_t code = rtl::StrToInt(line.Field(0));
    if (nesting.Mark(code)) return;
    std::unique_ptr<TEventCommand> command = MakeEventCommand(code);
    if (!command) return;
    command->Read(line);
    TEventCommand* added = command.get();
    nesting.Target().Commands.push_back(std::move(command));
    if (auto* select = dynamic_cast<TevtSelect*>(added)) {
        auto& b = select->Branches;
        nesting.OpenChoice({&b[1], &b[2], &b[3], &b[4]});
    } else if (auto* alter = dynamic_cast<TevtAlter*>(added)) {
        nesting.OpenCondition(alter->Holds, alter->Fails);
    }
}

// The script block from its header; false at the end of the file.
bool ReadScript(TMapInfo& map, TLineWalk& walk) {
    const TCommandLine header(core::ScriptFields(walk.Line()));
    const int32_t number = rtl::StrToInt(header.Field(0));
    auto script = std::make_unique<TEventSourceManager>();
    core::TScriptNesting<TEventSourceManager> nesting(*script);
    // Kept only under a number in range; a later script of the same number replaces it.
    if (InNumberRange(number)) map.Scripts[number] = std::move(script);
    if (!walk.Must()) return false;
    while (walk.Kind() != TScriptLine::BlockEnd) {
        ReadCommand(walk, nesting);
        if (!walk.Next()) return false;
    }
    return walk.Must();
}

} // namespace

void ReadEventFile(TMapInfo& map, const core::TDataTextFile& lines) {
    TLineWalk walk(lines);
    if (!walk.Start()) return;
    // The blocks of a section up to its "*", comments passed over; false at the end of the file.
    const auto section = [&](bool (*block)(TMapInfo&, TLineWalk&)) {
        while (walk.Kind() != TScriptLine::SectionEnd) {
            if (walk.Kind() == TScriptLine::Comment) {
                if (!walk.SkipComments()) return false;
                continue;
            }
            if (!block(map, walk)) return false;
        }
        return true;
    };
    if (section(ReadEvent) && walk.Must()) section(ReadScript);
}

} // namespace field

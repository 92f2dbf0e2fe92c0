// Map events: field actors placed by the map's event file, each with up to eight pages. The page in force (the
// highest one whose conditions on switches, items, money and variables hold) decides how the event looks, how it
// moves (standing, a route in a loop, a random walk with a pause), how it is triggered and which script the
// trigger starts. A map with rules of its own has a monitor that the event pass asks once per frame.
#pragma once

#include "field/uAct.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace game {
class TPlayInfo;
}

namespace field {

// n = value, n <= value, n >= value for compare 0, 1, 2; nothing for any other compare, which each user of the
// comparison settles by its own rule.
std::optional<bool> CompareCount(int32_t n, int32_t value, int32_t compare);
// The item's count in the item box (0 when absent) and the pieces worn by the joined characters.
int32_t ItemCountWithWorn(const game::TPlayInfo& play, int32_t item);

// Kind 1 switch (Index, Value 0 off / 1 on), 2 item count (Index item, Value count, Compare), 3 money (the
// amount in Index, the comparison in Value), 4 variable (Index, Value, Compare). Kinds and values outside these
// hold.
struct TEventCondition {
    int32_t Kind = 0, Index = 0, Value = 0, Compare = 0;
    bool Holds(const game::TPlayInfo& play) const;
};

class TEventPage : public rtl::TObject {
public:
    static constexpr int32_t MaxConditions = 4;
    rtl::Array1<TEventCondition, 1, MaxConditions> Conditions{};
    int32_t ConditionCount = 0; // 0 always holds
    // 0 action key, 1 touch, 2 the player inside the trigger rectangle, 3 automatic.
    int32_t Trigger = 0;
    // 0 or less invisible and without a collision shape.
    int32_t Graphic = 0;
    int32_t Script = 0; // 0 starts nothing
    int32_t StartAction = 0;
    uint8_t DirectionCondition = 0; // 0 or 5 any facing
    // 0 stands, 1 walks Route in a loop, 2 walks at random inside WalkRect; any other value stands.
    int32_t MoveKind = 0;
    int32_t WalkPause = 0;
    uint8_t KeepMoving = 0;
    uint8_t Facing = 2;
    // 0 turns freely, 1 turns back to Facing while it stands and no event runs, 2 always faces Facing.
    uint8_t FacingMode = 0;
    int32_t Speed = 40; // tenths of a pixel per frame
    bool NoSilhouette = false;
    int32_t WalkRect[4] = {}; // x1 y1 x2 y2
    // The route's walk orders (an empty entry for a kind other than a map point); a random walk keeps its current
    // destination here.
    std::vector<std::unique_ptr<TWalkDataObject>> Route;
    int32_t RoutePosition = 0;

    bool Holds(const game::TPlayInfo& play) const;
};

class TEventObject : public TCharaObject {
public:
    static constexpr int32_t MaxPages = 8;
    TEventObject();
    ~TEventObject() override;

    void Update() override;
    void Put() override;
    void SetAction(uint32_t action, int32_t step) override;
    void PutSilhouette() override;
    bool ProcessWalkQueue() override;

    // Applies the highest page whose conditions hold, or none.
    void SelectPage();
    // Applies page n; 0 hides the event. Nothing when n is already in force.
    void SetPage(int32_t n);
    // The page in force, null when none.
    TEventPage* Page() const;

    int32_t Index = 0; // 1..256, its slot in the map's Events
    // The trigger rectangle's size; its top-left corner is the position.
    int32_t TriggerWidth = 0, TriggerHeight = 0;
    rtl::Array1<std::unique_ptr<TEventPage>, 1, MaxPages> Pages;
    int32_t PageCount = 0;
    // The page in force; -1 until the first choice, 0 none.
    int32_t ActivePage = -1;
    // Walk orders of the event's script run instead of the page's movement.
    bool ScriptedWalk = false;
    int32_t PauseLeft = 0;
    // A page's graphic lies in 500..599: action 1 plays once when triggered and hides the event at its end.
    bool ObjectEvent = false;

private:
    void RandomWalk(TEventPage& page);
};

// Asked at the end of every event pass on a map with rules of its own.
class TEventMonitor : public rtl::TObject {
public:
    virtual void Check() = 0;
};

// Map 122: a floor of 13 x 8 cells to be crossed visiting every cell once, starting on cell (18, 56); variable
// 10 counts the cells visited, and the visited cells show chip 101.
class TEventMonitor_ForgottenSite1 : public TEventMonitor {
public:
    TEventMonitor_ForgottenSite1();
    void Check() override;
    void Reset();

    int32_t LastCellX = 0, LastCellY = 0;
    rtl::Array1<rtl::Array1<uint8_t, 1, 8>, 1, 13> Visited{};
    bool Failed = false;
};

// Map 128: while switch 178 is on, the player must keep running inside the area and off chip 100; a stop of 4
// frames, walking, leaving or such a chip turns the switch off.
class TEventMonitor_ForgottenSiteB2W : public TEventMonitor {
public:
    TEventMonitor_ForgottenSiteB2W();
    void Check() override;
};

// The monitor of map `mapId`, or none.
std::unique_ptr<TEventMonitor> MakeEventMonitor(int32_t mapId);

} // namespace field

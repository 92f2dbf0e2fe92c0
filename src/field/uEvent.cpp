/*
 * Runs the events of a map: which page of an event applies, how its actor looks and moves under
 * that page, and the special rules of two maps. SelectPage tests page conditions against the play
 * state, and SetPage copies the chosen page's settings into the actor. ProcessWalkQueue then moves
 * it by a scripted walk, the page's route or random wandering, in that order of precedence. The
 * monitors at the end watch the player's cell on each Check and report through switches, variables
 * and map tiles.
 */
#include "field/uEvent.h"

#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"

namespace field {

// An unknown comparison gives no value, which the conditions below turn into true.
std::optional<bool> CompareCount(int32_t n, int32_t value, int32_t compare) {
    switch (compare) {
    case 0:
        return n == value;
    case 1:
        return n <= value;
    case 2:
        return n >= value;
    default:
        return std::nullopt;
    }
}

// A slot below 1 means the box has none of the item. Two in the box and one worn count as 3.
int32_t ItemCountWithWorn(const game::TPlayInfo& play, int32_t item) {
    const int32_t slot = play.ItemBox.FindSlot(item);
    const int32_t inBox = slot >= 1 ? play.ItemBox.Slots[slot].Count : 0;
    return inBox + play.CountEquippedInParty(item);
}

// A condition that can't be evaluated, through an unknown kind or an index out of range, counts as
// met and so never blocks a page.
bool TEventCondition::Holds(const game::TPlayInfo& play) const {
    switch (Kind) {
    case 1:
        if (Index < 0 || Index > 1024) return true;
        if (Value == 0) return play.Switches[Index] == 0;
        if (Value == 1) return play.Switches[Index] != 0;
        return true;
    case 2:
        return CompareCount(ItemCountWithWorn(play, Index), Value, Compare).value_or(true);
    case 3: // the amount stands in Index, the comparison in Value
        // Index 500 with Value 2 holds from 500 money upwards.
        return CompareCount(play.Money, Index, Value).value_or(true);
    case 4:
        if (!play.Variables.InRange(Index)) return true;
        return CompareCount(play.Variables[Index], Value, Compare).value_or(true);
    default:
        return true;
    }
}

bool TEventPage::Holds(const game::TPlayInfo& play) const {
    for (int32_t c = 1; c <= ConditionCount && c <= MaxConditions; ++c)
        if (!Conditions[c].Holds(play)) return false;
    return true;
}

// ---- the event's actor ----

TEventObject::TEventObject() {
    PassThrough = 0;
}

TEventObject::~TEventObject() = default;

TEventPage* TEventObject::Page() const {
    return ActivePage >= 1 && ActivePage <= MaxPages ? Pages[ActivePage].get() : nullptr;
}

// Searches from the highest page down, so later pages take precedence: if 1 and 2 hold but 3 does
// not, page 2 is chosen. A missing page ends the search with no page. Without a play state only
// pages free of conditions can be found.
void TEventObject::SelectPage() {
    int32_t found = 0;
    const game::TPlayInfo* play = game::PlayInfo;
    for (int32_t k = std::min(PageCount, MaxPages); k >= 1; --k) {
        const TEventPage* p = Pages[k].get();
        if (!p) break;
        if (p->ConditionCount == 0 || (play && p->Holds(*play))) {
            found = k;
            break;
        }
    }
    SetPage(found);
}

void TEventObject::SetPage(int32_t n) {
    // Choosing the same page again must not restart its action or reset the facing and velocity.
    if (n == ActivePage) return;
    ActivePage = n;
    TEventPage* p = Page();
    if (!p) {
        Visible = false;
        return;
    }
    if (p->Graphic <= 0) {
        Shape = ShapeNone;
        Visible = false;
        return;
    }
    Visible = true;
    NoSilhouette = p->NoSilhouette;
    SetGraphic(p->Graphic);
    // The page gives the speed in tenths: 25 becomes 2.5.
    Speed = float(p->Speed) / 10.0f;
    const uint8_t f = p->Facing;
    Direction = f >= 1 && f <= 9 && f != 5 ? f : 2;
    if (p->StartAction > 0) {
        KeepAction = true;
        FixedAction = true;
        SetAction(uint32_t(p->StartAction), 0);
    } else {
        FixedAction = false;
    }
    Velocity = core::TVec3{};
    Acceleration = core::TVec3{};
}

void TEventObject::Update() {
    const TEventPage* p = Page();
    if (Graphic == 0 || !p) return;
    FixedFacing = p->FacingMode == 2;
    TCharaObject::Update();
    if (KeepAction) return;
    const bool noEventRuns = !CurrentMap || CurrentMap->RunningEvent == 0;
    // Runs after the base update so that the page's facing has the last word. In mode 1 an actor
    // turned during an event keeps that facing until no event runs and it stands still; mode 2
    // restores it every time.
    if ((p->FacingMode == 1 && !Moved && noEventRuns) || p->FacingMode == 2) Direction = p->Facing;
}

void TEventObject::Put() {
    if (Graphic != 0) TCharaObject::Put();
}

void TEventObject::PutSilhouette() {
    if (!ObjectEvent) TCharaObject::PutSilhouette();
}

void TEventObject::SetAction(uint32_t action, int32_t step) {
    TCharaObject::SetAction(action, step);
    // An object plays its action 1 once and is gone.
    if (ActionEnded != 0 && ObjectEvent && Action == 1) Visible = false;
}

bool TEventObject::ProcessWalkQueue() {
    if (ActivePage == 0) return true;
    if (ScriptedWalk) {
        if (!WalkQueue.empty() && WalkQueue.front()->Step()) WalkQueue.erase(WalkQueue.begin());
        // The page's route starts again from its first entry once the scripted walk is over.
        if (WalkQueue.empty()) {
            ScriptedWalk = false;
            if (TEventPage* p = Page()) p->RoutePosition = 0;
        }
        return true;
    }
    TEventPage* p = Page();
    if (!p) return true;
    // The actor stands still while its own event runs, unless the page keeps it moving.
    if (!p->KeepMoving && CurrentMap && CurrentMap->RunningEvent == Index && Index != 0) {
        Velocity.X = Velocity.Y = 0;
        return true;
    }
    if (p->MoveKind == 1) {
        if (p->Route.empty()) return true;
        if (p->RoutePosition < 0 || p->RoutePosition >= int32_t(p->Route.size())) p->RoutePosition = 0;
        TWalkDataObject* entry = p->Route[size_t(p->RoutePosition)].get();
        // An entry that is no map point is walked at once.
        if (!entry || entry->Step()) p->RoutePosition = (p->RoutePosition + 1) % int32_t(p->Route.size());
    } else if (p->MoveKind == 2) {
        RandomWalk(*p);
    }
    return true;
}

// The page's route serves as a store for one destination at a time. While it is empty the pause
// counts down by one per call, and then a new point is drawn and walked towards in the same call.
void TEventObject::RandomWalk(TEventPage& p) {
    if (p.Route.empty()) {
        if (PauseLeft > 0) {
            --PauseLeft;
            return;
        }
        // A rectangle without width (height) keeps its left (top) edge.
        const int32_t x1 = p.WalkRect[0], y1 = p.WalkRect[1], x2 = p.WalkRect[2], y2 = p.WalkRect[3];
        // The right edge is excluded: 100 and 164 give 100..163.
        const int32_t x = x2 > x1 ? x1 + rtl::Random(x2 - x1) : x1;
        const int32_t y = y2 > y1 ? y1 + rtl::Random(y2 - y1) : y1;
        p.Route.push_back(std::make_unique<TWalkDest>(this, x, y));
    }
    TWalkDataObject* dest = p.Route.front().get();
    // An obstacle ends the walk just as arrival does; otherwise the actor would keep pushing
    // towards a point it can't reach.
    if ((dest && dest->Step()) || !dest || Blocked || Bumped) {
        p.Route.erase(p.Route.begin());
        Velocity.X = Velocity.Y = 0;
        PauseLeft = p.WalkPause;
    }
}

// ---- the monitors of maps with rules of their own ----

namespace {

TMapPlane* LowerPlane() {
    if (!CurrentMap || !CurrentMap->Layers[1]) return nullptr;
    return &CurrentMap->Layers[1]->Lower;
}

bool OnMap(int32_t x, int32_t y) {
    return x >= 0 && x < MapSide && y >= 0 && y < MapSide;
}

} // namespace

TEventMonitor_ForgottenSite1::TEventMonitor_ForgottenSite1() {
    Reset();
}

void TEventMonitor_ForgottenSite1::Reset() {
    if (game::PlayInfo) game::PlayInfo->Variables[10] = 0;
    Failed = false;
    LastCellX = LastCellY = 0;
    TMapPlane* lower = LowerPlane();
    // Entry [c][r] stands for cell (11 + c, 48 + r), so the grid covers cells 12..24 by 49..56.
    for (int32_t c = 1; c <= 13; ++c)
        for (int32_t r = 1; r <= 8; ++r) {
            Visited[c][r] = 0;
            if (lower) lower->Set(11 + c, 48 + r, 100);
        }
}

void TEventMonitor_ForgottenSite1::Check() {
    const TCharaObject* player = CurrentMap ? CurrentMap->Player : nullptr;
    game::TPlayInfo* play = game::PlayInfo;
    if (!player || !play) return;
    if (Failed && player->Position.Y <= 800.0f) Reset();
    if (Failed) return;
    const int32_t cx = CellOf(player->Position.X), cy = CellOf(player->Position.Y);
    if (cx == LastCellX && cy == LastCellY) return;
    const int32_t px = LastCellX, py = LastCellY;
    // Stored before the area test, so the first step into the area is compared with the cell the
    // player really came from.
    LastCellX = cx;
    LastCellY = cy;
    if (cx < 12 || cx > 24 || cy < 49 || cy > 56) return;
    // Reset clears Failed, so the flag has to be set after it. It then holds until the player is
    // at Y 800 or less.
    const auto fail = [&] {
        Reset();
        Failed = true;
    };
    // Both coordinates changed, so the step was not straight along a row or column.
    if (px != cx && py != cy) return fail();
    if (Visited[cx - 11][cy - 48]) return fail();
    Visited[cx - 11][cy - 48] = 1;
    if (TMapPlane* lower = LowerPlane()) lower->Set(cx, cy, 101);
    play->Variables[10] = int16_t(play->Variables[10] + 1);
    // The walk must begin on cell (18, 56).
    if (!Visited[18 - 11][56 - 48]) fail();
}

namespace {
constexpr int32_t RunSwitch = 178, StandCountVariable = 16;
}

TEventMonitor_ForgottenSiteB2W::TEventMonitor_ForgottenSiteB2W() {
    if (game::PlayInfo) game::PlayInfo->Variables[StandCountVariable] = 0;
}

// Each broken rule clears the run switch, which also ends the checking from the next call on. The
// player must stay in the area, keep running and avoid tile 100.
void TEventMonitor_ForgottenSiteB2W::Check() {
    game::TPlayInfo* play = game::PlayInfo;
    const TCharaObject* player = CurrentMap ? CurrentMap->Player : nullptr;
    if (!play || !player || play->Switches[RunSwitch] == 0) return;
    const auto fail = [&] { play->Switches[RunSwitch] = 0; };
    const int32_t cx = CellOf(player->Position.X), cy = CellOf(player->Position.Y);
    if (cx < 15 || cx > 43 || cy < 30 || cy > 50) fail();
    const bool standing = player->Action >= 11 && player->Action <= 19;
    int16_t& stood = play->Variables[StandCountVariable];
    if (standing) {
        stood = int16_t(stood + 1);
        // Standing is forgiven for three checks in a row; the fourth ends the run.
        if (stood >= 4) fail();
    } else {
        stood = 0;
    }
    if (!standing && !player->Running) fail();
    const TMapPlane* lower = LowerPlane();
    if (lower && OnMap(cx, cy) && lower->At(cx, cy) == 100) fail();
}

// Maps without rules of their own get null.
std::unique_ptr<TEventMonitor> MakeEventMonitor(int32_t mapId) {
    if (mapId == 122) return std::make_unique<TEventMonitor_ForgottenSite1>();
    if (mapId == 128) return std::make_unique<TEventMonitor_ForgottenSiteB2W>();
    return nullptr;
}

} // namespace field

// The field scene of towns and dungeons (maps 1 and up), and the base of the world map: it loads a map with its
// chip set, layers, background, events and music, makes the player and the twelve followers, reads the main
// controller, moves every field actor, draws the chip layers with the actors between their rows, runs the event
// pass and hosts the field windows. The windows' CurrentMessageWindow is the scene's SubWindow (the window an
// event command opened, which takes the input first), MessageWindow1 and MessageWindow2 its two message windows.
// The map's header, chip set and layers are its TMapData.
#pragma once

#include "core/uObject.h"
#include "field/uAct.h"
#include "field/uEvent.h"
#include "field/uEventScript.h"
#include "field/uMapFile.h"
#include "game/uFieldWindow.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace input {
class TInputData;
}

namespace game {
struct TBattleRequest;
struct TPartyState;
} // namespace game

namespace field {

class TMapInfo : public core::TManagementObject, public game::TFieldWindows, public TMapData {
public:
    // Makes the windows and takes the root object's place-name window; loads no map (the root object's
    // ChangeMap does).
    TMapInfo();
    ~TMapInfo() override;

    // The frame: the input to one receiver, unless Frozen the event pass, the walk queues and the actors, the
    // view, the drawing, the encounters, the tint, the fade, the place-name window, the fade's fill, the other
    // windows and the frame rate.
    void Step() override;
    // The actors' frame: each pass over Actors in list order, filling LayerObjects.
    void Update() override;
    void Draw() override;
    void Input() override;
    // F7 adds 99 each of items 60, 61 and 62; F12 asks for the title.
    void KeyDown(uint16_t key) override;

    // Centres the view on the player, held to the map's edges unless it wraps; or moves a scripted scroll.
    virtual void ScrollView();
    // What the view-moving command asks of ScrollView: mode 0 follow the player again; 1 bring (x, y) to the
    // centre of the screen in `frames` frames (at once for 0); 2 scroll by (x, y) a frame for `frames` frames.
    void MoveView(int32_t mode, int32_t x, int32_t y, int32_t frames);
    // The random encounters' countdown, on every frame in which the player moved while no event runs: 3 less
    // walking, 4 running; at 0 or below it is drawn afresh and an encounter is tried.
    virtual void CountEncounter();
    // Chooses an entry of the encounter table by weight among those whose rectangle holds the player and asks the
    // root object for its battle; with no such entry the countdown becomes 1 so that the next step tries again.
    void StartRandomBattle();
    // The battle stage of the ground under the player: its chip's stage when it has one, else 0.
    virtual int32_t EncounterChipStage() const;
    // A fresh countdown: (EncounterMin..EncounterMax) x 3.
    int32_t DrawEncounterCountdown() const;
    // The player's graphic for party preset `preset` (-1 the current one; 0 the player's own graphic); 0 gives 1.
    virtual int32_t PlayerGraphic(int32_t preset) const;
    // The map's song: 2 on map 50 while switch 74 is on, else MapMusic.
    virtual int32_t MusicNumber() const;
    // Loads map `number` and places the player at the kept entry position, layer and facing.
    virtual void LoadMap(int32_t number, bool restartMusic);

    // Frees the layers and reads the map file `path` (DataDir + relative name) into the header, the encounter
    // table and new layers; a missing file is reported and leaves them empty.
    void LoadMapFile(const std::string& path);
    // Background := entry "bg" of "map\bg\bg<BackgroundNumber>.spr", none for number 0; a missing picture is
    // reported.
    void LoadBackground();
    void LoadObjectSprites();
    // The event pass: the running script goes on, every event chooses its page, the triggers are tested, and
    // when no script runs the first triggered event starts; with none running the message windows close and the
    // input and the view are released; then the map's monitor checks.
    virtual void UpdateEvents();
    // Frees the events' scripts and reads the event file `path` into Events and Scripts.
    virtual void LoadEventFile(const std::string& path);
    // The script the running event's page started; null while none runs or when its event, page or script is
    // gone.
    TEventSourceManager* RunningScript() const;
    // Whether event e's page p is triggered this frame (its direction condition included).
    bool EventTriggered(const TEventObject& e, const TEventPage& p) const;
    // The walk queues of the player, of every event in order, then of every follower.
    virtual void ProcessWalkQueues();
    void RefreshEventPages();
    // No event runs, no window holds the input, the select window closes, the messages shown end, and the
    // input and the view are released.
    void ResetEventState();
    // The message windows drop their messages, the select and notice windows are reset and the place name closes.
    void DropWindowContents();
    // The camp menu of the main controller becomes the scene; the buttons are reset.
    void OpenCampMenu(input::TInputData& in);
    // The start of every field's input: nothing while Busy, the ActiveChild's input instead, else the main
    // controller polled; the controller to read, or null when the frame takes no more input (InputBlocked too).
    input::TInputData* PollFieldInput();
    // The pattern, the background, each layer's planes with the actors between the upper rows, and the
    // silhouettes.
    void DrawLayers();
    // One step of the screen fade toward FadeTarget.
    void StepFade();
    int32_t EventCount() const;

    // How an object number names a field actor: 0 the player, -n follower n, n event n, unless an option says
    // otherwise.
    struct TActorNumbering {
        bool MinusOneRunningEvent = false; // -1 the running event
        bool MinusOneShip = false;         // -1 the world map's ship
        bool FollowersOnly = false;        // n names follower n (1..12)
        bool EventsOnly = false;           // 0 and below name none
    };
    // The actor of object number n; null when there is none.
    TCharaObject* ActorOfNumber(int32_t n, const TActorNumbering& how) const;
    TCharaObject* ActorOfNumber(int32_t n) const { return ActorOfNumber(n, TActorNumbering{}); }

    // The screen fade's fields together, as map changes and save files carry them.
    struct TFadeFields {
        bool Active = false;
        uint8_t Kind = 0, Target = 0, Step = 0;
        core::TBlendColor Color;
    };
    TFadeFields Fade() const { return TFadeFields{FadeActive, FadeKind, FadeTarget, FadeStep, FadeColor}; }
    void SetFade(const TFadeFields& fade);

    // Makes an actor of class T, lists it at the end of Actors and gives it back.
    template <typename T> T& AddActor() {
        static_assert(std::is_base_of_v<TCharaObject, T>);
        auto actor = std::make_unique<T>();
        T& added = *actor;
        added.ActorIndex = int32_t(Actors.size());
        Actors.push_back(std::move(actor));
        return added;
    }
    // Frees every actor and clears the references to them.
    void ClearActors();
    // The player in the graphic of the current party preset at the entry, then the twelve followers, invisible.
    void MakePlayerAndFollowers();

    // The picture of "map\bg\bg<BackgroundNumber>.spr", or none.
    std::unique_ptr<render::Texture> Background;
    render::TGraphicSet* ObjectSprites = nullptr;

    // The map pixel at the screen's top-left corner, and a scripted scroll.
    int32_t ScrollX = 0, ScrollY = 0;
    int32_t ScrollStepX = 0, ScrollStepY = 0, ScrollFrames = 0;
    uint8_t FollowPlayer = 1;

    // Every actor of the field in the order they were made (events in file order, the player, the followers);
    // the list owns them, each actor's ActorIndex is its place, and the references below point into it.
    std::vector<std::unique_ptr<TCharaObject>> Actors;
    TCharaObject* Player = nullptr;
    // Invisible after a map load.
    rtl::Array1<TCharaObject*, 1, 12> Followers{};
    // The actors standing on each layer this frame, in list order; they own nothing.
    rtl::Array1<std::vector<TCharaObject*>, 1, MaxLayers> LayerObjects;

    rtl::Array1<TEventObject*, 1, 256> Events{};
    rtl::Array1<uint8_t, 1, 256> TriggerFlags{};
    // 0 none.
    int32_t RunningEvent = 0;
    int32_t RunningPage = 0;
    rtl::Array1<std::unique_ptr<TEventSourceManager>, 1, 256> Scripts;
    std::unique_ptr<TEventMonitor> EventMonitor;
    // Raised by the command that ends a script; ends every level of it, and cleared at the end of the pass.
    bool ScriptAbort = false;
    // The song the running event started; below 0 none. While it is set, map loads and battle ends leave the
    // song that plays.
    int32_t EventMusic = -1;

    // Where the next LoadMap places the player.
    int32_t EntryX = 0, EntryY = 0;
    uint8_t EntryFacing = 2, EntryLayer = 1;

    bool FadeActive = false;
    uint8_t FadeKind = 0; // 1 white, any other value black
    uint8_t FadeTarget = 0, FadeStep = 0;
    core::TBlendColor FadeColor{1, 0, 0, 0, 0};

    // The action button was pressed this frame.
    bool ActionPressed = false;
    // The field ignores the controller; set after a scene change, released by the event pass.
    bool InputBlocked = false;
    uint8_t EncountersOff = 0;
    // Set by the root object while a battle starts; the actors stand still.
    bool Frozen = false;
    // A battle was asked for: input is ignored until it is over.
    bool Busy = false;
    // A save is being applied: the event pass does nothing.
    bool Loading = false;
    // World map only: the player is aboard the ship.
    bool AboardShip = false;
    int32_t EncounterCountdown = 0;

private:
    // The actors of one layer sorted for drawing; kept to spare the frame an allocation.
    std::vector<TCharaObject*> DrawList;
};

// Battle party slots 1..4 from the active members at their standard places, and the reserve.
void FillRequestParty(game::TBattleRequest& request, const game::TPartyState& party);

// The field scene made last (set by its constructor, cleared when it goes); actors, chips and events reach the
// map through it.
extern TMapInfo* CurrentMap;

} // namespace field

// A frame of the demo town headless: the player walking a round on walk orders, the twelve followers shown and
// trailing him, the town's own events on their routes and random walks, the first message of the town's windows'
// demonstration (its automatic event), and the place name on show.
#include "DemoGame.h"

#include "field/uMapInfo.h"
#include "game/uFieldWindowEvents.h"
#include "game/uPlayInfo.h"
#include "rtl/SjisText.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
using kvbench::TDemoGame;

constexpr uint8_t Round[4] = {6, 2, 4, 8};

class TBusyTown {
public:
    TBusyTown() {
        game::TPlayInfo& play = *game::PlayInfo;
        play.NewGame();
        field::TMapInfo& map = *play.Map;
        field::TActionObject* ahead = map.Player;
        for (int32_t f = 1; f <= 12; ++f) {
            field::TCharaObject& follower = *map.Followers[f];
            follower.Visible = true;
            follower.PassThrough = 1;
            follower.SetGraphic((f - 1) % 3 + 1);
            follower.Position = core::TVec3{400.0f - 8.0f * float(f), 400.0f, 0.0f};
            Leaders.push_back(ahead);
            ahead = &follower;
        }
        kvbench::StartWindowDemonstration();
        game::TFieldLocation place;
        place.Text = rtl::SJ("ミルダの町");
        place.Duration = 1 << 30;
        place.Run(map);
        for (int32_t i = 0; i < 60; ++i)
            Frame(); // the windows open and the party falls in line
    }

    void Frame() {
        field::TMapInfo& map = *game::PlayInfo->Map;
        field::TCharaObject& player = *map.Player;
        if (player.WalkQueue.empty())
            player.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&player, Round[Rounds++ % 4], 40));
        for (int32_t f = 1; f <= 12; ++f) {
            field::TCharaObject& follower = *map.Followers[f];
            if (follower.WalkQueue.empty())
                follower.WalkQueue.push_back(std::make_unique<field::TWalkChase>(&follower, Leaders[size_t(f - 1)]));
        }
        game::PlayInfo->Step();
    }

private:
    std::vector<field::TActionObject*> Leaders;
    uint32_t Rounds = 0;
};

void BM_FieldFrame(benchmark::State& state) {
    TDemoGame game;
    TBusyTown town;
    for (auto _ : state)
        town.Frame();
    state.counters["actors"] = double(game::PlayInfo->Map->Actors.size());
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);
} // namespace

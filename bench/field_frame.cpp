// A frame of the demo town with thirty actors, headless: the player walking a round on walk orders, the twelve
// followers shown and trailing him, seventeen townspeople in the demo's figures walking on walk orders of their
// own (the town has no events yet), a message in window 1 and the place name on show.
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

constexpr int32_t Townspeople = 17;
constexpr uint8_t Round[4] = {6, 2, 4, 8};
constexpr uint8_t Wander[8] = {6, 2, 4, 8, 3, 7, 9, 1};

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
        // On the road and the grass south of the house, in the player's view.
        for (int32_t t = 0; t < Townspeople; ++t) {
            field::TCharaObject& c = map.AddActor<field::TCharaObject>();
            c.SetGraphic(2 + t % 2);
            c.Position = core::TVec3{float(140 + 32 * (t % 9) * 2), float(440 + 64 * (t / 9)), 0.0f};
            People.push_back(&c);
        }
        Message.Lines[1] = rtl::SJ("ようこそ、ミルダの町へ。");
        Message.Lines[2] = rtl::SJ("ゆっくりしていってね。");
        Message.Name = rtl::SJ("町の人");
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
        for (size_t t = 0; t < People.size(); ++t) {
            field::TCharaObject& c = *People[t];
            if (c.WalkQueue.empty())
                c.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&c, Wander[(Steps++ + t) % 8], 30));
        }
        Message.Run(map);
        game::PlayInfo->Step();
    }

private:
    std::vector<field::TActionObject*> Leaders;
    std::vector<field::TCharaObject*> People;
    game::TFieldMessage Message;
    uint32_t Rounds = 0, Steps = 0;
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

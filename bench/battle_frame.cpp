// One whole battle frame on the demo tree, headless: four members against eight enemies on stage 1 (its
// background drawn, filtered) trading blows (each fighter's own attack volume reaches its neighbours and is
// renewed every 30 frames), with about 40 common effects alive; the scene's Step runs the sub-steps, collision,
// camera, draw lists and the draw into the software device.
#include "DemoGame.h"

#include "battle/uAreaData.h"
#include "battle/uBChr.h"
#include "battle/uBChrScript.h"
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using kvbench::TDemoGame;

// A fighter without input that never guards and keeps one attack of its own in front of it.
class TBrawler : public battle::TBCharaObject {
public:
    TBrawler() : TBCharaObject("enemy") {
        Blow.Active = 1;
        Blow.Kind = 1;
        Blow.HitType = 1;
        Blow.PowerPercent = 10;
        Blow.ImpactPercent = 100;
        Blow.Stun = 12;
        Blow.Force = 30;
        Blow.GroundAngle = 20;
        Blow.AirAngle = 20;
        Blow.HitStop = 4;
        Blow.SPGain = 10;
        Blow.Shape = std::make_unique<battle::TareaCube>(core::TCubeShape{});
        Body.Active = 1;
        Body.Kind = 1;
        Body.Shape = std::make_unique<battle::TareaCube>(core::TCubeShape{});
    }
    bool ActionInput() override { return false; }
    bool SpecialInput() override { return false; }
    bool WantsGuard(int32_t) override { return false; }
    void CollectAttackVolumes(std::vector<battle::TBscrAttack*>& list) override {
        if (Age % 30 == 0 && RenewedAt != Age) {
            RenewedAt = Age;
            Blow.Victims.clear();
            Blow.HitMemory = {};
            Blow.Active = 1;
            Blow.Stopped = Blow.Expired = 0;
        }
        const int32_t x = int32_t(Position.X), z = int32_t(Position.Z);
        static_cast<battle::TareaCube&>(*Blow.Shape).Local = core::TCubeShape{x - 90, x + 90, -60, 0, z - 80, z + 80};
        list.push_back(&Blow);
    }
    void CollectHitVolumes(std::vector<battle::TBscrHit*>& list) override {
        const int32_t x = int32_t(Position.X), z = int32_t(Position.Z);
        static_cast<battle::TareaCube&>(*Body.Shape).Local = core::TCubeShape{x - 16, x + 16, -56, 0, z - 8, z + 8};
        list.push_back(&Body);
    }

    battle::TBscrAttack Blow;
    battle::TBscrHit Body;
    int32_t RenewedAt = -1;
};

class TBrawl {
public:
    TBrawl() {
        render::ApplyFixedStates(Game.Form->Device());
        Battle = std::make_unique<battle::TBattleInfo>();
        Battle->CreateStage(1);
        bool reuse = false;
        render::TGraphicSet* set =
            game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\enemy\\chr1", reuse);
        game::TSoundSet sounds;
        EnemyScript.Load(core::DataDir + "battle\\enemy\\chr1", *set, sounds);
        set->LoadTextures();
        rtl::RandSeed = 1234;
        for (int32_t i = 0; i < 12; ++i) {
            auto* f = new TBrawler();
            f->TakeActionSet(EnemyScript.ActionSet(set));
            const bool member = i < 4;
            f->Team = member ? 1 : 2;
            f->Vitals.MaxHP = f->Vitals.HP = 999999;
            f->Vitals.Params[1] = 100;
            f->Create(0);
            f->Stats.Attack = 50;
            f->TeamSlot = member ? i + 1 : i - 3;
            f->Blow.Team = f->Team;
            // Physical blows against magic ones: they hit but never clash.
            f->Blow.HitType = member ? 1 : 2;
            f->Blow.Actor = f;
            f->Body.Actor = f;
            f->SetAction(1, 0);
            f->InCamera = 1;
            f->Position = member ? core::TVec3{120.0f + float(i) * 40.0f, 0, 60.0f + float(i) * 30.0f}
                                 : core::TVec3{160.0f + float(i - 4) * 45.0f, 0, 40.0f + float((i - 4) % 4) * 40.0f};
            if (member)
                Battle->Players[i + 1] = f;
            else
                Battle->Enemies[i - 3] = f;
        }
    }

    void Frame() {
        // Keep about 40 common effects alive.
        int32_t alive = 0;
        for (const battle::TBNamedObject& e : Battle->Objects)
            alive += e.Object && !e.Object->AsFighter();
        for (; alive < 40; ++alive) {
            const core::TVec3 at{float(100 + (Battle->Frame * 37 + alive * 53) % 440), -30.0f,
                                 float((alive * 29) % 160)};
            Battle->CreateEffect(1, at, nullptr);
        }
        Battle->Step();
    }

    TDemoGame Game;
    battle::TBattleScript EnemyScript;
    std::unique_ptr<battle::TBattleInfo> Battle;
};

void BM_BattleFrame(benchmark::State& state) {
    TBrawl brawl;
    for (int i = 0; i < 60; ++i)
        brawl.Frame();
    for (auto _ : state)
        brawl.Frame();
    state.counters["objects"] = double(brawl.Battle->Objects.size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
} // namespace

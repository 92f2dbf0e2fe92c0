// The common battle effects on the demo tree, headless: a busy moment of a battle where eight demo enemies
// suffer every ailment and carry every overlay, and every frame brings a hit flash, a heavy hit's cone and a
// clash ring; one frame is the objects' eight sub-steps, the scene's removal of finished objects and the draw of
// every object and number.
#include "DemoGame.h"

#include "battle/uBChr.h"
#include "battle/uBChrScript.h"
#include "battle/uBStage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using kvbench::TDemoGame;

// A fighter without input that never guards.
class TStillFighter : public battle::TBCharaObject {
public:
    TStillFighter() : TBCharaObject("enemy") {}
    bool ActionInput() override { return false; }
    bool SpecialInput() override { return false; }
    bool WantsGuard(int32_t) override { return false; }
};

class TBusyBattle {
public:
    TBusyBattle() {
        render::ApplyFixedStates(Game.Form->Device());
        Battle = std::make_unique<battle::TBattleInfo>();
        Battle->Stage = std::make_unique<battle::TBStageInfo>(1, Battle->Fighters);
        bool reuse = false;
        render::TGraphicSet* set =
            game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\enemy\\chr1", reuse);
        game::TSoundSet sounds;
        EnemyScript.Load(core::DataDir + "battle\\enemy\\chr1", *set, sounds);
        set->LoadTextures();
        rtl::RandSeed = 1234;
        for (int32_t i = 0; i < 8; ++i) {
            auto* f = new TStillFighter();
            f->TakeActionSet(EnemyScript.ActionSet(set));
            f->Team = 2;
            f->Vitals.MaxHP = f->Vitals.HP = 99999;
            f->Vitals.MaxMP = f->Vitals.MP = 100;
            f->Create(0);
            f->SetAction(1, 0);
            f->Position = core::TVec3{80.0f + float(i % 4) * 160.0f, 0, i < 4 ? 40.0f : 150.0f};
            // Sleep would lay them down and end the others' overlays' look; every other ailment lasts the run.
            for (int32_t kind : {1, 2, 3, 5, 6})
                f->InflictAilment(kind, 100, 1200);
            f->ElementalShell = 1;
            f->WeaponEnchant.Kind = f->ArmorEnchant.Kind = 1;
            Fighters[size_t(i)] = f;
        }
    }

    void Frame() {
        battle::TBattleInfo& b = *Battle;
        b.Frame += 1;
        // What keeps the effects coming: the ailments are renewed before they wear off, and blows land.
        for (TStillFighter* f : Fighters) {
            if (f->Ailments[battle::AilmentBlind] < 100)
                for (int32_t kind : {1, 2, 3, 5, 6})
                    f->InflictAilment(kind, 100, 1200);
        }
        TStillFighter& struck = *Fighters[size_t(b.Frame % 8)];
        const core::TVec3 at{struck.Position.X, -30, struck.Position.Z};
        b.CreateHitEffect(battle::TBHitEffectRecord{1, 30, 0, 0}, struck, at);
        b.CreateHitEffect(battle::TBHitEffectRecord{10, 60, 20, 15}, struck, at);
        b.CreateEffect(1, at, nullptr);
        for (int32_t s = 1; s <= 8; ++s) {
            const size_t count = b.Objects.size();
            for (size_t i = 0; i < count; ++i)
                if (battle::TBActionObject* object = b.Objects[i].Object.get()) object->Run(s == 1);
            for (const auto& number : b.DamageNumbers)
                number->Run(s == 1);
        }
        b.RemoveDeadObjects();
        for (const battle::TBNamedObject& entry : b.Objects)
            if (entry.Object) entry.Object->Put();
        for (const auto& number : b.DamageNumbers)
            number->Put();
    }

    TDemoGame Game;
    battle::TBattleScript EnemyScript;
    std::unique_ptr<battle::TBattleInfo> Battle;
    TStillFighter* Fighters[8] = {};
};

void BM_BusyBattleEffects(benchmark::State& state) {
    TBusyBattle battle;
    for (int i = 0; i < 60; ++i)
        battle.Frame(); // the particles and rings reach their steady numbers
    for (auto _ : state)
        battle.Frame();
    state.counters["objects"] = double(battle.Battle->Objects.size());
}
BENCHMARK(BM_BusyBattleEffects)->Unit(benchmark::kMicrosecond);
} // namespace

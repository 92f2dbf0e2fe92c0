// One whole battle frame on the demo tree, headless: four members against the demo's eight enemies (numbers 1
// to 4 twice, each with its CPU brain at difficulty 3) on stage 1 (its background drawn, filtered), the battle
// set up from a request as the root object sets it up (its panels, selectors, spells, items and sounds). The
// members are character 1 in every slot: slots 1 and 2 on their controllers (polled, no buttons pressed), slots 3
// and 4 on their behaviour rules, walking up and cutting; the enemies pick targets, walk up, claw and cast by their
// rules; about 40 common effects stay alive. The scene's Step runs the control, the sub-steps, collision, camera,
// draw lists, the draw into the software device and the status panels. The second case makes the two enemies of
// number 4 three-part composites (placed by hand after the set-up).
#include "DemoGame.h"

#include "battle/uBChr.h"
#include "battle/uBChrScript.h"
#include "battle/uBEnemy.h"
#include "battle/uBEnemyComp.h"
#include "battle/uBPlayer.h"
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

// Three imps of enemy 4's set as one composite enemy: a body with a head on its neck and an arm on its shoulder,
// drawn with one silhouette shadow. It stands where it is put.
class TImpComposite : public battle::TBCompositeEnemyObject {
public:
    using TBCompositeEnemyObject::TBCompositeEnemyObject;
    void LoadCharacter(int32_t number) override {
        TBCompositeEnemyObject::LoadCharacter(number);
        battle::TCompositePartDef def;
        battle::MakeCompositePartDef(0, 0, 1, def, {{0, -40}, {20, -30}}, 5);
        AddPart(def);
        battle::MakeCompositePartDef(1, 1, 1, def, {}, 10);
        AddPart(def);
        battle::MakeCompositePartDef(1, 2, 1, def, {}, 1);
        AddPart(def);
    }
    void Run(bool first) override {
        Parts[0]->Position = Position;
        TBCompositeEnemyObject::Run(first);
    }
};

class TBrawl {
public:
    // With `composites` the enemies of number 4 (slots 4 and 8) are composites of three parts.
    explicit TBrawl(bool composites = false) {
        render::ApplyFixedStates(Game.Form->Device());
        Battle = std::make_unique<battle::TBattleInfo>();
        rtl::RandSeed = 1234;
        game::PlayInfo->Options.Difficulty = 3;
        game::TBattleRequest request;
        request.Stage = 1;
        for (int32_t slot = 1; slot <= 4; ++slot)
            request.Party[slot] = game::TBattleRequestSlot{1, 120.0f + float(slot - 1) * 40.0f, 0,
                                                           60.0f + float(slot - 1) * 30.0f, 6};
        for (int32_t slot = 1; slot <= 8; ++slot) {
            const int32_t number = 1 + (slot - 1) % 4;
            if (composites && number == 4) continue;
            request.Enemies[slot] = game::TBattleRequestSlot{number, 160.0f + float(slot - 1) * 45.0f, 0,
                                                             40.0f + float((slot - 1) % 4) * 40.0f, 4};
        }
        Battle->Setup(request);
        for (int32_t slot = 1; slot <= 4; ++slot) {
            auto* m = static_cast<battle::TBPlayerObject*>(Battle->Players[slot]);
            m->ControlMode = slot <= 2 ? 1 : 2;
            m->UpdateSkillSet();
            m->Vitals.MaxHP = m->Vitals.HP = 999999;
            m->InCamera = 1;
        }
        if (composites) {
            bool reuse = false;
            render::TGraphicSet* set =
                game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + "battle\\enemy\\chr1", reuse);
            game::TSoundSet sounds;
            EnemyScript.Load(core::DataDir + "battle\\enemy\\chr1", *set, sounds);
            set->LoadTextures();
            for (int32_t slot : {4, 8}) {
                auto* e = new TImpComposite("enemy");
                e->Create(4);
                e->Team = 2;
                e->Stage = Battle->Stage.get();
                e->TeamSlot = slot;
                e->Position.X = 160.0f + float(slot - 1) * 45.0f;
                e->Position.Z = 40.0f + float((slot - 1) % 4) * 40.0f;
                Battle->Enemies[slot] = e;
            }
        }
        for (battle::TBCharaObject* e : Battle->Enemies) {
            if (!e) continue;
            e->Vitals.MaxHP = e->Vitals.HP = 999999;
            e->Vitals.MaxMP = e->Vitals.MP = 999999;
            e->InCamera = 1;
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

void RunBrawl(benchmark::State& state, bool composites) {
    TBrawl brawl(composites);
    for (int i = 0; i < 60; ++i)
        brawl.Frame();
    for (auto _ : state)
        brawl.Frame();
    state.counters["objects"] = double(brawl.Battle->Objects.size());
    // After the timing: how often the enemies' brains start their attacks and casts.
    int32_t starts = 0;
    uint32_t last[9] = {};
    for (int32_t f = 0; f < 600; ++f) {
        brawl.Frame();
        for (int32_t slot = 1; slot <= 8; ++slot) {
            const battle::TBCharaObject* e = brawl.Battle->Enemies[slot];
            if (e && e->Action >= 60 && e->Action != last[slot]) starts += 1;
            last[slot] = e ? e->Action : 0;
        }
    }
    state.counters["enemy_moves_per_600_frames"] = double(starts);
}

void BM_BattleFrame(benchmark::State& state) {
    RunBrawl(state, false);
}
// Two of the eight enemies are composites: their parts, silhouette passes and stretched shadows.
void BM_BattleFrameWithComposites(benchmark::State& state) {
    RunBrawl(state, true);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameWithComposites)->Unit(benchmark::kMicrosecond);
} // namespace

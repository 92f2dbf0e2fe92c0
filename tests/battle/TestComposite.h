// A three-part composite enemy for the tests, registered in the enemy factory under its own number, and the
// fixture that makes its preloaded kind: the demo enemy 1's table line and rules with a script of the parts'
// actions on a set of three plain coloured pictures.
#pragma once

#include "BattleFixture.h"
#include "EnemyPlacing.h"

#include "battle/uBEnemyComp.h"
#include "battle/uBFactory.h"
#include "platform/gfx/Texture.h"

#include <memory>

namespace kvtest {

// A body (part 1) with a head on its first joint and an arm on its second. The body stands on the enemy's spot.
class TTestComposite : public battle::TBCompositeEnemyObject {
public:
    using TBCompositeEnemyObject::TBCompositeEnemyObject;

    static constexpr int32_t Number = 901;
    static constexpr int32_t BodyAction = 200, HeadAction = 201, ArmAction = 202;
    // The body's joints: the neck above it and the shoulder on its right.
    static constexpr core::TPoint Neck{0, -30}, Shoulder{20, -24};

    void LoadCharacter(int32_t number) override {
        TBCompositeEnemyObject::LoadCharacter(number);
        battle::TCompositePartDef def;
        battle::MakeCompositePartDef(0, 0, BodyAction, def, {Neck, Shoulder}, 5);
        AddPart(def);
        battle::MakeCompositePartDef(1, 1, HeadAction, def, {}, 10);
        AddPart(def);
        battle::MakeCompositePartDef(1, 2, ArmAction, def, {}, 1);
        AddPart(def);
    }
    void Run(bool first) override {
        Parts[0]->Position = Position;
        TBCompositeEnemyObject::Run(first);
    }

    static battle::TBEnemyObject* Make(int32_t number) {
        auto* enemy = new TTestComposite("enemy");
        enemy->Create(number);
        return enemy;
    }
};

class TCompositeFixture : public TBattleFixture {
protected:
    void SetUp() override {
        TBattleFixture::SetUp();
        battle::enemies::Register(TTestComposite::Number, &TTestComposite::Make);
        // Frame 0 is the silhouette's; the body, head and arm are frames 1, 2 and 3.
        AddPicture(0, 8, 8, 0, 0, 0xFF000000u);
        AddPicture(1, 48, 36, 24, 36, 0xFFC04020u);
        AddPicture(2, 24, 20, 12, 20, 0xFF30A040u);
        AddPicture(3, 30, 10, 0, 5, 0xFF3050D0u);
        const std::string hurt = "10|1 0|1 0 0 -10 48 36 20";
        const battle::TBattleScript& script = Script("*\n" + Block(1, {hurt, FrameLine(0, 1000)}) +
                                                     Block(TTestComposite::BodyAction, {hurt, FrameLine(1, 1000)}) +
                                                     Block(TTestComposite::HeadAction, {FrameLine(2, 1000)}) +
                                                     Block(TTestComposite::ArmAction, {FrameLine(3, 1000)}));
        auto kind = std::make_unique<battle::TBEnemyBufferObject>(1);
        kind->Number = TTestComposite::Number;
        kind->ActionSet = script.ActionSet(&Pictures);
        Battle->EnemyCache.push_back(std::move(kind));
    }
    void TearDown() override {
        battle::enemies::Unregister(TTestComposite::Number);
        TBattleFixture::TearDown();
        battle::SilhouetteWidth = 256;
        battle::SilhouetteHeight = 256;
    }

    TTestComposite& Composite(int32_t slot, float x, float z) {
        return dynamic_cast<TTestComposite&>(PlaceEnemy(*Battle, TTestComposite::Number, slot, x, z));
    }

    // The composite's pictures, kept by the fixture.
    render::TGraphicSet Pictures{"composite"};

    // Frame `frame` of the set: a w x h picture in one colour anchored at (ax, ay).
    void AddPicture(int32_t frame, int32_t w, int32_t h, int32_t ax, int32_t ay, uint32_t argb) {
        Pictures.Frames[frame] = render::MakeSpriteData(0, 0, w, h, ax, ay, false);
        auto texture = std::make_unique<platform::gfx::Texture>(w, h);
        texture->FillRect(texture->Bounds(), argb);
        Pictures.SetOwnedTexture(frame, std::move(texture));
    }
};

} // namespace kvtest

// The battle's factories of enemies, spells and battle items (enemies and spells over the registries of their
// classes), and the cache of preloaded enemy kinds.
#include "audio/uMusic.h"
#include "battle/cast/uBItem.h"
#include "battle/uBEnemy.h"
#include "battle/uBFactory.h"
#include "battle/uBPlayer.h"
#include "battle/uBUseObject.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "render/uSurfaceSets.h"

#include <cstdio>

namespace battle {

TBPlayerObject* TBattleInfo::CreatePlayer(int32_t number, int32_t slot, const std::string& name) {
    if (members::TMaker maker = members::MakerOf(number)) return maker(number, slot, name);
    if (const char* listed = members::ListedClassName(number))
        std::fprintf(stderr, "character %d: class %s is not built yet; a Will stands in\n", int(number), listed);
    // Will, character 1, stands for every other number.
    members::TMaker will = members::MakerOf(1);
    return will ? will(1, slot, name) : nullptr;
}

TBEnemyObject* TBattleInfo::CreateEnemy(int32_t number) {
    TBEnemyObject* enemy = nullptr;
    if (enemies::TMaker maker = enemies::MakerOf(number)) {
        enemy = maker(number);
    } else {
        if (const char* name = enemies::ListedClassName(number))
            std::fprintf(stderr, "enemy %d: class %s is not built yet; a plain enemy stands in\n", int(number), name);
        enemy = new TBEnemyObject("enemy");
        enemy->Create(number);
    }
    // On map 165 the three great beasts come at half strength.
    const bool halved = number == 119 || number == 120 || number == 121;
    if (halved && game::PlayInfo && game::PlayInfo->Map && game::PlayInfo->Map->MapId == 165) {
        // Whole-number division drops the half: a maximum of 1501 becomes 750. HP is then set from
        // the new maximum, so the enemy enters full and not with more HP than its maximum.
        enemy->Vitals.MaxHP /= 2;
        enemy->Vitals.HP = enemy->Vitals.MaxHP;
        enemy->Experience /= 2;
    }
    return enemy;
}

TBMagicObject* TBattleInfo::CreateMagic(int32_t number, TBCharaObject& caster, TBCharaObject* target,
                                        int32_t powerPercent) {
    cast::TMaker maker = cast::MakerOf(number);
    if (!maker) return nullptr;
    TBMagicObject* spell = maker(number, caster, powerPercent);
    // The maker is not given the target, so a spell's constructor cannot use it; Target holds the
    // aim from here on.
    if (spell) spell->Target = target;
    return spell;
}

TBItemObject* TBattleInfo::UseItem(int32_t item, TBCharaObject& user, TBCharaObject* target) {
    TBItemObject* use = cast::MakeItem(item, &user, target);
    if (use) use->Target = target;
    return use;
}

void TBattleInfo::PreloadEnemy(int32_t number) {
    auto kind = std::make_unique<TBEnemyBufferObject>(number);
    // Without a surface box or a graphic set the kind is still cached, but gets no script or
    // action set here.
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        const std::string name = "battle\\enemy\\chr" + std::to_string(number);
        bool reuse = false;
        if (render::TGraphicSet* set = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + name, reuse)) {
            game::TSoundSet sounds;
            kind->Script = std::make_unique<TBattleScript>();
            // `sounds` starts empty and goes through Load before the music object loads it. Number
            // 12 would read chr12 under both the sprite and the data folder.
            kind->Script->Load(core::DataDir + name, *set, sounds);
            set->LoadTextures();
            kind->ActionSet = kind->Script->ActionSet(set);
            if (game::PlayInfo->Music) game::PlayInfo->Music->LoadWaveSet(sounds);
        }
    }
    EnemyCache.push_back(std::move(kind));
}

TBEnemyBufferObject* TBattleInfo::FindPreloadedEnemy(int32_t number) const {
    // The pointer stays valid while the cache grows, since the vector moves the unique_ptrs and
    // not the kinds; FreeEnemyCache ends it.
    for (const std::unique_ptr<TBEnemyBufferObject>& kind : EnemyCache)
        if (kind->Number == number) return kind.get();
    return nullptr;
}

void TBattleInfo::FreeEnemyCache() {
    EnemyCache.clear();
}

void TBattleInfo::DrawEnemyNamePlates() {
    // An empty slot and a fighter that is no TBEnemyObject both come out of the cast as null and
    // are passed over.
    for (int32_t k = 1; k <= 32; ++k)
        if (auto* enemy = dynamic_cast<TBEnemyObject*>(Enemies[k])) enemy->DrawNamePlate();
}

} // namespace battle

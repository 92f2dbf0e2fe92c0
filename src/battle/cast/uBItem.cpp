/*
 * Applies the effects of the battle items to their targets. MakeItem picks the class by item
 * number, and its Execute works through the helpers Heal, RestoreMP and Cure, which reach the
 * target through Aim and do nothing when it is missing or no fighter.
 */
#include "battle/cast/uBItem.h"

#include "battle/uBChr.h"
#include "rtl/Numeric.h"

#include <initializer_list>

namespace battle {

namespace {

// Reductions as large as the ailments' maxima, so a cure removes an ailment whole.
constexpr int32_t PoisonLevels = 20;
constexpr int32_t AilmentFrames = 1200;

TBCharaObject* Aim(const TBItemObject& item) {
    return item.Target ? item.Target->AsFighter() : nullptr;
}

// A heal through the fighter's damage, so that its popup shows the amount and it never kills.
void Heal(TBItemObject& item, int32_t amount) {
    // Negated because Damage takes hit points away: a heal of 500 goes in as -500.
    if (TBCharaObject* t = Aim(item)) t->Damage(float(-amount), 100, &item, true, false);
}

void RestoreMP(const TBItemObject& item, int32_t amount) {
    if (TBCharaObject* t = Aim(item)) t->AddMPWithPopup(amount);
}

void Cure(const TBItemObject& item, std::initializer_list<int32_t> kinds) {
    TBCharaObject* t = Aim(item);
    if (!t) return;
    // Kind 1 is reduced in levels, the other kinds in frames.
    for (int32_t kind : kinds)
        t->ReduceAilment(kind, 100, kind == 1 ? PoisonLevels : AilmentFrames);
}

void CureAll(const TBItemObject& item) {
    Cure(item, {1, 2, 3, 4, 5, 6});
}

} // namespace

void TBI_HealPotion::Execute() {
    Heal(*this, 500);
}

void TBI_HighPotion::Execute() {
    Heal(*this, 2000);
}

void TBI_MegaPotion::Execute() {
    Heal(*this, 5000);
}

void TBI_MagicTablet::Execute() {
    RestoreMP(*this, 50);
}

void TBI_MagicCupsule::Execute() {
    RestoreMP(*this, 200);
}

void TBI_Antidote::Execute() {
    Cure(*this, {1, 3, 2});
}

void TBI_Harb::Execute() {
    Cure(*this, {4, 6, 5});
}

void TBI_FirstAidBox::Execute() {
    TBCharaObject* t = Aim(*this);
    if (!t) return;
    if (t->Alive) {
        CureAll(*this);
        return;
    }
    // The revival comes before the heal here; a maximum of 1000 HP then gives 1000 * 0.25 = 250.
    t->Revive();
    Heal(*this, int32_t(rtl::Round(float(t->Vitals.MaxHP) * 0.25f)));
}

void TBI_Panacea::Execute() {
    TBCharaObject* t = Aim(*this);
    if (!t) return;
    // The whole maximum is passed, not the missing part: at 300 of 1000 HP the amount is still
    // 1000.
    Heal(*this, t->Vitals.MaxHP);
    RestoreMP(*this, t->Vitals.MaxMP);
    t->Revive();
    CureAll(*this);
}

namespace cast {

TBItemObject* MakeItem(int32_t number, TBCharaObject* user, TBCharaObject* target) {
    switch (number) {
    case 1:
        return new TBI_HealPotion(number, user, target);
    case 2:
        return new TBI_HighPotion(number, user, target);
    case 3:
        return new TBI_MegaPotion(number, user, target);
    case 5:
        return new TBI_MagicTablet(number, user, target);
    case 6:
        return new TBI_MagicCupsule(number, user, target);
    case 10:
        return new TBI_Antidote(number, user, target);
    case 11:
        return new TBI_Harb(number, user, target);
    case 12:
        return new TBI_FirstAidBox(number, user, target);
    case 19:
        return new TBI_Panacea(number, user, target);
    // Numbers in the gaps, such as 4 or 7 to 9, give null, which the caller has to test for.
    default:
        return nullptr;
    }
}

} // namespace cast

} // namespace battle

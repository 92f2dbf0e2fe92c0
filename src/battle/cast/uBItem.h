// The nine items a member can use in battle. Each object stands on its target, runs the item's action script and
// applies its effect when the script reaches its magic-execute command: healing shows as a heal popup of the
// amount, MP as an MP popup, and each cure takes away the listed ailments entirely.
#pragma once

#include "battle/uBUseObject.h"

#include <cstdint>

namespace battle {

class TBI_HealPotion : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // 500 HP.
    void Execute() override;
};

class TBI_HighPotion : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // 2000 HP.
    void Execute() override;
};

class TBI_MegaPotion : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // 5000 HP.
    void Execute() override;
};

class TBI_MagicTablet : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // 50 MP.
    void Execute() override;
};

class TBI_MagicCupsule : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // 200 MP.
    void Execute() override;
};

class TBI_Antidote : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // Poison, paralysis and blindness.
    void Execute() override;
};

class TBI_Harb : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // Sleep, seal and confusion.
    void Execute() override;
};

class TBI_FirstAidBox : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // A living target loses ailments 1 to 6; a fallen one stands up with a quarter of its maximum HP.
    void Execute() override;
};

class TBI_Panacea : public TBItemObject {
public:
    using TBItemObject::TBItemObject;
    // Full HP and MP, healed before the revival, and ailments 1 to 6.
    void Execute() override;
};

namespace cast {
// The object of battle item `number` used by `user` on `target`, or none for a number that is no battle item.
TBItemObject* MakeItem(int32_t number, TBCharaObject* user, TBCharaObject* target);
} // namespace cast

} // namespace battle

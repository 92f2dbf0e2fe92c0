// The battle's factories as registries keyed by number: the enemy classes and the spell classes that later
// parts of the game (and tests) register with explicit calls. The engine is a static library, so a class that
// registered itself through a static object would be dropped by the linker; the battle makes the calls once.
#pragma once

#include <cstdint>
#include <string>

namespace battle {

class TBCharaObject;
class TBEnemyObject;
class TBMagicObject;
class TBPlayerObject;

namespace enemies {

// Makes the enemy of `number` whole (made and loaded, as TBEnemyObject::Create leaves it).
using TMaker = TBEnemyObject* (*)(int32_t number);

void Register(int32_t number, TMaker maker);
void Unregister(int32_t number);
// The registered maker of `number`, or none.
TMaker MakerOf(int32_t number);
// The class the game lists for `number`, registered or not; null for a number it does not list.
const char* ListedClassName(int32_t number);
// Registers the enemy and boss classes that exist; made once, by the first battle.
void RegisterClasses();

} // namespace enemies

namespace cast {

// Makes spell `number` of `caster` at `powerPercent`; CreateMagic sets its target afterwards.
using TMaker = TBMagicObject* (*)(int32_t number, TBCharaObject& caster, int32_t powerPercent);

void Register(int32_t number, TMaker maker);
void Unregister(int32_t number);
TMaker MakerOf(int32_t number);
// Registers the spell classes, the playable characters' member classes and their opponent copies that exist;
// made once, by the first battle.
void RegisterClasses();

} // namespace cast

namespace members {

// Makes the member of character `number` whole for party slot `slot`, named `name`.
using TMaker = TBPlayerObject* (*)(int32_t number, int32_t slot, const std::string& name);

void Register(int32_t number, TMaker maker);
void Unregister(int32_t number);
TMaker MakerOf(int32_t number);
// The class the game lists for character `number` (1..12), null for another number.
const char* ListedClassName(int32_t number);

} // namespace members

} // namespace battle

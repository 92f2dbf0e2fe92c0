// The record through which the field asks for a battle: party members and enemies with their places, and the
// rules of the battle. It is copied as a whole; the helpers fill it the way encounters and battle events do.
#pragma once

#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"

#include <cstdint>
#include <span>

namespace game {

struct TEnemyParty;

// A party member or an enemy with its place; also the member entry of an enemy party. Id 0 = empty.
struct TBattleRequestSlot {
    int32_t Id = 0;
    float X = 0, Y = 0, Z = 0;
    // Keypad digit: 4 left, 6 right.
    uint8_t Facing = 0;
    uint8_t Spare[3] = {};
    bool operator==(const TBattleRequestSlot&) const = default;

    static constexpr size_t FileSize = 20;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TBattleRequestSlot) == TBattleRequestSlot::FileSize);

struct TBattleRequest {
    // The active members in battle slots 1..4.
    rtl::Array1<TBattleRequestSlot, 1, 4> Party;
    // Only Id is used: the characters waiting in reserve.
    rtl::Array1<TBattleRequestSlot, 1, 4> Reserve;
    // Id, X, Z and Facing are used; enemies stand on the ground.
    rtl::Array1<TBattleRequestSlot, 1, 32> Enemies;
    // Selects the battle monitor and its special rules; 0 for random encounters.
    int32_t BattleType = 0;
    int32_t Stage = 0;
    uint8_t Music = 0;
    uint8_t EscapeAllowed = 0;
    // 1: a lost battle returns to the title; 0: the field goes on.
    uint8_t GameOverOnDefeat = 0;
    uint8_t ItemsForbidden = 0;
    bool operator==(const TBattleRequest& other) const;

    static constexpr size_t FileSize = 812;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TBattleRequest) == TBattleRequest::FileSize);

// Party slots 1..4 from the active members (0 = empty), facing left at the standard places; the reserve ids.
void FillPartySlots(TBattleRequest& request, std::span<const int32_t, 4> active, std::span<const int32_t, 4> reserve);
// Clears every enemy slot, then copies the party's members in order, each facing right.
void FillEnemySlots(TBattleRequest& request, const TEnemyParty& party);
// The rules of a random encounter (music 11, or 12 for the arena); stage 25 is half size, so every party and
// enemy place is halved there.
void SetEncounterRules(TBattleRequest& request, int32_t stage, bool arena = false);
// The rules a battle event command gives; defeat ends the game unless the event continues after it.
void SetEventBattleRules(TBattleRequest& request, int32_t battleType, int32_t stage, uint8_t music,
                         uint8_t escapeAllowed, bool continueAfterDefeat);

} // namespace game

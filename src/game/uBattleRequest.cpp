/*
 * Fills, compares and serialises the battle request. The Fill helpers place party and enemies, and
 * one of the two rule helpers sets the remaining values. Read and Write walk the members in
 * declaration order and must stay mirror images, because the record carries no tags or lengths.
 */
#include "game/uBattleRequest.h"

#include "game/uDataTables.h"

#include <algorithm>
#include <cstddef>

namespace game {

// These offsets pin the layout in steps of 20-byte slots: 4 party slots end at 80, 4 reserve slots
// at 160 and 32 enemy slots at 800. Adding or reordering a member stops the build here.
static_assert(offsetof(TBattleRequest, Reserve) == 80);
static_assert(offsetof(TBattleRequest, Enemies) == 160);
static_assert(offsetof(TBattleRequest, BattleType) == 800);
static_assert(offsetof(TBattleRequest, Stage) == 804);
static_assert(offsetof(TBattleRequest, Music) == 808);
static_assert(offsetof(TBattleRequest, ItemsForbidden) == 811);

void TBattleRequestSlot::Read(rtl::TRecordReader& r) {
    Id = r.ReadI32();
    X = r.ReadSingle();
    Y = r.ReadSingle();
    Z = r.ReadSingle();
    Facing = r.ReadU8();
    // The spare bytes are kept so that a slot takes its full 20 bytes: 4 for the id, 12 for the
    // place, 1 for the facing and 3 spare.
    for (auto& s : Spare)
        s = r.ReadU8();
}

void TBattleRequestSlot::Write(rtl::TRecordWriter& w) const {
    w.WriteI32(Id);
    w.WriteSingle(X);
    w.WriteSingle(Y);
    w.WriteSingle(Z);
    w.WriteU8(Facing);
    for (auto s : Spare)
        w.WriteU8(s);
}

bool TBattleRequest::operator==(const TBattleRequest& o) const {
    return Party.Items == o.Party.Items && Reserve.Items == o.Reserve.Items && Enemies.Items == o.Enemies.Items &&
           BattleType == o.BattleType && Stage == o.Stage && Music == o.Music && EscapeAllowed == o.EscapeAllowed &&
           GameOverOnDefeat == o.GameOverOnDefeat && ItemsForbidden == o.ItemsForbidden;
}

void TBattleRequest::Read(rtl::TRecordReader& r) {
    for (auto& s : Party)
        s.Read(r);
    for (auto& s : Reserve)
        s.Read(r);
    for (auto& s : Enemies)
        s.Read(r);
    BattleType = r.ReadI32();
    Stage = r.ReadI32();
    Music = r.ReadU8();
    EscapeAllowed = r.ReadU8();
    GameOverOnDefeat = r.ReadU8();
    ItemsForbidden = r.ReadU8();
}

void TBattleRequest::Write(rtl::TRecordWriter& w) const {
    for (const auto& s : Party)
        s.Write(w);
    for (const auto& s : Reserve)
        s.Write(w);
    for (const auto& s : Enemies)
        s.Write(w);
    w.WriteI32(BattleType);
    w.WriteI32(Stage);
    w.WriteU8(Music);
    w.WriteU8(EscapeAllowed);
    w.WriteU8(GameOverOnDefeat);
    w.WriteU8(ItemsForbidden);
}

void FillPartySlots(TBattleRequest& request, std::span<const int32_t, 4> active, std::span<const int32_t, 4> reserve) {
    static const float places[4][3] = {{450, 0, 120}, {510, 0, 90}, {510, 0, 150}, {570, 0, 120}};
    for (int k = 1; k <= 4; ++k) {
        TBattleRequestSlot& slot = request.Party[k];
        // Starting from a blank slot drops whatever the request held before. An empty slot then
        // keeps place 0, 0, 0 but still faces 4.
        slot = TBattleRequestSlot{};
        slot.Id = active[k - 1];
        slot.Facing = 4;
        if (slot.Id > 0) {
            slot.X = places[k - 1][0];
            slot.Y = places[k - 1][1];
            slot.Z = places[k - 1][2];
        }
        request.Reserve[k] = TBattleRequestSlot{};
        request.Reserve[k].Id = reserve[k - 1];
    }
}

void FillEnemySlots(TBattleRequest& request, const TEnemyParty& party) {
    for (auto& slot : request.Enemies)
        slot = TBattleRequestSlot{};
    // A party count above the 32 enemy slots is cut here, and the slots beyond count stay cleared.
    int count = std::min<int>(party.Count, decltype(request.Enemies)::Count);
    for (int i = 1; i <= count; ++i) {
        request.Enemies[i] = party.Members[i];
        request.Enemies[i].Facing = 6;
    }
}

void SetEncounterRules(TBattleRequest& request, int32_t stage, bool arena) {
    request.BattleType = 0;
    request.Stage = stage;
    request.Music = arena ? 12 : 11;
    request.EscapeAllowed = 1;
    request.GameOverOnDefeat = 1;
    request.ItemsForbidden = 0;
    // The slots must be filled before this point, since the halving works on the places already in
    // the request: party slot 1 goes from 450, 120 to 225, 60. Calling this twice for stage 25
    // halves them twice, and filling afterwards brings back full-size places. Reserve slots are
    // left alone.
    if (stage != 25) return;
    auto halve = [](TBattleRequestSlot& s) {
        s.X = s.X / 2;
        s.Z = s.Z / 2;
    };
    for (auto& s : request.Party)
        halve(s);
    for (auto& s : request.Enemies)
        halve(s);
}

void SetEventBattleRules(TBattleRequest& request, int32_t battleType, int32_t stage, uint8_t music,
                         uint8_t escapeAllowed, bool continueAfterDefeat) {
    request.BattleType = battleType;
    request.Stage = stage;
    request.Music = music;
    request.EscapeAllowed = escapeAllowed;
    // The flag is inverted: continuing after defeat is stored as 0.
    request.GameOverOnDefeat = continueAfterDefeat ? 0 : 1;
    request.ItemsForbidden = 0;
}

} // namespace game

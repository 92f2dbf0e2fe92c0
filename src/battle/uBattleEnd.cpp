/*
 * Brings a decided battle to its end and changes the party while one is running.
 * SettleDecidedBattle waits for the fighters to come to rest, then applies the victory, gives the
 * rewards, writes the party back to the saved records and hands the focus to the result screen.
 * The free functions at the top hold the arithmetic of drops, experience and party order.
 * BenchMember and JoinMember keep the request, the player slots, the saved party, the status
 * windows and the target selectors in step. Benched members stay alive in Bench, so they can
 * return and still share in the recovery and write-back.
 */
#include "battle/uBattleEnd.h"

#include "battle/uBChr.h"
#include "battle/uBEffect.h"
#include "battle/uBEnemy.h"
#include "battle/uBPlayer.h"
#include "battle/uBSMResult.h"
#include "battle/uBStage.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "battle/uBUseObject.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace battle {

// A percentage from 100 to 300 that grows with the party's summed parameter 6 and shrinks with the
// enemy's level. A sum of 100 against level 25 gives 100 / 5 / 2 + 100 = 110.
float DropBonus(int32_t partyP6, int32_t level) {
    const float bonus = float(partyP6) / std::sqrt(float(level)) / 2.0f + 100.0f;
    // Written so that a level of 0 (0 / 0 for a party without parameter 6) gives the plain 100 too.
    if (!(bonus >= 100.0f)) return 100.0f;
    return std::min(bonus, 300.0f);
}

// Turns a drop rate in percent into a threshold out of 1000, matching the roll in GiveRewards. A
// rate of 20 with a bonus of 150 gives 200 * 150 / 100 = 300.
int32_t DropThreshold(int32_t dropRate, float bonus) {
    return int32_t(rtl::Round(float(dropRate * 10) * bonus / 100.0f));
}

// Weighted choice: `o` is a roll below the summed weights and is counted down entry by entry.
// Entries without an item are passed over along with their weight. With weights 50, 30, 20 and the
// second entry empty, a roll of 55 leaves 5 after the first and picks entry 3. Returns 0 when the
// roll runs past the last entry.
int32_t DropEntryOf(const rtl::Array1<int32_t, 1, 4>& items, const rtl::Array1<int32_t, 1, 4>& weights, int32_t o) {
    for (int32_t k = 1; k <= 4; ++k) {
        if (items[k] <= 0) continue;
        if (weights[k] > o) return k;
        o -= weights[k];
    }
    return 0;
}

int32_t ExperienceOf(const TExperienceShare& s) {
    float f = 1.0f;
    if (s.Members > 1) {
        // Members below the average level gain more, those above it less, down to half. With an
        // average of 50, level 40 gives a gap of 15 and a factor of 1.15, level 60 a factor of
        // 0.85. A lone member keeps 1.
        const float gap = (s.AverageLevel - float(s.Level)) * (75.0f / s.AverageLevel);
        f = std::max(float(gap * 0.01L) + 1.0f, 0.5f);
    }
    const float half = float(s.Half);
    float fought = 0.0f;
    // No frames counted (a battle decided before anyone fought) leaves only the half every character gets.
    if (s.Frames > 0 && s.ParticipationSum > 0) {
        const float time = float(s.Participation) / float(s.Frames);
        // The fewer members shared the fighting, the more it counts. Four who fought throughout
        // make the weight (1 + 2) / 3 = 1; one who fought alone throughout gets (4 + 2) / 3 = 2.
        // With a half of 100 and a factor of 1 that is 200 each against 300.
        const float weight = (float(4 * s.Frames) / float(s.ParticipationSum) + 2.0f) / 3.0f;
        fought = time * half * weight;
    }
    int32_t exp = int32_t(rtl::Round(f * (half + fought)));
    if (s.Charm) exp = int32_t(rtl::Round(float(exp) * 1.5f));
    return exp;
}

// The record counts in tenths and the battle in whole points, so the record's last digit is
// carried over. 1137 with 98 left in battle becomes 987; with 120 left and a maximum of 1200, the
// 1207 is cut to 1200.
int32_t WrittenBack(int32_t tenths, int32_t battleValue, int32_t maxTenths) {
    return std::min(tenths % 10 + battleValue * 10, maxTenths);
}

// Closes the gap at `slot` and puts the leaving character into the first free place behind the
// rest. Benching slot 2 of 3, 5, 2, 7, 1, 8 gives 3, 2, 7, 1, 8, 5. Clearing the last place
// guarantees a free one even when all twelve are taken.
void OrderAfterBench(rtl::Array1<uint8_t, 1, 12>& order, int32_t slot) {
    const uint8_t leaving = order[slot];
    for (int32_t k = slot; k <= 11; ++k)
        order[k] = order[k + 1];
    order[12] = 0;
    for (int32_t k = 1; k <= 12; ++k)
        if (order[k] == 0) {
            order[k] = leaving;
            break;
        }
}

// The active members come first in slot order, then everyone else in their former order. Active 3,
// 2, 7, 5 with the order 3, 2, 7, 1, 8, 5 gives 3, 2, 7, 5, 1, 8. Zeros and repeated numbers are
// dropped.
void OrderAfterJoin(const rtl::Array1<uint8_t, 1, 4>& active, rtl::Array1<uint8_t, 1, 12>& order) {
    rtl::Array1<uint8_t, 1, 12> next;
    next.Fill(0);
    int32_t n = 0;
    auto listed = [&](uint8_t c) { return std::find(next.begin(), next.begin() + n, c) != next.begin() + n; };
    for (uint8_t c : active)
        if (c != 0 && n < 12 && !listed(c)) next[++n] = c;
    for (uint8_t c : order)
        if (c != 0 && n < 12 && !listed(c)) next[++n] = c;
    order = next;
}

// ---- the scene's end ----

namespace {

// Compared with Equipment[4] in GiveRewards; wearing it multiplies the experience by 1.5.
constexpr int32_t ExperienceCharm = 455;

// The actions a decided battle sends back to neutral: standing, walking, running, guarding and the like.
bool SentBackToNeutral(int32_t action) {
    switch (action) {
    case 1:
    case 2:
    case 3:
    case 20:
    case 40:
    case 50:
    case 51:
        return true;
    default:
        return false;
    }
}

bool Hurt(int32_t action) {
    return action >= 30 && action <= 38;
}

// One fighter of a decided battle: at rest, or sent to rest now. Hurt enemies count as at rest; hurt members
// only while asleep.
bool Settled(TBCharaObject& fighter, bool hurtIsRest) {
    // Fighters that are dead or inactive must not hold up the end of the battle.
    if (!fighter.Alive || !fighter.Active) return true;
    const int32_t action = int32_t(fighter.Action);
    if (action == fighter.DefaultAction()) return true;
    if (SentBackToNeutral(action)) {
        fighter.ResetToNeutral();
        return true;
    }
    if (hurtIsRest && Hurt(action)) return true;
    return fighter.AilmentMarks[4] != 0;
}

// Gives null when there is no play data, the number is out of range or the place is empty. The
// play data keeps ownership.
game::TPlayerDataObject* CharacterData(int32_t number) {
    if (!game::PlayInfo || !game::PlayInfo->Characters.InRange(number)) return nullptr;
    return game::PlayInfo->Characters[number].get();
}

} // namespace

// The search stops at the first restless enemy but still goes through the members, because Settled
// also sends idle fighters to neutral and members should not have to wait for the enemies.
bool TBattleInfo::AllSettled() {
    bool settled = true;
    for (TBCharaObject* enemy : Enemies)
        if (enemy && !Settled(*enemy, true)) {
            settled = false;
            break;
        }
    for (TBCharaObject* member : Players)
        if (member && !Settled(*member, false)) return false;
    return settled;
}

// The winning side's fighters react whichever side it is; recovery follows only for a win by team
// 1. Members still in their slots get nothing here beyond OnVictory.
void TBattleInfo::ApplyVictory() {
    if (NoRewards) return;
    for (TBCharaObject* fighter : Fighters)
        if (fighter->Team == Result) fighter->OnVictory();
    if (Result != 1 || !game::PlayInfo) return;
    // Marks the characters that have a battle object, in play or benched. Joined characters left
    // unmarked exist only as saved records and recover there.
    rtl::Array1<bool, 1, 12> present;
    present.Fill(false);
    auto mark = [&](TBActionObject* object) {
        const TBCharaObject* member = object ? object->AsFighter() : nullptr;
        if (member && member->Team == 1 && present.InRange(member->Number)) present[member->Number] = true;
    };
    for (TBCharaObject* fighter : Fighters)
        mark(fighter);
    for (TBNamedObject& benched : Bench) {
        mark(benched.Object.get());
        if (TBCharaObject* member = benched.Object->AsFighter()) RecoverBenchedMember(*member);
    }
    for (int32_t k = 1; k <= 12; ++k)
        if (game::PlayInfo->Party.Joined[k] && !present[k])
            if (game::TPlayerDataObject* data = CharacterData(k)) RecoverReserveMember(*data);
}

// Recovers a percentage of the maximum, rounded down and limited to what is missing: 10 percent of
// 250 is 25, but only 10 at 240 HP. It changes the battle values, which WriteBackParty saves
// later.
void TBattleInfo::RecoverBenchedMember(TBCharaObject& m) {
    const auto* member = dynamic_cast<const TBPlayerObject*>(&m);
    const int32_t hpPercent = member ? member->RecoverHPPercent : 10;
    const int32_t mpPercent = member ? member->RecoverMPPercent : 5;
    const int32_t n =
        std::min(int32_t(rtl::Trunc(float(m.Vitals.MaxHP) * float(hpPercent) / 100.0f)), m.Vitals.MaxHP - m.Vitals.HP);
    if (n > 0) m.AddHP(n, false);
    const int32_t k =
        std::min(int32_t(rtl::Trunc(float(m.Vitals.MaxMP) * float(mpPercent) / 100.0f)), m.Vitals.MaxMP - m.Vitals.MP);
    if (k > 0) m.AddMP(k);
}

// These characters have no battle object, so the saved record is changed directly. A MaxHPBase of
// 1000 asks for 160 HP.
void TBattleInfo::RecoverReserveMember(game::TPlayerDataObject& d) {
    d.AddHP(int32_t(rtl::Trunc(float(float(d.MaxHPBase) * 0.16L))));
    d.AddMP(int32_t(rtl::Trunc(float(float(d.MaxMPBase) * 0.08L))));
}

// Nothing is given for a result of 2. The experience must be worked out before the rows are shown,
// since they read it from MemberRecords.
void TBattleInfo::GiveRewards() {
    if (NoRewards || Result == 2 || !game::PlayInfo) return;
    game::TPlayInfo& play = *game::PlayInfo;
    // Only members standing in a slot now count towards the drop bonus; benched ones do not.
    int32_t partyP6 = 0;
    for (TBCharaObject* member : Players)
        if (member) partyP6 += member->Vitals.Params[6];
    int32_t money = 0, experience = 0;
    for (TBCharaObject* fighter : Enemies) {
        auto* enemy = dynamic_cast<TBEnemyObject*>(fighter);
        if (!enemy) continue;
        money += enemy->Money;
        experience += enemy->Experience;
        // Skips the drop roll alone: money and experience were already added above.
        if (NoDrops || enemy->Stolen) continue;
        const int32_t threshold = DropThreshold(enemy->DropChance, DropBonus(partyP6, enemy->Level));
        if (rtl::Random(1000) >= threshold) continue;
        int32_t weights = 0;
        // Sums the same entries that DropEntryOf walks, so a roll below the sum lands on one of
        // them.
        for (int32_t k = 1; k <= 4; ++k)
            if (enemy->DropItems[k] > 0) weights += enemy->DropWeights[k];
        const int32_t entry = DropEntryOf(enemy->DropItems, enemy->DropWeights, rtl::Random(weights));
        if (entry != 0) Drops.AddItem(enemy->DropItems[entry], 1);
    }
    play.AddMoney(money);

    TExperienceShare share;
    // Integer division, so a total of 101 gives a half of 50.
    share.Half = experience / 2;
    share.Frames = Frame;
    for (const TBattleMemberRecord& record : MemberRecords)
        share.ParticipationSum += record.Participation;
    // The average is taken before any experience is added; otherwise a character levelling up in
    // the loop below would shift the shares of those after it.
    int32_t levels = 0;
    for (int32_t k = 1; k <= 12; ++k)
        if (play.Party.Joined[k])
            if (const game::TPlayerDataObject* data = CharacterData(k)) levels += data->Level;
    share.Members = play.Party.MemberCount;
    share.AverageLevel = share.Members > 0 ? float(levels) / float(share.Members) : 0.0f;
    // Every joined character with a record gains, even without having fought: a participation of 0
    // leaves the half share scaled by level.
    for (int32_t k = 1; k <= 12; ++k) {
        game::TPlayerDataObject* data = play.Party.Joined[k] ? CharacterData(k) : nullptr;
        if (!data) continue;
        share.Participation = MemberRecords[k].Participation;
        share.Level = data->Level;
        share.Charm = data->Equipment[4] == ExperienceCharm;
        const int32_t gained = ExperienceOf(share);
        MemberRecords[k].ExperienceGained = gained;
        MemberRecords[k].LevelsGained = data->AddExperience(uint32_t(gained));
    }
    ShowExperienceRows();
    // Each member in a slot gets a growth bonus from every other one there, so the bonus goes both
    // ways within a pair.
    for (TBCharaObject* member : Players) {
        game::TPlayerDataObject* data = member ? member->CharacterRecord() : nullptr;
        if (!data) continue;
        for (TBCharaObject* other : Players)
            if (other && other != member) data->AddGrowthBonus(other->Number);
    }
    // The first slot with item 0 ends the list. Drops itself stays filled because the treasure
    // window reads from it.
    for (const core::TItemBoxSlot& slot : Drops.Slots) {
        if (slot.ItemId == 0) break;
        play.ItemBox.AddItem(slot.ItemId, slot.Count);
    }
    ShowTreasure(money);
}

// Rows go by party slot but records by character number, so both indexes are needed. An empty slot
// leaves its row untouched.
void TBattleInfo::ShowExperienceRows() {
    if (!ResultScreen) return;
    for (int32_t i = 1; i <= 4; ++i) {
        TBCharaObject* member = Players[i];
        if (!member || !MemberRecords.InRange(member->Number)) continue;
        const TBattleMemberRecord& record = MemberRecords[member->Number];
        ResultScreen->ExpWindows[i]->SetInfo(member->CharacterRecord(), record.ExperienceGained,
                                             record.LevelsGained > 0);
    }
}

// The window receives a pointer to Drops, not ownership, so Drops must outlive its use there.
void TBattleInfo::ShowTreasure(int32_t money) {
    if (TreasureWindow) TreasureWindow->SetTreasure(money, &Drops);
}

// Meant to run once per frame. The rewards wait until everyone is at rest, at least 120 frames
// have passed since the decision and nothing holds the focus.
void TBattleInfo::SettleDecidedBattle() {
    if (!Over) return;
    OverFrames += 1;
    // Every frame, so that fighters that fall idle meanwhile are sent back to neutral.
    const bool settled = AllSettled();
    if (!settled || OverFrames < 120 || Focus) return;
    if (!NoRewards) {
        ApplyVictory();
        GiveRewards();
    }
    // Comes after ApplyVictory so that the recovered HP and MP of benched members are saved too,
    // and runs even when there are no rewards.
    WriteBackParty();
    if (!ResultScreen) return;
    // While the result screen holds the focus, the check above returns early, so rewards and
    // write-back are not repeated.
    Focus = ResultScreen.get();
    ResultScreen->Started = 1;
    ResultScreen->Won = Result == 1 ? 1 : 0;
}

// Battle types 23 and 24 leave the saved game as it was: no HP or MP, no counters and no result.
void TBattleInfo::WriteBackParty() {
    if (Request.BattleType == 23 || Request.BattleType == 24 || !game::PlayInfo) return;
    game::TPlayInfo& play = *game::PlayInfo;
    auto writeBack = [](TBCharaObject& member) {
        game::TPlayerDataObject* d = member.CharacterRecord();
        if (!d) return;
        d->HP = WrittenBack(d->HP, member.Vitals.HP, d->MaxHP());
        d->MP = WrittenBack(d->MP, member.Vitals.MP, d->MaxMP());
        d->LastBattleSP = member.Vitals.SP;
    };
    for (int32_t i = 1; i <= 4; ++i)
        if (Request.Party[i].Id != 0 && Players[i]) writeBack(*Players[i]);
    for (TBNamedObject& benched : Bench)
        if (TBCharaObject* member = benched.Object->AsFighter()) writeBack(*member);
    // Counts a battle for each member in a slot at the end, at 60 plus its number: character 5
    // uses variable 65. Benched members are not counted.
    for (TBCharaObject* member : Players)
        if (member && play.Variables.InRange(60 + member->Number)) play.Variables[60 + member->Number] += 1;
    // Escaping takes precedence over Result: 3 for an escape, 1 for a win, 2 for anything else.
    if (Escaping) {
        play.LastBattleResult = 3;
        play.Statistics.EscapeCount += 1;
    } else {
        play.LastBattleResult = Result == 1 ? 1 : 2;
    }
}

// ---- party changes ----

void TBattleInfo::BenchRequestedMembers() {
    for (int32_t i = 1; i <= 4; ++i) {
        // The next member moves up into the slot, so the same slot is looked at again.
        for (;;) {
            // The loop ends at an empty slot or a member without a request. BenchMember clears the
            // request and empties or refills the slot, so each turn makes progress.
            auto* member = dynamic_cast<TBPlayerObject*>(Players[i]);
            if (!member || !member->BenchRequest) break;
            if (Request.BattleType == 14)
                ForceOutMember(i);
            else
                BenchMember(i);
        }
    }
}

// The image is made first, while the member still stands in its slot; afterwards the next member
// may have moved up into it.
void TBattleInfo::ForceOutMember(int32_t slot) {
    if (TBCharaObject* member = Players[slot]) new TexForceOut(*member);
    BenchMember(slot);
}

// Takes the member out of the slot and moves those behind it up, so filled slots stay together.
// Ownership passes from Objects to Bench, which keeps `member` valid for the rest of the method.
void TBattleInfo::BenchMember(int32_t i) {
    if (TBCharaObject* member = Players[i]) {
        if (auto* player = dynamic_cast<TBPlayerObject*>(member)) player->BenchRequest = player->SwitchOutRequest = 0;
        auto listed = std::find_if(Objects.begin(), Objects.end(),
                                   [&](const TBNamedObject& entry) { return entry.Object.get() == member; });
        if (listed != Objects.end()) {
            Bench.push_back(TBNamedObject{"1", std::move(listed->Object)});
            Objects.erase(listed);
        }
        Players[i] = nullptr;
        // JoinMember puts a returning member back at this position.
        if (MemberRecords.InRange(member->Number)) MemberRecords[member->Number].Position = member->Position;
        std::erase(Fighters, member);
        // The overlays do not move to the bench with the member, so they have to be hidden here.
        for (TBEffectObject* overlay :
             {member->ParalysisOverlay, member->ConfusionOverlay, member->SealOverlay, member->ShellOverlay,
              member->WeaponEnchantOverlay, member->ArmourEnchantOverlay})
            if (overlay) overlay->Visible = false;
    }
    game::TPartyState* party = game::PlayInfo ? &game::PlayInfo->Party : nullptr;
    // The slot number serves directly as an index into Order, whose first places therefore have to
    // match the party slots.
    if (party) OrderAfterBench(party->Order, i);

    // Benching slot 2 of A, B, C, D leaves A, C, D and a free slot 4. An Id of 0 is what
    // JoinMember takes as free.
    for (int32_t k = i; k <= 3; ++k)
        Request.Party[k] = Request.Party[k + 1];
    Request.Party[4].Id = 0;
    for (int32_t k = i; k <= 3; ++k)
        Players[k] = Players[k + 1];
    Players[4] = nullptr;
    // Windows and selectors belong to slots, not members, so each slot from the vacated one on is
    // bound to its new occupant.
    for (int32_t k = i; k <= 4; ++k) {
        if (StatusWindows[k]) StatusWindows[k]->SetChara(Players[k]);
        BindSelector(k);
    }
    for (int32_t j = 1; j <= 4; ++j) {
        if (party) party->Active[j] = uint8_t(Players[j] ? Players[j]->Number : 0);
        if (!Players[j]) continue;
        Players[j]->TeamSlot = j;
        // Staggered by slot: slot 1 waits 30, slot 3 waits 90.
        if (auto* member = dynamic_cast<TBPlayerObject*>(Players[j]); member && member->Brain)
            member->Brain->ReviveDelay = 30 * j;
    }
    UpdateHpGaugeFlag();
}

// Links member and selector both ways. A slot without a player closes its selector, so no target
// choice stays open for a member that left.
void TBattleInfo::BindSelector(int32_t slot) {
    TBSMSelectCharacter* selector = TargetSelectors[slot].get();
    auto* member = dynamic_cast<TBPlayerObject*>(Players[slot]);
    if (member) member->TargetSelector = selector;
    if (!selector) return;
    selector->Member = Players[slot];
    if (!member) selector->Shown = selector->Active = false;
}

// Brings a character into the lowest free slot, reusing its benched object with the state it had,
// or creating a new one. With all four slots taken it changes nothing.
void TBattleInfo::JoinMember(int32_t n) {
    int32_t i = 0;
    // Counting down leaves the lowest free slot in `i`: with 2 and 4 free it ends at 2.
    for (int32_t k = 4; k >= 1; --k)
        if (Request.Party[k].Id == 0) i = k;
    if (i == 0) {
        std::fprintf(stderr, "character %d cannot join the battle: every party slot is taken\n", int(n));
        return;
    }
    Request.Party[i].Id = n;
    TBCharaObject* member = nullptr;
    auto benched = std::find_if(Bench.begin(), Bench.end(), [&](const TBNamedObject& entry) {
        const TBCharaObject* fighter = entry.Object->AsFighter();
        return fighter && fighter->Number == n;
    });
    if (benched != Bench.end()) {
        // The pointer is taken before the move empties the bench entry, which is erased only after
        // that.
        member = benched->Object->AsFighter();
        Objects.insert(Objects.begin(), TBNamedObject{"player", std::move(benched->Object)});
        Fighters.push_back(member);
        Bench.erase(benched);
    } else {
        member = CreatePlayer(n, i);
    }
    Players[i] = member;
    game::TPartyState* party = game::PlayInfo ? &game::PlayInfo->Party : nullptr;
    if (party) party->Active[i] = uint8_t(n);
    if (member) {
        member->DeathFrames = 0;
        // In battle type 14 the member starts hidden at a random walking position; otherwise it
        // returns to its recorded one.
        if (Request.BattleType == 14) {
            member->Position = Stage ? Stage->RandomWalkPosition() : core::TVec3{};
            member->Visible = false;
        } else if (MemberRecords.InRange(n)) {
            member->Position = MemberRecords[n].Position;
        }
        member->Direction = 6;
        member->Input = game::InputData[i];
        member->Team = 1;
        member->Stage = Stage.get();
        member->TeamSlot = i;
        if (auto* player = dynamic_cast<TBPlayerObject*>(member)) {
            player->WalkingIn = 1;
            player->WalkInCounter = 0;
            if (party) player->ControlMode = party->Control[i];
            // The settings are taken for the new slot before the mapping is passed on, since the
            // input assigned above also belongs to that slot.
            player->TakeControlSettings(i);
            if (player->Input) player->Input->SetMapping(player->ControlSettings);
        }
    }
    if (StatusWindows[i]) StatusWindows[i]->SetChara(member);
    BindSelector(i);
    // Needs the Active entry written above, or the newcomer would not move up among the active
    // members.
    if (party) OrderAfterJoin(party->Active, party->Order);
    UpdateHpGaugeFlag();
}

// Reads the request's party, so it has to run after each change there.
void TBattleInfo::UpdateHpGaugeFlag() {
    HpGaugeOnCombo = 0;
    for (int32_t i = 1; i <= 4; ++i)
        if (Request.Party[i].Id == 5) HpGaugeOnCombo = 1;
}

void TBattleInfo::DumpObjects(std::vector<std::string>& lines) const {
    // A null object gives null here, so objects without a Source simply fall through to the next
    // label.
    auto magicNumber = [](TBActionObject* object) -> const TBMagicObject* {
        return dynamic_cast<const TBMagicObject*>(object);
    };
    for (const TBNamedObject& entry : Objects) {
        TBActionObject* object = entry.Object.get();
        if (!object) {
            lines.push_back("unknown");
            continue;
        }
        // The first match decides: a fighter, a spell, something whose source is a spell,
        // something owned by a fighter, then anything else. A spell numbered 12 gives a line such
        // as mag:12,3,0,45,1.00,2.00,3.00.
        std::string label;
        if (const TBCharaObject* fighter = object->AsFighter())
            label = rtl::SjisCopyLimited("chr:" + fighter->Name, 28);
        else if (const TBMagicObject* spell = magicNumber(object))
            label = "mag:" + std::to_string(spell->MagicNumber);
        else if (const TBMagicObject* source = magicNumber(object->Source))
            label = "msb:" + std::to_string(source->MagicNumber);
        else if (const TBCharaObject* owner = object->Owner ? object->Owner->AsFighter() : nullptr)
            label = rtl::SjisCopyLimited("sub:" + owner->Name, 28);
        else
            label = "other";
        char values[160];
        std::snprintf(values, sizeof values, ",%d,%d,%d,%.2f,%.2f,%.2f", int32_t(object->Action), object->ActionStep,
                      object->Frame, double(object->Position.X), double(object->Position.Y),
                      double(object->Position.Z));
        lines.push_back(label + values);
    }
}

} // namespace battle

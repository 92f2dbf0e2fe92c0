/*
 * Opens the training and party screens for their tests and sets up the party, skills and cursor
 * they start from. SetUp gives each test 10000 money and characters 1 and 2. The accessors read
 * the screens from the play info, so one must be opened first.
 */
#include "TownScreensFixture.h"

#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uPartyInfo.h"
#include "menu/uTraining.h"

namespace kvtest {

void TownScreensTest::SetUp() {
    CampScreensTest::SetUp();
    game::PlayInfo->Money = 10000;
    Join({1, 2});
}

menu::TTrainingInfo& TownScreensTest::OpenTraining(int32_t frames) {
    // The menu:: prefix matters: without it the name would find this member function itself.
    menu::TTrainingInfo* training = menu::OpenTraining();
    Frames(frames);
    return *training;
}

menu::TTrainingInfo& TownScreensTest::Training() const {
    return *game::PlayInfo->Training;
}

menu::TPartyInfo& TownScreensTest::OpenPartyScreen(int32_t kind, int32_t frames) {
    menu::TPartyInfo* screen = menu::OpenPartyScreen(kind);
    Frames(frames);
    return *screen;
}

menu::TPartyInfo& TownScreensTest::PartyScreen() const {
    return *game::PlayInfo->PartyScreen;
}

void TownScreensTest::Skills(int32_t c, const std::vector<std::pair<int32_t, bool>>& entries) const {
    auto& skills = Chara(c).Skills;
    // Clears all entries first, so skills from the new game do not remain behind the given ones.
    skills.Fill(game::TSkillSlot{});
    int32_t e = 1;
    for (const auto& [skill, enabled] : entries)
        skills[e++] = game::TSkillSlot{uint8_t(skill), enabled, enabled};
}

std::vector<int32_t> TownScreensTest::PartySlots() const {
    const auto& slots = PartyScreen().MemberWindow->Slots;
    return std::vector<int32_t>(slots.begin(), slots.begin() + menu::PartyScreenSlots);
}

void TownScreensTest::PointAt(int32_t slot) const {
    menu::TStSlotGrid& grid = PartyScreen().MemberWindow->Grid;
    // Slots count from 1 down the columns: with three rows, slot 8 is column 3, row 2.
    grid.Column = (slot - 1) / grid.Rows + 1;
    grid.Row = (slot - 1) % grid.Rows + 1;
}

} // namespace kvtest

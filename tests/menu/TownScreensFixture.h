// Fixture of the training and party screens' tests: the camp screens' fixture (a new game on map 1, a party and an
// item box set by hand) with either screen opened over the map as the story programs open it, and their windows at
// hand.
#pragma once

#include "CampScreensFixture.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace menu {
class TTrainingInfo;
class TPartyInfo;
} // namespace menu

namespace kvtest {

class TownScreensTest : public CampScreensTest {
protected:
    void SetUp() override;

    // The training program's opening on the first member, then `frames` frames (the fade-in is over after 9).
    menu::TTrainingInfo& OpenTraining(int32_t frames = 10);
    menu::TTrainingInfo& Training() const;
    // The party program's opening with `kind` and slot 1 locked, then `frames` frames.
    menu::TPartyInfo& OpenPartyScreen(int32_t kind, int32_t frames = 10);
    menu::TPartyInfo& PartyScreen() const;
    // Character c's eight skill entries: {skill, enabled} from entry 1, the rest empty.
    void Skills(int32_t c, const std::vector<std::pair<int32_t, bool>>& entries) const;
    // The twelve slots of the party screen's member window.
    std::vector<int32_t> PartySlots() const;
    // The party screen's cursor moved to slot s (counted down the columns) by setting its cell.
    void PointAt(int32_t slot) const;
};

} // namespace kvtest

/*
 * Builds a save slot by running a short-lived game: the request is checked, a form is started on a
 * virtual clock, a new game is altered to match the request, and the game's own SaveGame writes
 * it. Apply changes party, items, money and switches; the player's place is set afterwards on the
 * current map. The clock and halt flag are process-wide, so both are put back before the result is
 * reported.
 */
#include "support/PreparedSave.h"

#include "core/uError.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"

#include <stdexcept>

namespace kvtest {

namespace {
void Apply(game::TPlayInfo& play, const TPreparedSave& save) {
    game::TPartyState& party = play.Party;
    party.Joined.Fill(0);
    party.Order.Fill(0);
    party.Active.Fill(0);
    party.MemberCount = 0;
    for (const TPreparedMember& m : save.Members) {
        // Places count from 1. A fifth member gets Order[5] and is counted, but takes none of the
        // four active places.
        const int32_t place = ++party.MemberCount;
        party.Joined[m.Character] = 1;
        party.Order[place] = uint8_t(m.Character);
        if (place <= 4) party.Active[place] = uint8_t(m.Character);
        game::TPlayerDataObject& c = *play.Characters[m.Character];
        // Experience goes in before the vitals, so explicit HP and MP values are the last word
        // over whatever the new levels bring.
        if (m.Experience != 0) c.AddExperience(m.Experience);
        if (m.HP >= 0) c.HP = m.HP;
        if (m.MP >= 0) c.MP = m.MP;
        for (size_t k = 0; k < m.Equipment.size() && k < 4; ++k)
            c.Equipment[int32_t(k + 1)] = uint16_t(m.Equipment[k]);
        // Replaces an HP given above. The maximum is read after experience and equipment are set:
        // with a MaxHP() of 500, a wound of 120 leaves 380.
        if (m.Wound != 0) c.HP = c.MaxHP() - m.Wound;
        if (m.MagicPower >= 0) c.Params[3] = int16_t(m.MagicPower);
        // Spells the character already knows are passed over, so only new ones are set.
        for (int32_t spell : m.Magic)
            if (c.FindMagic(spell) == 0) c.SetMagic(spell, true);
        for (int32_t skill : m.Skills)
            c.SetSkill(skill, true);
    }
    play.ItemBox.Clear();
    for (const auto& [item, count] : save.Items)
        play.ItemBox.AddItem(item, count);
    play.Money = save.Money;
    for (int32_t s : save.Switches)
        play.Switches[s] = 1;
}
} // namespace

void WritePreparedSave(const std::string& treeDir, int32_t slot, const TPreparedSave& save) {
    // The request is checked before the clock or application is touched, so a bad one leaves both
    // as they were.
    if (save.Members.empty() || save.Members.size() > 12) throw std::runtime_error("prepared save: 1 to 12 members");
    for (const TPreparedMember& m : save.Members)
        if (m.Character < 1 || m.Character > 12)
            throw std::runtime_error("prepared save: no character " + std::to_string(m.Character));
    for (int32_t s : save.Switches)
        if (s < 1 || s > 1024) throw std::runtime_error("prepared save: no switch " + std::to_string(s));
    platform::TVirtualClock clock;
    platform::SetClock(&clock);
    platform::Application().Restart();
    bool written = false;
    {
        game::TfMain form(game::TStartOptions{treeDir, true});
        form.FormCreate();
        if (!core::HaltRequested) {
            game::TPlayInfo& play = *game::PlayInfo;
            play.NewGame();
            if (save.Map != 1) play.ChangeMap(save.Map);
            Apply(play, save);
            // Set after ChangeMap, so that the values land on the player of the map being saved.
            play.Map->Player->Position.X = save.X;
            play.Map->Player->Position.Y = save.Y;
            play.Map->Player->Layer = save.Layer;
            written = game::SaveGame(slot);
        }
        form.FormDestroy();
    }
    platform::SetClock(nullptr);
    // Copied before the flag is cleared for the next game; otherwise a halt would go unnoticed
    // below.
    const bool halted = core::HaltRequested;
    core::HaltRequested = false;
    if (halted || !written) throw std::runtime_error("prepared save: slot " + std::to_string(slot) + " not written");
}

} // namespace kvtest

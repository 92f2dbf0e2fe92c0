#include "check/TreeCheck.h"

#include "audio/uMusic.h"
#include "battle/uBChrScript.h"
#include "battle/uBEffectCommon.h"
#include "battle/uBPlayer.h"
#include "battle/uBStage.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleEventScript.h"
#include "battle/uCpuAlgorithm.h"
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "field/uAct.h"
#include "field/uEventCommands.h"
#include "field/uFieldChara.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uBattleRequest.h"
#include "game/uDataTables.h"
#include "game/uFieldWindow.h"
#include "game/uFieldWindowSkin.h"
#include "game/uTransInfo.h"
#include "menu/uShopWindows.h"
#include "menu/uStCommandScreen.h"
#include "menu/uStCommon.h"
#include "menu/uStDetailWindow.h"
#include "menu/uStEquipManager.h"
#include "menu/uStSystemConfigWindow.h"
#include "platform/gfx/Texture.h"
#include "platform/system/Application.h"
#include "platform/system/MessageBox.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mkdemo::check {

namespace {

// A path or report as a reader of the check wants it: UTF-8, on one line, below the tree, with "/" between
// folders.
std::string Readable(const std::string& sjis) {
    std::string text = rtl::SjisToUtf8(sjis);
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, " ");
    std::replace(text.begin(), text.end(), '\\', '/');
    for (size_t at; !core::ExeDir.empty() && (at = text.find(core::ExeDir)) != std::string::npos;)
        text.erase(at, core::ExeDir.size());
    return text;
}

// ---- the rows ----

// The six tables the root object loads at start.
void StartupTables(TTreeChecker& c) {
    using Loader = void (game::TDataTables::*)();
    const std::pair<const char*, Loader> tables[] = {
        {"item", &game::TDataTables::LoadItems},          {"magic", &game::TDataTables::LoadMagic},
        {"skill", &game::TDataTables::LoadSkills},        {"initial", &game::TDataTables::LoadCharacters},
        {"eparty", &game::TDataTables::LoadEnemyParties}, {"enemy", &game::TDataTables::LoadEnemyTable}};
    for (const auto& [name, load] : tables)
        c.Guard(std::string("table ") + name, [&c, load = load] { (c.Tables().*load)(); });
}

// Number fonts, window pieces and icons, which every scene draws, and the battle's list frame.
void SharedPictures(TTreeChecker& c) {
    std::unique_ptr<render::TSurfaceBox> box;
    if (c.Guard("the shared pictures", [&box] {
            box = std::make_unique<render::TSurfaceBox>();
            box->LoadSelectFrame();
        }))
        c.SetSharedPictures(std::move(box));
}

// What the tables name of each other and of the shared pictures: icons (when the icon list loaded whole), the
// spells of spell items, the enemies of enemy parties.
void TableReferences(TTreeChecker& c) {
    const game::TDataTables& t = c.Tables();
    const render::TSurfaceBox* box = c.SharedPictures();
    auto icon = [&](int32_t entry, const std::string& who) {
        if (box && (!box->Icons.InRange(entry) || !box->Icons[entry]))
            c.Problem(who + " names icon entry " + std::to_string(entry) + ", which the icon list lacks");
    };
    for (const auto& item : t.Items) {
        if (!item) continue;
        const std::string who = "item " + std::to_string(item->Id);
        if (item->Icon != 0) icon(item->Icon, who);
        if (auto* spell = dynamic_cast<const game::TMagicItemDataObject*>(item.get());
            spell && (!t.Magics.InRange(spell->MagicId) || !t.Magics[spell->MagicId]))
            c.Problem(who + " casts spell " + std::to_string(spell->MagicId) + ", which the magic table lacks");
    }
    for (const auto& spell : t.Magics)
        if (spell && spell->Icon != 0) icon(spell->Icon + 30, "spell " + std::to_string(spell->Id));
    for (int32_t p = 1; p <= t.EnemyParties.High; ++p)
        for (int32_t m = 1; m <= t.EnemyParties[p].Count; ++m) {
            const int32_t id = t.EnemyParties[p].Members[m].Id;
            // Every enemy of the table has its level there.
            if (!t.EnemyTable.InRange(id) || t.EnemyTable[id] == 0)
                c.Problem("enemy party " + std::to_string(p) + " names enemy " + std::to_string(id) +
                          ", which the enemy table lacks");
        }
}

// The system pictures of the start-up probe, the title and its transitions.
void TitlePictures(TTreeChecker& c) {
    for (const char* member : {"title-item1", "title-back", "fade1"})
        c.Guard(std::string("system picture ") + member, [member] { game::LoadSystemPicture(member); });
}

// The field's windows with their skins, the faces the windows' demonstration shows and the field's sprite set
// (the message prompt's frames).
void FieldWindows(TTreeChecker& c) {
    c.Guard("the field windows", [&c] {
        game::TLocationWindow location(177, 32, 286, 44);
        game::TFieldWindows windows;
        windows.CreateFieldWindows(&location, render::TGraphicSetHandle());
        for (int32_t face : {1, 2})
            c.Guard("face " + std::to_string(face), [&] { windows.MessageWindow1->SetFace(face); });
    });
    c.SpriteSet("map\\object1", "the field's sprite set");
}

// The camp menu's sprite set and the pictures it loads at start: its entries, the pull-downs' field, the panels,
// the play-info window, the target panels, the strip, the system screen's lists, slots and tabs, its option list
// and key assignment, the pictures of the magic, skill, equip, status, party and setting screens, and the face and
// the status screen's picture of every character the table has.
void CampMenuPictures(TTreeChecker& c) {
    c.SpriteSet("status\\object1", "the camp menu's sprite set");
    std::vector<std::string> members = {"combobox_frame-left", "combobox_frame-right", "window_player", "info",
                                        "window_target",       "window_ministatus"};
    for (const char* member :
         {"window_system-save", "window_system-load", "window_system-file-slot", "window_system-file-slot-empty",
          "window_system-file-slot-face", "window_system-tab-base1", "window_system-tab-base2",
          "window_system-tab-base3", "window_system-config", "window_system-keyconfigb", "window_setting-control",
          "window_setting-algorithm"})
        members.push_back(member);
    for (const char* member :
         {"window_equip-parameter", "window_equip-parameter2", "status-back", "window_base", "window_name_base",
          "window_status-basic", "window_status-bpara", "window_status-epara", "window_status-equip",
          "window_status-element", "window_status-resistance", "window_party-member", "window_party-member-slot",
          "window_party-member-slot-cursor", "window_party-member-slot-cursor2", "window_magic-detail",
          "window_magic-useset", "window_skill-detail", "window_skill-useset"})
        members.push_back(member);
    // The party screen the story programs open.
    for (const char* member : {"window_party-divide2", "window_party-divide3"})
        members.push_back(member);
    for (int32_t n = 1; n <= 8; ++n)
        for (const char* look : {"-0", "-1"})
            members.push_back(std::to_string(n) + look);
    for (const std::string& member : members)
        c.Guard("camp menu picture " + member, [&member] { menu::LoadStatusPicture(member); });
    for (int32_t n = 1; n <= 12; ++n)
        if (c.Tables().Characters[n]) {
            c.Guard("the face of character " + std::to_string(n),
                    [n] { menu::TMenuPictures("status\\face.spr").Load(std::to_string(n)); });
            c.Guard("the status picture of character " + std::to_string(n),
                    [n] { menu::TMenuPictures("status\\status-chr.spr").Load("chr" + std::to_string(n)); });
        }
}

// The shop's and the training screen's pictures of the map windows' archive.
void ShopPictures(TTreeChecker& c) {
    for (const char* member : {"window_shop-money", "window_shop-number", "window_shop-status", "window_skill-money"})
        c.Guard(std::string("shop picture ") + member,
                [member] { menu::TMenuPictures(game::fieldwindow::MapPictureArchive).Load(member); });
}

// The magic, skill and equip screens, the option list and the shop: the frames they draw from the camp menu's set, and
// the frames the tables' values name there: each spell's attribute, range class and input letters, each skill's kind
// and command.
void CommandScreens(TTreeChecker& c) {
    c.Guard("the camp menu's frame table", [&c] {
        render::TSurfaceBox box(false);
        bool reuse = false;
        render::TGraphicSet& set = *box.GetGraphicSet(core::SprDir + "status\\object1", reuse);
        if (!render::LoadFrameTable(set, core::DataDir + "status\\object1")) return;
        std::vector<int32_t> frames = {menu::UnusedMarkFrame,     menu::EquipArrowFrame,   menu::EquipUpArrowFrame,
                                       menu::EquipDownArrowFrame, menu::OpenGroupFrame,    menu::ClosedGroupFrame,
                                       menu::ShopWornFrame,       menu::ShopUnusableFrame, menu::ShopKnownFrame};
        for (int32_t n = 0; n <= 5; ++n)
            frames.push_back(menu::RangeFrame(n));
        for (int32_t n = 1; n <= 3; ++n)
            frames.push_back(menu::AttributeFrame(n));
        for (const menu::TCommandGlyph& glyph : menu::CommandGlyphs)
            frames.push_back(glyph.Frame);
        for (int32_t frame : frames)
            if (!set.Frames[frame])
                c.Problem("the screens draw frame " + std::to_string(frame) + ", which " +
                          Readable(core::DataDir + "status\\object1") + " lacks");
    });
    auto glyphs = [](const menu::TGlyphCodes& codes) {
        size_t n = 0;
        while (n < codes.size() && codes[n] != 0)
            ++n;
        return n;
    };
    const game::TDataTables& t = c.Tables();
    for (const auto& spell : t.Magics) {
        if (!spell) continue;
        const std::string who = "spell " + std::to_string(spell->Id);
        if (menu::AttributeFrame(spell->Attribute()) == 0)
            c.Problem(who + " has attribute " + std::to_string(spell->Attribute()) + ", which has no picture");
        if (menu::RangeFrame(spell->Mark) == 0)
            c.Problem(who + " has range class " + std::to_string(spell->Mark) + ", which has no picture");
        if (glyphs(menu::DecodeLetters(spell->Caption)) != spell->Caption.size())
            c.Problem(who + "'s letters \"" + Readable(spell->Caption) + "\" are not all A, B, C or D");
    }
    for (const auto& skill : t.Skills) {
        if (!skill) continue;
        const std::string who = "skill " + std::to_string(skill->Id);
        if (menu::AttributeFrame(skill->Kind) == 0)
            c.Problem(who + " has kind " + std::to_string(skill->Kind) + ", which has no picture");
        if (glyphs(menu::DecodeCommand(skill->Label)) != skill->Label.size())
            c.Problem(who + "'s command \"" + Readable(skill->Label) + "\" has a character without a glyph");
    }
}

// The battle's shared sets, which every battle loads, with what the common effects show of theirs, the name
// plate's pictures, the recovery spell's effect, the one spell script of the demo, and every enemy of the table
// with its sheet, script, rules and the scripts of the spells its rules cast.
void BattleScripts(TTreeChecker& c) {
    c.BattleScript("battle\\status-object", "the battle's status pictures");
    c.BattleScript("battle\\effect1", "the battle's common effects", battle::CommonEffectFrames,
                   battle::CommonEffectActions);
    c.Guard("the name plate's pictures", [] { battle::TBNameWindow plate(0, 0, 0, 24); });
    c.Guard("the target selector's pictures", [] { battle::TBSMSelectCharacter selector; });
    c.Guard("the battle menus' pictures", [] {
        battle::TBSMSelectCommand command(0, 0, 100, 88, false);
        battle::TBSMSelectCommand partyCommand(0, 0, 114, 112, true);
        battle::TBSMSelectCommand2 settings(0, 0, 114, 112);
        battle::TBSMEnemyStatus status(0, 0, 512, 304);
    });
    c.Guard("the status panel's, help line's, result rows' and treasure window's pictures", [] {
        battle::TBStatusWindow panel{battle::TBActionSet{}};
        battle::TBInfoWindow help(0, 0, 0, 32);
        battle::TBExpInfoWindow row;
        battle::TBTreasureWindow treasure(0, 0, 0, 32);
    });
    // A battle's set-up loads every spell record's effect and each battle item's.
    for (int32_t n = 1; n <= 128; ++n)
        if (c.Tables().Magics[n])
            c.BattleScript("battle\\magic\\magic" + std::to_string(n), "spell " + std::to_string(n) + "'s effect");
    for (int32_t n : {1, 2, 3, 5, 6, 10, 11, 12, 19})
        if (dynamic_cast<const game::TUseItemDataObject*>(c.Tables().Items[n].get()))
            c.BattleScript("battle\\item\\item" + std::to_string(n), "item " + std::to_string(n) + "'s effect");
    for (int32_t n = 1; n <= 255; ++n) {
        if (c.Tables().EnemyTable[n] == 0) continue;
        const std::string enemy = "enemy " + std::to_string(n);
        c.BattleScript("battle\\enemy\\chr" + std::to_string(n), enemy);
        std::set<int32_t> spells;
        c.Guard(enemy + "'s rules", [&] {
            battle::TBAlgorithmObject rules(nullptr);
            rules.LoadRules(core::DataDir + "battle\\enemy\\cpu" + std::to_string(n));
            for (const auto& rule : *rules.Rules)
                for (const battle::TCpuRuleStep& step : rule->Steps)
                    if (step.Action == 60 && step.Magic > 0) spells.insert(step.Magic);
        });
        for (int32_t m : spells)
            c.BattleScript("battle\\magic\\magic" + std::to_string(m),
                           enemy + "'s rules (spell " + std::to_string(m) + ")");
    }
    // The battle events the monitors of the demo's battle types ask for.
    for (int32_t n = 1; n <= 4; ++n)
        c.Guard("battle event " + std::to_string(n), [n] {
            const std::string path = core::DataDir + "battle\\event\\bevent" + std::to_string(n);
            if (std::unique_ptr<core::TDataTextFile> lines = core::LoadTextFile(path)) {
                battle::TBEventSourceManager script;
                battle::ReadBattleEventFile(script, *lines);
            }
        });
}

// The party member's files: every character number makes a Will until the other characters' classes exist, so
// the battle reads character 1's sheet and script (with the actions the member and Will start), its command
// file, its rules and its face on the battle's face archive.
void PartyMembers(TTreeChecker& c) {
    static constexpr int32_t WillActions[] = {1,  2,  3,  4,   5,   6,   7,   8,   16,  17,  18,  20,
                                              21, 22, 23, 24,  30,  31,  33,  38,  39,  40,  50,  51,
                                              60, 61, 80, 101, 103, 104, 121, 122, 130, 235, 236, 237};
    c.BattleScript("battle\\chr\\chr1", "character 1", {}, WillActions);
    c.Guard("character 1's commands", [] {
        std::vector<std::unique_ptr<input::TCommandData>> commands;
        if (std::unique_ptr<core::TDataTextFile> lines = core::LoadTextFile(core::DataDir + "battle\\chr\\cmd1"))
            battle::ReadCommandLines(*lines, commands);
    });
    c.Guard("character 1's rules",
            [] { battle::TBAlgorithmObject(nullptr).LoadRules(core::DataDir + "battle\\chr\\cpu1"); });
    c.Guard("character 1's battle face", [] { game::fieldwindow::TSkinLoader("battle\\battleface.spr").Load("1"); });
}

// A figure of the field as an actor of a map has loaded it (its character file read, the pictures of its
// frames loaded): its sprite archive, and the frames and actions its actions name.
void Figure(TTreeChecker& c, const field::TCharaObject& figure, const std::string& namedBy) {
    const std::string who = namedBy + ", graphic " + std::to_string(figure.Graphic);
    const std::string name = "map\\chr\\chr" + std::to_string(figure.Graphic);
    c.SpriteArchive(name, who);
    if (!figure.Sprites) return;
    const std::string file = Readable(core::DataDir + name);
    for (int32_t action = 0; action <= field::MaxActionNumber; ++action) {
        const field::TActionScript* script = figure.Script(uint32_t(action));
        if (!script) continue;
        const std::string what = who + ": action " + std::to_string(action);
        for (const auto& command : *script) {
            if (const auto* show = dynamic_cast<const field::TscrAction*>(command.get());
                show && show->Frame != -1 &&
                !(figure.Sprites->Frames.InRange(show->Frame) && figure.Sprites->Frames[show->Frame]))
                c.Problem(what + " shows frame " + std::to_string(show->Frame) + ", which " + file + " lacks");
            if (const auto* jump = dynamic_cast<const field::TscrGoto*>(command.get());
                jump && !figure.Script(uint32_t(jump->Action)))
                c.Problem(what + " goes on in action " + std::to_string(jump->Action) + ", which " + file + " lacks");
        }
    }
}

// The song of the encounter battles, and the menus' sounds.
void SongsAndSounds(TTreeChecker& c) {
    game::TBattleRequest encounter;
    game::SetEncounterRules(encounter, 1);
    c.Song(encounter.Music, "the encounter battle");
    for (int32_t n = 1; n <= 4; ++n)
        c.Sound(n, "the menus");
}

// What a script and its branches name: the songs and sounds they play, the enemy parties they fight and the
// maps they go to.
void ScriptNames(TTreeChecker& c, const field::TEventSourceManager& script, const std::string& who) {
    for (const auto& command : script.Commands) {
        const field::TEventScriptObject* k = command.get();
        if (const auto* bgm = dynamic_cast<const field::TevtBGM*>(k)) {
            if (bgm->Song > 0) c.Song(bgm->Song, who);
        } else if (const auto* sound = dynamic_cast<const field::TevtSound*>(k)) {
            c.Sound(sound->Sound, who);
        } else if (const auto* battle = dynamic_cast<const field::TevtBattle*>(k)) {
            const auto& parties = c.Tables().EnemyParties;
            if (!parties.InRange(battle->Party) || parties[battle->Party].Count == 0)
                c.Problem(who + " fights enemy party " + std::to_string(battle->Party) +
                          ", which the party table lacks");
        } else if (const auto* change = dynamic_cast<const field::TevtMapChange*>(k)) {
            c.Guard(who + ", its map change to map " + std::to_string(change->Map),
                    [&] { core::LoadTextFile(core::DataDir + "map\\map\\map" + std::to_string(change->Map)); });
        } else if (const auto* choice = dynamic_cast<const field::TevtSelect*>(k)) {
            for (const field::TEventSourceManager& branch : choice->Branches)
                ScriptNames(c, branch, who);
        } else if (const auto* condition = dynamic_cast<const field::TevtAlter*>(k)) {
            ScriptNames(c, condition->Holds, who);
            ScriptNames(c, condition->Fails, who);
        }
    }
}

// The map's event file, the scripts its pages name and the figures they wear, and what the scripts name.
void Events(TTreeChecker& c, field::TMapInfo& map, int32_t number, std::set<int32_t>& figures) {
    const std::string who = "map " + std::to_string(number);
    if (!c.Guard(who + ", its events",
                 [&] { map.LoadEventFile(core::DataDir + "map\\event\\event" + std::to_string(number)); }))
        return;
    for (const field::TEventObject* e : map.Events) {
        if (!e) continue;
        const std::string event = who + ", event " + std::to_string(e->Index);
        for (int32_t p = 1; p <= e->PageCount; ++p) {
            const field::TEventPage& page = *e->Pages[p];
            if (page.Script != 0 && !(map.Scripts.InRange(page.Script) && map.Scripts[page.Script]))
                c.Problem(event + ", page " + std::to_string(p) + " starts script " + std::to_string(page.Script) +
                          ", which the event file lacks");
            if (page.Graphic <= 0 || !figures.insert(page.Graphic).second) continue;
            field::TCharaObject& figure = map.AddActor<field::TCharaObject>();
            c.Guard(event, [&] { figure.SetGraphic(page.Graphic); });
            Figure(c, figure, event);
        }
    }
    for (int32_t n = 1; n <= 256; ++n)
        if (map.Scripts[n]) ScriptNames(c, *map.Scripts[n], who + ", script " + std::to_string(n));
}

// The enemy parties a map's encounter table names.
void EncounterParties(TTreeChecker& c, const field::TMapData& map, const std::string& who) {
    const auto& parties = c.Tables().EnemyParties;
    for (int32_t e = 1; e <= map.EncounterCount; ++e) {
        // Party 0 meets nobody; -1 and -2 are the arena's drawn troop and its twelve characters.
        const int32_t party = map.Encounters[e].Party;
        if (party >= -2 && party <= 0) continue;
        if (!parties.InRange(party) || parties[party].Count == 0)
            c.Problem(who + " meets enemy party " + std::to_string(party) + ", which the party table lacks");
    }
}

// The battle stages a map's encounters are fought on (the map's own, 1 without one, and those of its chips):
// each stage's background picture (the layered stage's four, the one it changes to included).
void EncounterStages(TTreeChecker& c, const field::TMapData& map, const std::string& who) {
    if (map.EncounterCount == 0) return;
    std::set<int32_t> stages{map.MapStage < 1 ? 1 : int32_t(map.MapStage)};
    for (int32_t n = 0; n <= field::MaxChipNumber; ++n)
        if (const field::TMapChipObject* chip = map.ChipBox.Chip(n); chip && chip->EncounterStage > 0)
            stages.insert(chip->EncounterStage);
    std::vector<battle::TBCharaObject*> nobody;
    for (int32_t stage : stages)
        c.Guard(who + ", battle stage " + std::to_string(stage),
                [&] { battle::MakeStage(stage, nobody)->ChangeBackground(0); });
}

// The map files the demo has, the new game's town, the dungeon, the cottage's inside and the block room (the event
// files that change maps will name the others), and what each names: its chip set with a picture for every chip,
// its background picture, the enemy parties it meets, the battle stages of its encounters and its song; the
// player's figure as a map load gives it (the new game's, without a party preset); and its events.
void Maps(TTreeChecker& c) {
    // The chip sets and figures take their sprite sets from the current cache.
    render::TSurfaceBox cache(false);
    std::set<int32_t> figures;
    for (int32_t number : {1, 2, 3, 76}) {
        const std::string who = "map " + std::to_string(number);
        field::TMapInfo map;
        if (!c.Guard(who, [&] { map.LoadMapFile(core::DataDir + "map\\map\\map" + std::to_string(number)); })) continue;
        c.Guard(who + ", chip set " + std::to_string(map.ChipSetNumber), [&] { map.ChipBox.Load(map.ChipSetNumber); });
        if (map.BackgroundNumber != 0)
            c.Guard(who + ", background " + std::to_string(map.BackgroundNumber), [&] { map.LoadBackground(); });
        EncounterParties(c, map, who);
        EncounterStages(c, map, who);
        c.Song(map.MusicNumber(), who);
        const int32_t graphic = map.PlayerGraphic(-1);
        if (figures.insert(graphic).second) {
            field::TCharaObject& player = map.AddActor<field::TCharaObject>();
            c.Guard(who + ", the player", [&] { player.SetGraphic(graphic); });
            Figure(c, player, who);
        }
        Events(c, map, number, figures);
    }
}

// The world map as its scene loads it: its minimap picture, the world map file read and its mesh built, its
// destinations, events and haze picture, chip set 0 with a picture for every chip the planes name and for the
// water sheets and the shore, the enemy parties it meets, its song, and the figures of the walker (graphic 31),
// the sailing ship (20) and the airship of the second and third ships (21).
void WorldMap(TTreeChecker& c) {
    render::TSurfaceBox cache(false);
    std::unique_ptr<field::TFieldInfo> world;
    // The scene loads its minimap picture when it is made.
    if (!c.Guard("the world map's minimap", [&] { world = std::make_unique<field::TFieldInfo>(); })) return;
    if (!c.Guard("the world map", [&] { world->LoadTerrain(); })) return;
    if (!c.Guard("the world map, chip set 0", [&] { world->ChipBox.Load(0); })) return;
    field::TFieldShip2Object& airship = world->AddActor<field::TFieldShip2Object>();
    c.Guard("the world map", [&] {
        world->LoadMap(0, false);
        airship.SetGraphic(airship.Row.Graphic);
    });
    c.Song(world->MusicNumber(), "the world map");
    EncounterParties(c, *world, "the world map");
    EncounterStages(c, *world, "the world map");
    std::set<int32_t> missing;
    const auto need = [&](int32_t chip) {
        const field::TMapChipObject* picture = world->ChipBox.Chip(chip);
        if ((!picture || !picture->Texture) && missing.insert(chip).second)
            c.Problem("the world map shows chip " + std::to_string(chip) + ", which chip set 0 lacks");
    };
    for (int32_t chip : {3, 9, 80})
        need(chip);
    for (int32_t y = 0; y <= world->Height; ++y)
        for (int32_t x = 0; x <= world->Width; ++x) {
            need(world->LandCells.At(x, y).Chip);
            if (const int32_t sea = world->SeaCells.At(x, y).Chip) need(sea);
        }
    for (const auto& actor : world->Actors)
        if (actor->Graphic > 0) Figure(c, *actor, "the world map");
}

const TTreeCheck TreeChecks[] = {
    {"start-up tables", StartupTables},
    {"shared pictures", SharedPictures},
    {"table references", TableReferences},
    {"title pictures", TitlePictures},
    {"field windows", FieldWindows},
    {"camp menu pictures", CampMenuPictures},
    {"camp screens", CommandScreens},
    {"shop pictures", ShopPictures},
    {"battle scripts", BattleScripts},
    {"party members", PartyMembers},
    {"songs and sounds", SongsAndSounds},
    {"maps", Maps},
    {"world map", WorldMap},
};

} // namespace

TTreeChecker::TTreeChecker() : StartupTables(std::make_unique<game::TDataTables>()) {
    platform::SetMessageBoxHandler([this](const std::string& text) { Reports.push_back(text); });
}

TTreeChecker::~TTreeChecker() {
    Pictures.reset();
    platform::SetMessageBoxHandler(nullptr);
}

bool TTreeChecker::Guard(const std::string& what, const std::function<void()>& load) {
    const size_t first = Reports.size();
    core::HaltRequested = false;
    try {
        load();
    } catch (const std::exception& e) {
        Reports.push_back(e.what());
    }
    // A report halts the game; the next load runs as on a fresh start.
    core::HaltRequested = false;
    core::ClearErrorContext();
    const bool clean = Reports.size() == first;
    for (size_t i = first; i < Reports.size(); ++i)
        Problem(what + ": " + Readable(Reports[i]));
    Reports.resize(first);
    return clean;
}

bool TTreeChecker::SpriteArchive(const std::string& name, const std::string& namedBy) {
    if (render::FindSpriteArchive(core::SprDir + name + ".spr")) return true;
    Problem(namedBy + ": " + Readable(core::SprDir + name + ".spr") + " is missing");
    return false;
}

void TTreeChecker::SpriteSet(const std::string& name, const std::string& namedBy) {
    if (!SpriteArchive(name, namedBy)) return;
    Guard(namedBy, [&] {
        render::TSurfaceBox box(false);
        bool reuse = false;
        render::TGraphicSet* set = box.GetGraphicSet(core::SprDir + name, reuse);
        if (render::LoadFrameTable(*set, core::DataDir + name)) set->LoadTextures();
    });
}

void TTreeChecker::BattleScript(const std::string& name, const std::string& namedBy, std::span<const int32_t> frames,
                                std::span<const int32_t> actions) {
    if (!SpriteArchive(name, namedBy)) return;
    Guard(namedBy, [&] {
        render::TSurfaceBox box(false);
        bool reuse = false;
        render::TGraphicSet& set = *box.GetGraphicSet(core::SprDir + name, reuse);
        battle::TBattleScript script;
        game::TSoundSet sounds;
        script.Load(core::DataDir + name, set, sounds);
        set.LoadTextures();
        if (core::HaltRequested) return;
        for (int32_t i = 0; i <= render::MaxSpriteFrame; ++i) {
            const platform::gfx::Texture* picture = set.Textures[i];
            if (!set.Frames[i] || !picture) continue;
            const render::TSpriteData& frame = *set.Frames[i];
            if (picture->ImageWidth() != frame.Width() || picture->ImageHeight() != frame.Height())
                Problem(namedBy + ": frame " + std::to_string(i) + " of " + Readable(core::DataDir + name) + " is " +
                        std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) + ", its picture " +
                        std::to_string(picture->ImageWidth()) + " x " + std::to_string(picture->ImageHeight()));
        }
        for (int32_t frame : frames)
            if (!set.Frames[frame])
                Problem(namedBy + ": " + Readable(core::DataDir + name) + " lacks frame " + std::to_string(frame));
        for (int32_t action : actions)
            if (!script.Refs[action])
                Problem(namedBy + ": " + Readable(core::DataDir + name) + " lacks action " + std::to_string(action));
    });
}

void TTreeChecker::Song(int32_t n, const std::string& namedBy) {
    if (!audio::SongExists(n))
        Problem(namedBy + ": song " + std::to_string(n) + " is missing (" + Readable(core::MusicDir) +
                audio::SongFileName(n) + ", or that member of " + Readable(core::DataDir) + "music.exd)");
}

void TTreeChecker::Sound(int32_t n, const std::string& namedBy) {
    if (!audio::SoundExists(n))
        Problem(namedBy + ": sound " + std::to_string(n) + " is missing (" + Readable(core::WaveDir) +
                audio::SoundFileName(n) + ", or that member of " + Readable(core::DataDir) + "wave.exd)");
}

void TTreeChecker::Problem(const std::string& text) {
    Problems.push_back(text);
}

void TTreeChecker::SetSharedPictures(std::unique_ptr<render::TSurfaceBox> box) {
    Pictures = std::move(box);
}

std::vector<std::string> CheckDataTree(const std::string& treeFolder) {
    core::SetFolders(treeFolder);
    // The reports detach the frame loop; a tool or test that goes on finds it as it was.
    const bool idle = platform::Application().IdleAttached;
    std::vector<std::string> problems;
    {
        TTreeChecker checker;
        for (const TTreeCheck& row : TreeChecks) {
            const size_t first = checker.Problems.size();
            row.Run(checker);
            for (size_t i = first; i < checker.Problems.size(); ++i)
                checker.Problems[i] = std::string(row.Title) + ": " + checker.Problems[i];
        }
        problems = std::move(checker.Problems);
    }
    platform::Application().IdleAttached = idle;
    return problems;
}

} // namespace mkdemo::check

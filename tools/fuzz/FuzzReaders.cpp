// Fuzz target for every reader of outside bytes. KV_FUZZ_MODE names the reader (one mode per run, so each has
// its own corpus and its own time); KV_FUZZ_MODE=list prints the modes with their longest input. Readers may
// refuse input with the game's exceptions; anything else (a crash, a sanitizer report, a hang, a huge
// allocation) is a finding.
//
// A new reader gets a mode: a function below that hands the bytes to the reader as the game does, a row of
// Modes, and seed inputs in tools/fuzz/corpus/<mode>/. scripts/fuzz picks the mode up from the list.
#include "battle/uBAct.h"
#include "battle/uBChrScript.h"
#include "battle/uBEnemy.h"
#include "battle/uBPlayer.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleEventScript.h"
#include "battle/uCpuAlgorithm.h"
#include "core/Folders.h"
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "core/uDataTextFile.h"
#include "field/uAct.h"
#include "field/uEventFile.h"
#include "field/uFieldTerrain.h"
#include "field/uMapFile.h"
#include "field/uMapInfo.h"
#include "field/uWorldDestination.h"
#include "game/uDataTables.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "game/uSaveLoad.h"
#include "platform/audio/MidiFile.h"
#include "platform/audio/Wave.h"
#include "platform/gfx/Texture.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/IniFile.h"
#include "render/uSurfaceSets.h"
#include "rtl/BinaryIO.h"
#include "rtl/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {
using TBytes = std::span<const uint8_t>;

std::string_view TextOf(TBytes data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

void Archive(TBytes data) {
    core::TQDAMemorySource source(data);
    core::TQDADirectory dir = core::ReadQDADirectory(source);
    for (const auto& e : dir.Entries) {
        try {
            core::ReadQDAEntryData(source, dir, e);
        } catch (const core::EQDAError&) {
        }
    }
    if (!dir.Entries.empty()) core::ReadQDAEntry(source, dir.Entries.back().ID);
}

void BytePairs(TBytes data) {
    // Packing and expanding give the bytes back.
    std::vector<uint8_t> packed = core::PackBytePairs(data);
    if (core::ExpandBytePairs(packed, static_cast<uint32_t>(data.size())) !=
        std::vector<uint8_t>(data.begin(), data.end()))
        std::abort();
    // The input as packed blocks, with a claimed size near the real one so that well-formed blocks get past the
    // size check now and then.
    if (data.size() < 3) return;
    core::ExpandBytePairs(data.subspan(2), static_cast<uint32_t>(data[0] | data[1] << 8));
}

void Tables(TBytes data) {
    core::TDataTextFile lines(TextOf(data));
    auto tables = std::make_unique<game::TDataTables>();
    using Reader = void (game::TDataTables::*)(const core::TDataTextFile&);
    for (Reader read : {&game::TDataTables::ReadItems, &game::TDataTables::ReadMagic, &game::TDataTables::ReadSkills,
                        &game::TDataTables::ReadCharacters, &game::TDataTables::ReadEnemyParties,
                        &game::TDataTables::ReadEnemyTable}) {
        try {
            ((*tables).*read)(lines);
        } catch (const rtl::Exception&) {
        }
    }
    for (const auto& line : lines) {
        for (const auto& field : core::SplitString(line, "|")) {
            try {
                core::SplitToInts(field, " ");
            } catch (const rtl::EConvertError&) {
            }
            try {
                core::SplitToFloats(field, "*");
            } catch (const rtl::EConvertError&) {
            }
        }
    }
}

// A sprite archive's member as the sprite sets load it.
void Bmp(TBytes data) {
    platform::gfx::Texture texture;
    texture.LoadBmp(data);
}

void Wave(TBytes data) {
    platform::audio::DecodeWave(data);
}

void Midi(TBytes data) {
    platform::audio::ReadMidiFileInfo(data);
}

// The whole slot as LoadGame reads it, then every 256-byte record as a character's two records, which the
// load hands to the characters as they stand.
void Slot(TBytes data) {
    game::SaveSlotDamage(data);
    game::TPlayerDataObject character;
    for (size_t at = 0; data.size() - at >= game::SaveRecordSize; at += game::SaveRecordSize) {
        rtl::TRecordReader first(data.subspan(at, game::SaveRecordSize)),
            second(data.subspan(at, game::SaveRecordSize));
        character.ReadFirstRecord(first);
        character.ReadSecondRecord(second);
    }
}

void SystemFile(TBytes data) {
    game::SystemFileOptions(data);
}

// "config.ini" as the main form reads it.
void Config(TBytes data) {
    const platform::TIniFile ini = platform::TIniFile::FromText(TextOf(data));
    for (int32_t b = 0; b <= 7; ++b)
        game::KeyLetterToScanCode(ini.ReadString("keyboard", "btn" + std::to_string(b), "Z"));
    ini.ReadBool("window", "fullscreen", false);
}

// The runner's input script, played to its last entry.
void InputScript(TBytes data) {
    platform::input::TInputScript script = platform::input::TInputScript::Parse(TextOf(data));
    std::vector<int64_t> frames;
    for (const auto& e : script.Entries)
        frames.push_back(e.Frame);
    platform::input::TScriptedInputBackend backend(std::move(script));
    for (int64_t frame : frames)
        backend.BeginFrame(frame);
}

// The field's readers may refuse a text only with the conversion error the frame guard reports; any other
// exception (an index outside a plane or table) is a finding.
template <typename F> void FieldReader(TBytes data, F read) {
    const core::TDataTextFile lines(TextOf(data));
    try {
        read(lines);
    } catch (const rtl::EConvertError&) {
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.Message.c_str());
        std::abort();
    }
}

// A town or dungeon map file over a small chip set, then passability and the chip under a cell at the map's
// corners and a cell past them, on every layer and the ones beyond.
void MapFile(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        auto map = std::make_unique<field::TMapData>();
        render::TGraphicSet set("chips");
        map->ChipBox.Sprites = &set;
        map->ChipBox.ReadChipFile(core::TDataTextFile("0|0 0 32 32 0 0|1 1 1 1|0 1|0\n1|0 0 32 32 0 0|0 0 0 0|0 1|0\n"
                                                      "2|0 0 32 32 0 0|1 0 1 0|1 1|2\n*\n"));
        field::ReadMapFile(*map, lines);
        const int32_t w = map->Width, h = map->Height;
        for (int32_t layer = 0; layer <= field::MaxLayers + 1; ++layer)
            for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{-1, -1}, std::pair{w, h}}) {
                map->ChipBlocks(x, y, core::TRect{32 * x - 12, 32 * y - 6, 32 * x + 12, 32 * y + 6}, layer);
                if (map->Layers.InRange(layer) && map->Layers[layer]) map->Layers[layer]->ChipAt(x, y);
            }
    });
}

void ChipSet(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        field::TMapChipBox box;
        render::TGraphicSet set("chips");
        box.Sprites = &set;
        box.ReadChipFile(lines);
    });
}

// A frame table with the margin rule, then what follows its star without it, as character files go on.
void FrameTable(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        render::TGraphicSet set("frames");
        render::ReadFrameLines(set, lines, render::ReadFrameLines(set, lines), false);
    });
}

// A battle action script, then every action it has run for a few frames by an object of its own, with its
// volumes placed and met. No battle holds the object, so what needs one is refused with the game's exceptions.
void BattleScript(TBytes data) {
    const core::TDataTextFile lines(TextOf(data));
    render::TGraphicSet set("fuzz");
    battle::TBattleScript script;
    game::TSoundSet sounds;
    try {
        script.Read(lines, "fuzz", set, sounds);
    } catch (const rtl::Exception&) {
    }
    for (int32_t action = 0; action <= battle::MaxAction; ++action) {
        if (!script.Refs[action]) continue;
        battle::TBActionObject actor("");
        actor.TakeActionSet(script.ActionSet(&set));
        try {
            actor.SetAction(action, 0);
            for (int32_t frame = 0; frame < 4 && !actor.Finished; ++frame) {
                for (int32_t step = 1; step <= 8; ++step)
                    actor.Run(step == 1);
                std::vector<battle::TBscrHit*> hits;
                std::vector<battle::TBscrAttack*> attacks;
                actor.CollectHitVolumes(hits);
                actor.CollectAttackVolumes(attacks);
                for (const battle::TBscrAttack* attack : attacks)
                    for (const battle::TBscrHit* hit : hits)
                        attack->Shape->Intersects(*hit->Shape);
                actor.PurgeExpiredVolumes();
            }
        } catch (const rtl::Exception&) {
        }
    }
}

// The enemy table as an enemy's loading reads it: every line that is not a comment is an enemy's line. A line
// with a field or number missing is refused with EDataError, a word where a number belongs with EConvertError.
void EnemyLines(TBytes data) {
    const core::TDataTextFile lines(TextOf(data));
    for (const std::string& line : lines) {
        if (core::IsCommentLine(line)) continue;
        try {
            battle::ReadEnemyLine(line);
        } catch (const rtl::EDataError&) {
        } catch (const rtl::EConvertError&) {
        }
    }
}

// A behaviour-rule file as an enemy kind's rule store reads it, then each rule looked up by its name.
void CpuRules(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        battle::TBAlgorithmObject rules(nullptr);
        try {
            rules.ReadRules(lines);
        } catch (const rtl::EConvertError&) {
        }
        for (const auto& rule : *rules.Rules)
            if (rules.FindRule(rule->Name) == nullptr) std::abort();
    });
}

// A member's command file as LoadCommands reads it after the built-in two, then each command matched against
// a short history of every direction with the buttons pressed in turn, facing either way. A line with a field or
// number missing is refused with EDataError, a word where a number belongs with EConvertError.
void CommandFile(TBytes data) {
    const core::TDataTextFile lines(TextOf(data));
    std::vector<std::unique_ptr<input::TCommandData>> commands;
    battle::AddBuiltInCommands(commands);
    try {
        battle::ReadCommandLines(lines, commands);
    } catch (const rtl::EDataError&) {
    } catch (const rtl::EConvertError&) {
    }
    input::TInputHistory history;
    for (uint8_t frame = 0; frame < 24; ++frame) {
        input::TInputStep step = input::TInputStep::OfDirection(uint8_t(1 + frame % 9));
        step.Buttons[frame % 8] = frame % 3 == 0;
        history.Append(step);
        for (const auto& command : commands)
            for (bool mirror : {false, true})
                if (command->MatchLast(history, mirror)) command->Match(history, mirror);
    }
}

// A field character file as SetGraphic reads it into an actor and its sprite set, then every action it has is
// started and run for a few frames, so that the steps and gotos it holds are followed.
void CharaFile(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        field::TCharaObject actor;
        render::TGraphicSet set("chr");
        actor.Sprites = &set;
        field::ReadCharaFile(actor, &set, lines);
        for (uint32_t action = 0; action <= uint32_t(field::MaxActionNumber); ++action) {
            if (!actor.Script(action)) continue;
            actor.SetAction(action, 0);
            for (int32_t frame = 0; frame < 4; ++frame) {
                actor.Moved = frame % 2 == 1;
                actor.Update();
            }
        }
    });
}

// A map's event file read into a field scene of its own, then a few frames of the event pass with the action
// key held and the events' walks, so that pages, routes, random walks, triggers and scripts are followed.
void EventFile(TBytes data) {
    static field::TMapInfo* map = new field::TMapInfo();
    FieldReader(data, [](const core::TDataTextFile& lines) {
        field::CurrentMap = map;
        map->ClearActors();
        for (auto& script : map->Scripts)
            script.reset();
        map->RunningEvent = 0;
        map->MakePlayerAndFollowers();
        field::ReadEventFile(*map, lines);
        for (int32_t frame = 0; frame < 8; ++frame) {
            map->ActionPressed = true;
            map->Player->Direction = uint32_t(frame % 10);
            map->UpdateEvents();
            map->ProcessWalkQueues();
            map->Update();
        }
    });
}

// A battle event file read as the battle's event info reads it, then a few frames of its commands (no battle and
// no map behind them: the commands that need one pass over it).
void BattleEventFile(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        battle::TBEventSourceManager script;
        battle::ReadBattleEventFile(script, lines);
        for (int32_t frame = 0; frame < 8 && !script.Run(); ++frame) {
        }
    });
}

// The world map file as the world map scene reads it, the mesh built on what it read (the bridge completed or
// not by the input's length), the land raised, then the height and the slope under points at the map's corners,
// past them and between them, on both planes. The reader clears the planes itself, so one terrain serves every
// input.
void WorldMap(TBytes data) {
    static field::TMapData* const map = new field::TMapData;
    static field::TWorldTerrain* const terrain = new field::TWorldTerrain(*map);
    FieldReader(data, [bridge = data.size() % 2 == 1](const core::TDataTextFile& lines) {
        terrain->ReadWorldMapFile(lines);
        terrain->BuildTerrainMesh(bridge);
        terrain->RaiseLandHeights();
        const float w = float(map->PixelWidth), h = float(map->PixelHeight);
        for (const field::TTerrainPlane* plane : {&terrain->LandCells, &terrain->SeaCells})
            for (float y : {-40.0f, 0.0f, h / 3 + 0.5f, h - 1, h + 40})
                for (float x : {-40.0f, 0.0f, w / 2 + 7.5f, w - 1, w + 40}) {
                    terrain->HeightAt(*plane, x, y);
                    terrain->SteepnessAt(*plane, x, y);
                }
    });
}

// The world map's destination file as its scene reads it, then every record tested against alternating switches.
void Destinations(TBytes data) {
    FieldReader(data, [](const core::TDataTextFile& lines) {
        for (const field::TWorldDestination& d : field::ReadDestinations(lines))
            field::DestinationHolds(d, [](int32_t s) { return s % 2 == 1; });
    });
}

struct TFuzzMode {
    const char* Name;
    size_t MaxLength; // the longest input libFuzzer makes
    void (*Run)(TBytes data);
};

const TFuzzMode Modes[] = {
    {"archive", 16384, Archive},
    {"bytepairs", 16384, BytePairs},
    {"tables", 16384, Tables},
    {"bmp", 16384, Bmp},
    {"wav", 16384, Wave},
    {"midi", 8192, Midi},
    {"slot", 32768, Slot},
    {"sysfile", 1024, SystemFile},
    {"config", 4096, Config},
    {"script", 4096, InputScript},
    {"map", 32768, MapFile},
    {"chipset", 8192, ChipSet},
    {"frametable", 8192, FrameTable},
    {"battlescript", 16384, BattleScript},
    {"enemyline", 4096, EnemyLines},
    {"cpurules", 16384, CpuRules},
    {"commands", 4096, CommandFile},
    {"charafile", 16384, CharaFile},
    {"eventfile", 16384, EventFile},
    {"bevent", 8192, BattleEventFile},
    {"worldmap", 65536, WorldMap},
    {"dest", 8192, Destinations},
};

const TFuzzMode* Mode = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string_view name = std::getenv("KV_FUZZ_MODE") ? std::getenv("KV_FUZZ_MODE") : "";
    for (const TFuzzMode& m : Modes) {
        if (name == "list") std::printf("%s %zu\n", m.Name, m.MaxLength);
        if (name == m.Name) Mode = &m;
    }
    if (name == "list") std::exit(0);
    if (!Mode) {
        std::fprintf(stderr, "KV_FUZZ_MODE must name a mode; KV_FUZZ_MODE=list lists them\n");
        std::exit(2);
    }
    // No data tree: a slot that names a song is refused as it would be on a tree without that song.
    core::SetFolders("/nonexistent/kv-fuzz/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    try {
        Mode->Run(TBytes(bytes, size));
    } catch (const rtl::Exception&) {
    }
    return 0;
}

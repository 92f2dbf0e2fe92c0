/*
 * Turns the running game held in PlayInfo into a slot file of 256-byte records and back, and keeps
 * a small system file from which the options are restored. Saving builds the whole file in memory,
 * in a fixed order from version and summary through map and actors to the characters, and then
 * replaces the slot in one step. Loading first parses the whole file into a TSaveData, where
 * damage is reported as an exception, and only then applies it to PlayInfo, so a rejected file
 * leaves the game unchanged. Each reader must match its writer byte for byte. A file without a
 * known version is read as the older layout, which starts directly with the summary.
 */
#include "game/uSaveLoad.h"

#include "audio/uMusic.h"
#include "core/Folders.h"
#include "core/uError.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/system/Files.h"
#include "rtl/BinaryIO.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace game {

namespace {

// ---- records -------------------------------------------------------------------------------------------------

struct TSummaryRecord {
    int32_t Money = 0;
    TPartyState Party;
    uint8_t LeaderLevel = 0;
    TPlayTime PlayTime;
    std::string MapName;
    TOptions Options;
    TPlayStatistics Statistics;
    int32_t Music = 0;

    // Text fields take one length byte more than their limit, so the map name occupies 49 bytes
    // and the options start at byte 91. SystemFileOptions relies on that position.
    void Read(rtl::TRecordReader& r) {
        Money = r.ReadI32();
        r.ReadU8s(Party.Joined.Items);
        r.ReadU8s(Party.Order.Items);
        r.ReadU8s(Party.Active.Items);
        r.ReadU8s(Party.Reserve.Items);
        Party.MemberCount = r.ReadU8();
        LeaderLevel = r.ReadU8();
        PlayTime.Hours = r.ReadU16();
        PlayTime.Minutes = r.ReadU8();
        PlayTime.Seconds = r.ReadU8();
        MapName = r.ReadText(48);
        Options.Read(r);
        r.Skip(2);
        Statistics.Read(r);
        Music = r.ReadI32();
        r.Skip(28);
    }

    // Has to come to exactly 256 bytes: SaveGame adds no padding after it, while ReadSlot jumps to
    // the next record by size. A new field must take its room from the zeros at the end.
    void Write(rtl::TRecordWriter& w) const {
        w.WriteI32(Money);
        w.WriteU8s(Party.Joined.Items);
        w.WriteU8s(Party.Order.Items);
        w.WriteU8s(Party.Active.Items);
        w.WriteU8s(Party.Reserve.Items);
        w.WriteU8(Party.MemberCount);
        w.WriteU8(LeaderLevel);
        w.WriteU16(PlayTime.Hours);
        w.WriteU8(PlayTime.Minutes);
        w.WriteU8(PlayTime.Seconds);
        w.WriteText(MapName, 48);
        Options.Write(w);
        w.WriteZeros(2);
        Statistics.Write(w);
        w.WriteI32(Music);
        w.WriteZeros(28);
    }

    // Party bytes that name no character, and a song the data tree does not hold, mark a damaged file.
    void Check() const {
        auto within = [](std::span<const uint8_t> bytes, uint8_t high) {
            return std::all_of(bytes.begin(), bytes.end(), [high](uint8_t b) { return b <= high; });
        };
        // Joined holds flags of 0 or 1. The other lists hold character numbers 1 to 12, with 0 for
        // an empty place, and later code uses these numbers as indexes.
        if (!within(Party.Joined.Items, 1) || !within(Party.Order.Items, 12) || !within(Party.Active.Items, 12) ||
            !within(Party.Reserve.Items, 12) || Party.MemberCount > 12)
            throw rtl::EDataError("party record damaged");
        // Song 0 means that no music was playing and needs no file.
        if (Music != 0 && !audio::SongExists(Music))
            throw rtl::EDataError("summary record damaged: song " + std::to_string(Music) + " is not in the data tree");
    }
};

// The map record keeps the file's own names: MapNumber is the scene's MapId, ViewX/ViewY its ScrollX/ScrollY,
// ViewFollows its FollowPlayer and StartX .. StartLayer its entry fields.
struct TMapRecord {
    uint16_t MapNumber = 0;
    int32_t ViewX = 0, ViewY = 0;
    uint8_t ViewFollows = 0;
    int32_t StartX = 0, StartY = 0;
    uint8_t StartFacing = 0, StartLayer = 0;
    core::TBlendColor Tint;
    field::TMapInfo::TFadeFields Fade;
    uint8_t EncountersOff = 0;
    uint16_t EncounterCountdown = 0;
    uint16_t EventCount = 0;
    uint8_t AboardShip = 0;
};

void ReadColor(rtl::TRecordReader& r, core::TBlendColor& c) {
    c.Mode = r.ReadI8();
    c.A = r.ReadU8();
    c.R = r.ReadU8();
    c.G = r.ReadU8();
    c.B = r.ReadU8();
}

void WriteColor(rtl::TRecordWriter& w, const core::TBlendColor& c) {
    w.WriteI8(c.Mode);
    w.WriteU8(c.A);
    w.WriteU8(c.R);
    w.WriteU8(c.G);
    w.WriteU8(c.B);
}

// The fields take 43 bytes and the skipped 213 complete the record. WriteMapRecord keeps the same
// positions, including the single filler bytes.
void ReadMapRecord(rtl::TRecordReader& r, TMapRecord& m) {
    m.MapNumber = r.ReadU16();
    m.ViewX = r.ReadI32();
    m.ViewY = r.ReadI32();
    m.ViewFollows = r.ReadU8();
    r.Skip(1);
    m.StartX = r.ReadI32();
    m.StartY = r.ReadI32();
    m.StartFacing = r.ReadU8();
    m.StartLayer = r.ReadU8();
    ReadColor(r, m.Tint);
    m.Fade.Active = r.ReadBool();
    m.Fade.Kind = r.ReadU8();
    m.Fade.Target = r.ReadU8();
    m.Fade.Step = r.ReadU8();
    ReadColor(r, m.Fade.Color);
    m.EncountersOff = r.ReadU8();
    r.Skip(1);
    m.EncounterCountdown = r.ReadU16();
    m.EventCount = r.ReadU16();
    m.AboardShip = r.ReadU8();
    r.Skip(213);
    // Tested before ReadSlot sizes its event list by this count; 256 is also the highest event
    // number ApplySlot accepts.
    if (m.EventCount > 256) throw rtl::EDataError("map record damaged");
}

void WriteMapRecord(rtl::TRecordWriter& w, const field::TMapInfo& map) {
    w.WriteU16(uint16_t(map.MapId));
    w.WriteI32(map.ScrollX);
    w.WriteI32(map.ScrollY);
    w.WriteU8(map.FollowPlayer);
    w.WriteZeros(1);
    w.WriteI32(map.EntryX);
    w.WriteI32(map.EntryY);
    w.WriteU8(map.EntryFacing);
    w.WriteU8(map.EntryLayer);
    WriteColor(w, map.Tint);
    w.WriteBool(map.FadeActive);
    w.WriteU8(map.FadeKind);
    w.WriteU8(map.FadeTarget);
    w.WriteU8(map.FadeStep);
    WriteColor(w, map.FadeColor);
    w.WriteU8(map.EncountersOff);
    w.WriteZeros(1);
    w.WriteU16(uint16_t(map.EncounterCountdown));
    w.WriteU16(uint16_t(map.EventCount()));
    // The ship flag is stored only for map 0, the one map on which ApplySlot boards the ship
    // again.
    w.WriteU8(map.MapId == 0 && map.AboardShip ? 1 : 0);
    w.WriteZeros(213);
}

using TMotion = field::TActionObject::TMotion;

void ReadVec(rtl::TRecordReader& r, core::TVec3& v) {
    v.X = r.ReadSingle();
    v.Y = r.ReadSingle();
    v.Z = r.ReadSingle();
}

bool IsFinite(const core::TVec3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

void WriteVec(rtl::TRecordWriter& w, const core::TVec3& v) {
    w.WriteSingle(v.X);
    w.WriteSingle(v.Y);
    w.WriteSingle(v.Z);
}

// Takes 76 bytes: nine floats and ten 32-bit values. An actor record holds two of these blocks, so
// a change of size here moves every field behind them.
void ReadMotion(rtl::TRecordReader& r, TMotion& m) {
    ReadVec(r, m.Position);
    ReadVec(r, m.Velocity);
    ReadVec(r, m.Acceleration);
    m.Direction = r.ReadU32();
    m.MoveDirection = r.ReadI32();
    m.Frame = r.ReadI32();
    m.PendingFrame = r.ReadI32();
    m.Action = r.ReadU32();
    m.ActionStep = r.ReadI32();
    m.FrameDuration = r.ReadI32();
    m.FrameCounter = r.ReadI32();
    m.Reserved32 = r.ReadI32();
    m.ActionEnded = r.ReadU32();
}

void WriteMotion(rtl::TRecordWriter& w, const TMotion& m) {
    WriteVec(w, m.Position);
    WriteVec(w, m.Velocity);
    WriteVec(w, m.Acceleration);
    w.WriteU32(m.Direction);
    w.WriteI32(m.MoveDirection);
    w.WriteI32(m.Frame);
    w.WriteI32(m.PendingFrame);
    w.WriteU32(m.Action);
    w.WriteI32(m.ActionStep);
    w.WriteI32(m.FrameDuration);
    w.WriteI32(m.FrameCounter);
    w.WriteI32(m.Reserved32);
    w.WriteU32(m.ActionEnded);
}

// For a step, A is the direction and B the number of frames; for a destination, they are the
// target X and Y.
struct TWalkEntry {
    uint8_t Kind = 0; // 1 step, 2 destination, 0 another kind
    int32_t A = 0, B = 0;
};

// The actor record keeps the file's own names: Age is the actor's FrameTotal, PreviousMotion its LastState, and
// bytes 161 to 163 hold its Looping, PassThrough and Immobile bytes as they are, the last two under the names
// Solid and Frozen.
struct TActorRecord {
    int32_t Age = 0;
    uint16_t PreviousAction = 0;
    TMotion Motion, PreviousMotion;
    uint8_t Layer = 0, Looping = 0, Solid = 0, Frozen = 0;
    uint16_t Graphic = 0;
    float Speed = 0;
    uint16_t EventNumber = 0;
    uint8_t Visible = 0;
    std::vector<TWalkEntry> Walk;
};

// ReadActor rejects a longer list as damage, and WriteActor cuts the queue to this length, so a
// file written here passes the check.
constexpr size_t kMaxWalk = 256;
constexpr size_t kWalkEntrySize = 12;

// The fixed part is 256 bytes, followed by a walk block whose size depends on walkCount. Actors
// therefore have no fixed place in the file, and each must be read to find the next.
void ReadActor(rtl::TRecordReader& r, TActorRecord& a) {
    a.Age = r.ReadI32();
    a.PreviousAction = r.ReadU16();
    r.Skip(2);
    ReadMotion(r, a.Motion);
    ReadMotion(r, a.PreviousMotion);
    a.Layer = r.ReadU8();
    a.Looping = r.ReadU8();
    a.Solid = r.ReadU8();
    a.Frozen = r.ReadU8();
    a.Graphic = r.ReadU16();
    r.Skip(2);
    a.Speed = r.ReadSingle();
    a.EventNumber = r.ReadU16();
    r.Skip(4 + 1 + 1); // page count, route position, active page and object flag: written, not read
    a.Visible = r.ReadU8();
    r.Skip(1);
    const uint16_t walkCount = r.ReadU16();
    r.Skip(72);
    // Checked before the resize, so a damaged count cannot ask for a large list or send the final
    // Seek far past the data.
    if (walkCount > kMaxWalk) throw rtl::EDataError("actor record damaged");
    // An actor at a position that is no number is never drawn and never reached.
    for (const TMotion* m : {&a.Motion, &a.PreviousMotion})
        if (!IsFinite(m->Position) || !IsFinite(m->Velocity) || !IsFinite(m->Acceleration))
            throw rtl::EDataError("actor record damaged: a position or motion is not a finite number");
    if (!std::isfinite(a.Speed)) throw rtl::EDataError("actor record damaged: the speed is not a finite number");
    const size_t blockStart = r.Position();
    a.Walk.resize(walkCount);
    for (auto& e : a.Walk) {
        e.Kind = r.ReadU8();
        r.Skip(3);
        e.A = r.ReadI32();
        e.B = r.ReadI32();
    }
    // The entries are packed at 12 bytes each, yet the file reserves a whole record for each of
    // them. With 3 entries, 36 bytes are read and the position then moves to 768 bytes after the
    // start of the block.
    r.Seek(blockStart + walkCount * SaveRecordSize);
}

// event is null for the player, whose event number is then 0; for an event, a and event are the
// same object. The field order has to stay that of ReadActor.
void WriteActor(rtl::TRecordWriter& w, const field::TCharaObject& a, const field::TEventObject* event) {
    w.WriteI32(a.FrameTotal);
    w.WriteU16(a.PreviousAction);
    w.WriteZeros(2);
    WriteMotion(w, a.CurrentMotion());
    WriteMotion(w, a.LastState);
    w.WriteU8(a.Layer);
    w.WriteU8(a.Looping);
    w.WriteU8(a.PassThrough);
    w.WriteU8(a.Immobile);
    w.WriteU16(uint16_t(a.Graphic));
    w.WriteZeros(2);
    w.WriteSingle(a.Speed);
    // Bytes 174 to 179 are written for the record's sake and never read back: the event's PageCount, the
    // RoutePosition of its page in force (0 without one), its ActivePage (0 when below 1) and ObjectEvent; the
    // player's are 0.
    w.WriteU16(event ? uint16_t(event->Index) : 0);
    w.WriteU16(event ? uint16_t(event->PageCount) : 0);
    const field::TEventPage* page = event ? event->Page() : nullptr;
    w.WriteU16(page ? uint16_t(page->RoutePosition) : 0);
    w.WriteU8(event && event->ActivePage >= 1 ? uint8_t(event->ActivePage) : 0);
    w.WriteU8(event && event->ObjectEvent ? 1 : 0);
    w.WriteU8(a.Visible ? 1 : 0);
    w.WriteZeros(1);
    // Orders beyond the first 256 are left out of the file.
    const size_t count = std::min(a.WalkQueue.size(), kMaxWalk);
    w.WriteU16(uint16_t(count));
    w.WriteZeros(72);
    const size_t blockStart = w.Position();
    for (size_t i = 0; i < count; ++i) {
        const auto* order = a.WalkQueue[i].get();
        if (auto* step = dynamic_cast<const field::TWalkStep*>(order)) {
            w.WriteU8(1);
            w.WriteZeros(3);
            w.WriteI32(step->Direction);
            w.WriteI32(step->Frames);
        } else if (auto* dest = dynamic_cast<const field::TWalkDest*>(order)) {
            w.WriteU8(2);
            w.WriteZeros(3);
            w.WriteI32(dest->TargetX);
            w.WriteI32(dest->TargetY);
        } else {
            // An order of another type still fills its 12 bytes, as kind 0, so that the entries
            // after it stay in place. ApplyActor drops such entries.
            w.WriteZeros(kWalkEntrySize);
        }
    }
    // Fills the block up to one record for each entry: 3 entries use 36 bytes and are followed by
    // 732 zeros.
    w.WriteZeros(blockStart + count * SaveRecordSize - w.Position());
}

// The motion is set before the graphic. For an event, a changed graphic therefore replaces the
// saved action, while an unchanged one leaves it running from the saved step.
void ApplyActor(field::TCharaObject& a, const TActorRecord& rec, bool graphicOnlyWhenChanged) {
    a.FrameTotal = rec.Age;
    a.PreviousAction = rec.PreviousAction;
    a.SetMotion(rec.Motion);
    a.LastState = rec.PreviousMotion;
    a.Layer = rec.Layer;
    a.Looping = rec.Looping;
    a.PassThrough = rec.Solid;
    a.Immobile = rec.Frozen;
    a.Speed = rec.Speed;
    a.Visible = rec.Visible != 0;
    if (graphicOnlyWhenChanged) {
        // An event takes the saved graphic only when it differs, and then restarts action 0.
        if (a.Graphic != rec.Graphic) a.SetGraphic(rec.Graphic);
    } else {
        // The player's number is back before SetGraphic, which then only loads the set: the saved action stays.
        a.Graphic = rec.Graphic;
        a.SetGraphic(a.Graphic);
    }
    // Cleared first, so that orders the actor received while the map was loading do not run before
    // the saved ones. The new orders point back to this actor as their owner.
    a.WalkQueue.clear();
    for (const auto& e : rec.Walk) {
        if (e.Kind == 1)
            a.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&a, uint8_t(e.A), uint16_t(e.B)));
        else if (e.Kind == 2)
            a.WalkQueue.push_back(std::make_unique<field::TWalkDest>(&a, e.A, e.B));
    }
}

// ---- characters ----------------------------------------------------------------------------------------------

struct TCharacterRecords {
    // Kept as raw bytes because they can only be decoded into a character object. Parsing does not
    // look inside them; ReadFirstRecord and ReadSecondRecord correct bad numbers when the slot is
    // applied.
    std::string First, Second; // the two 256-byte records as stored
};

// ---- the whole slot ------------------------------------------------------------------------------------------

struct TSaveData {
    // Holds everything a slot contains, so that reading can fail at any record without having
    // changed the game.
    TSummaryRecord Summary;
    uint8_t CurrentPartyPreset = 0;
    rtl::Array1<TPartyPreset, 1, 3> Presets;
    int32_t ShipX = 0, ShipY = 0;
    uint8_t ShipFacing = 0;
    rtl::Array1<uint8_t, 1, 1024> Switches;
    rtl::Array1<int16_t, 1, 128> Variables;
    rtl::Array1<core::TItemBoxSlot, 1, 256> Items;
    TMapRecord Map;
    TActorRecord Player;
    std::vector<TActorRecord> Events;
    rtl::Array1<TCharacterRecords, 1, 12> Characters;
};

void ReadSlot(rtl::TRecordReader& r, TSaveData& d) {
    // Runs body and then moves to the end of the record, however many bytes the body used. This
    // passes over the filler that SaveGame writes. It suits only records of fixed size, so the
    // actors are read without it.
    auto record = [&](auto body) {
        const size_t start = r.Position();
        body();
        r.Seek(start + SaveRecordSize);
    };
    record([&] {
        d.Summary.Read(r);
        d.Summary.Check();
    });
    record([&] {
        d.CurrentPartyPreset = r.ReadU8();
        r.Skip(1);
        for (auto& p : d.Presets)
            p.Read(r);
        r.Skip(2);
        d.ShipX = r.ReadI32();
        d.ShipY = r.ReadI32();
        d.ShipFacing = r.ReadU8();
        // 0 and the three preset numbers are accepted; a larger number would point past Presets.
        if (d.CurrentPartyPreset > 3) throw rtl::EDataError("preset record damaged");
    });
    record([&] {
        // Eight switches share a byte, lowest bit first: byte 1, bit 1 is switch 8 * 1 + 1 + 1 =
        // 10. SaveGame packs them by the same formula.
        for (int32_t b = 0; b < 128; ++b) {
            const uint8_t bits = r.ReadU8();
            for (int32_t k = 0; k < 8; ++k)
                d.Switches[8 * b + k + 1] = (bits >> k) & 1;
        }
    });
    record([&] {
        for (auto& v : d.Variables)
            v = r.ReadI16();
    });
    // 32 records of 8 slots make the 256 item slots. Record 2, for example, holds slots 17 to 24.
    // Each slot takes 4 bytes, and the rest of the record is filler.
    for (int32_t rec = 0; rec < 32; ++rec) {
        record([&] {
            for (int32_t i = 1; i <= 8; ++i) {
                auto& slot = d.Items[8 * rec + i];
                slot.Read(r);
                if (slot.ItemId > core::TItemBoxObject::MaxItemId || slot.Count > core::TItemBoxObject::MaxCount)
                    throw rtl::EDataError("item record damaged");
            }
        });
    }
    record([&] { ReadMapRecord(r, d.Map); });
    ReadActor(r, d.Player);
    // The count comes from the map record, so that record has to be read before the actors.
    d.Events.resize(d.Map.EventCount);
    for (auto& e : d.Events)
        ReadActor(r, e);
    for (auto& c : d.Characters) {
        c.First = r.ReadBytes(SaveRecordSize);
        c.Second = r.ReadBytes(SaveRecordSize);
    }
}

// A slot number out of range gives the same empty result as a file that cannot be read.
std::optional<std::vector<uint8_t>> ReadSlotFile(int32_t slot) {
    if (slot < 1 || slot > SaveSlotCount) return std::nullopt;
    return platform::ReadWholeFile(core::ExeDir + SaveSlotPath(slot));
}

TSaveData ReadSlotData(std::span<const uint8_t> bytes, bool legacy) {
    rtl::TRecordReader r(bytes);
    // The current layout begins with a record for the version text; the older one has the summary
    // at byte 0.
    if (!legacy) r.Skip(SaveRecordSize);
    TSaveData d;
    ReadSlot(r, d);
    return d;
}

// Reports damage on stderr and returns an empty value, so the exception does not reach the callers
// of LoadGame.
std::optional<TSaveData> ParseSlot(const std::vector<uint8_t>& bytes, bool legacy) {
    try {
        return ReadSlotData(bytes, legacy);
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "save file damaged: %s\n", e.Message.c_str());
        return std::nullopt;
    }
}

TSummaryRecord MakeSummary(const TPlayInfo& play) {
    TSummaryRecord s;
    s.Money = play.Money;
    s.Party = play.Party;
    // The leader is the first active place holding a number from 1 to 12. With places 0, 5, 3, 0
    // it is character 5. The search ends there even if that character has no data, and the level
    // then stays 0.
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t c = play.Party.Active[k];
        if (c >= 1 && c <= 12) {
            if (play.Characters[c]) s.LeaderLevel = play.Characters[c]->Level;
            break;
        }
    }
    s.PlayTime = play.PlayTime;
    s.MapName = play.Map ? play.Map->MapName : "";
    s.Options = play.Options;
    s.Statistics = play.Statistics;
    s.Music = play.Music ? play.Music->CurrentBgm : 0;
    return s;
}

bool EnsureSaveFolder() {
    if (platform::ForceDirectories(core::ExeDir + "save")) return true;
    core::ReportSaveFolderError();
    return false;
}

// Needs PlayInfo, which LoadBytes checks beforehand. Map and events depend on the state set before
// them, so the order of the blocks matters.
void ApplySlot(TSaveData& d, bool legacy) {
    TPlayInfo& play = *PlayInfo;
    play.Money = d.Summary.Money;
    const auto control = play.Party.Control;
    play.Party = d.Summary.Party;
    play.Party.Control = control;
    // The file does not carry Control, so every load sets it afresh: 1 for the first place and 2
    // for the others.
    play.Party.Control.Fill(2);
    play.Party.Control[1] = 1;
    play.PlayTime = d.Summary.PlayTime;
    play.StatusInfo->PlayerInfoManager->RefreshMembers();
    play.Options = d.Summary.Options;
    play.Options.Sanitize();
    play.Statistics = d.Summary.Statistics;
    ApplyMapping(play.Options);

    play.CurrentPartyPreset = d.CurrentPartyPreset;
    play.PartyPresets = d.Presets;
    play.ShipX = d.ShipX;
    play.ShipY = d.ShipY;
    play.ShipFacing = d.ShipFacing;
    // Switches, variables and items are in place before ChangeMap, so that anything the new map
    // looks up in them already sees the loaded game.
    for (int32_t s = 1; s <= 1024; ++s)
        play.Switches[s] = d.Switches[s];
    play.Variables = d.Variables;
    play.ItemBox.Slots = d.Items;

    if (play.Map) play.Map->Loading = true;
    play.ChangeMap(d.Map.MapNumber);
    // Taken after ChangeMap, because a reference to the earlier map need not name the one now in
    // play.
    field::TMapInfo& map = *play.Map;
    map.InputBlocked = true;
    // Boarding comes before the saved view, entry fields and player state are applied, so the
    // stored values win over whatever boarding sets.
    if (d.Map.MapNumber == 0 && d.Map.AboardShip) field::EventProgramBoardShip();
    map.Loading = false;
    map.ScrollX = d.Map.ViewX;
    map.ScrollY = d.Map.ViewY;
    map.FollowPlayer = d.Map.ViewFollows;
    map.EntryX = d.Map.StartX;
    map.EntryY = d.Map.StartY;
    map.EntryFacing = d.Map.StartFacing;
    map.EntryLayer = d.Map.StartLayer;
    map.Tint = d.Map.Tint;
    map.EncountersOff = d.Map.EncountersOff;
    map.EncounterCountdown = d.Map.EncounterCountdown;
    map.SetFade(d.Map.Fade);

    if (map.Player) ApplyActor(*map.Player, d.Player, false);
    for (const auto& rec : d.Events) {
        // Records of events the loaded map no longer has are skipped; pages are chosen again from the switches.
        if (rec.EventNumber < 1 || rec.EventNumber > 256) continue;
        if (field::TEventObject* e = map.Events[rec.EventNumber]) {
            ApplyActor(*e, rec, true);
            // Walk orders kept with an event are those of its script, which it walks before its page's movement.
            e->ScriptedWalk = !e->WalkQueue.empty();
        }
    }
    for (int32_t c = 1; c <= 12; ++c) {
        // A character without an object is passed over and its two stored records are ignored.
        if (!play.Characters[c]) continue;
        const TCharacterRecords& rec = d.Characters[c];
        rtl::TRecordReader first(std::span(reinterpret_cast<const uint8_t*>(rec.First.data()), rec.First.size()));
        rtl::TRecordReader second(std::span(reinterpret_cast<const uint8_t*>(rec.Second.data()), rec.Second.size()));
        play.Characters[c]->ReadFirstRecord(first);
        play.Characters[c]->ReadSecondRecord(second);
    }

    // The panels show the loaded characters.
    play.StatusInfo->PlayerInfoManager->RefreshMembers();
    // For song 0 no call is made, so music already playing is not stopped here.
    if (d.Summary.Music != 0) play.Music->PlayBGM(d.Summary.Music);
    // Comes after the switches, the actors and the characters have been restored, so the events
    // are updated against the loaded state.
    map.UpdateEvents();
    // The older layout's weak fog is turned off once the loaded game stands on its map.
    if (legacy && play.Options.WorldMapBlur == 2) play.Options.WorldMapBlur = 3;
}

// Gives an empty text when the bytes cannot be read. In an older file these bytes belong to the
// summary, so the result is meaningless and serves only to fail the comparison in
// IsCurrentSaveVersion.
std::string VersionOf(std::span<const uint8_t> bytes) {
    try {
        rtl::TRecordReader r(bytes);
        return r.ReadText(8);
    } catch (const rtl::Exception&) {
        return "";
    }
}

bool LoadBytes(const std::vector<uint8_t>& bytes, bool legacy) {
    auto data = ParseSlot(bytes, legacy);
    // Both conditions are settled before ApplySlot, which has no way back once it has started
    // changing the game.
    if (!data || !PlayInfo) return false;
    ApplySlot(*data, legacy);
    return true;
}

// Reads just the summary, so a slot damaged further on can still show its line in a list and yet
// fail to load. info is filled after Check, so a failure here leaves it as it was.
bool SummaryOf(const std::vector<uint8_t>& bytes, TSaveSlotInfo& info, bool legacy) {
    try {
        rtl::TRecordReader r(bytes);
        if (!legacy) r.Skip(SaveRecordSize);
        TSummaryRecord s;
        s.Read(r);
        s.Check();
        info.Money = s.Money;
        info.LeaderLevel = s.LeaderLevel;
        int32_t n = 0;
        for (auto& m : info.Members)
            m = 0;
        // Closes the gaps between active places: 3, 0, 7, 0 gives members 3 and 7 first, and the
        // rest stay 0.
        for (auto c : s.Party.Active)
            if (c != 0) info.Members[n++] = c;
        info.Hours = s.PlayTime.Hours;
        info.Minutes = s.PlayTime.Minutes;
        info.Seconds = s.PlayTime.Seconds;
        info.MapName = s.MapName;
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

} // namespace

void ApplyMapping(const TOptions& options, int32_t controller) {
    // A controller number outside the list, or one with no input object, is ignored.
    if (InputData.InRange(controller) && InputData[controller])
        InputData[controller]->SetMapping(options.Controllers[controller]);
}

void ApplyMapping(const TOptions& options) {
    for (int32_t k = 1; k <= 4; ++k)
        ApplyMapping(options, k);
}

// Parses the slot exactly as a load would but applies nothing. An empty result means that no
// damage was found; otherwise the text says what was wrong. The contents of the character records
// are not examined.
std::optional<std::string> SaveSlotDamage(std::span<const uint8_t> bytes) {
    try {
        ReadSlotData(bytes, !IsCurrentSaveVersion(VersionOf(bytes)));
        return std::nullopt;
    } catch (const rtl::Exception& e) {
        return e.Message;
    }
}

// Relative to ExeDir, which the callers put in front.
std::string SaveSlotPath(int32_t slot) {
    return "save\\save" + std::to_string(slot) + ".dat";
}
std::string SystemFilePath() {
    return "save\\savesys.dat";
}

// The match is exact. SaveGame writes 1.1, so a new version text must be added here as well, or
// its files would be read in the older layout.
bool IsCurrentSaveVersion(const std::string& text) {
    return text == "1.0a" || text == "1.0b" || text == "1.0c" || text == "1.1";
}

std::string ReadSaveVersion(int32_t slot) {
    auto bytes = ReadSlotFile(slot);
    return bytes ? VersionOf(*bytes) : "";
}

// Needs a loaded map, since the map record and the event list come from it. Nothing reaches the
// disk until the whole buffer is complete.
bool SaveGame(int32_t slot) {
    if (!PlayInfo || !PlayInfo->Map || slot < 1 || slot > SaveSlotCount) return false;
    if (!EnsureSaveFolder()) return false;
    const TPlayInfo& play = *PlayInfo;
    const field::TMapInfo& map = *play.Map;
    rtl::TRecordWriter w;
    w.WriteText("1.1", 8);
    // The text takes 9 bytes, its length and 8 characters, so 247 zeros complete the version
    // record.
    w.WriteZeros(SaveRecordSize - 9);
    MakeSummary(play).Write(w);

    w.WriteU8(play.CurrentPartyPreset);
    w.WriteZeros(1);
    for (const auto& p : play.PartyPresets)
        p.Write(w);
    w.WriteZeros(2);
    w.WriteI32(play.ShipX);
    w.WriteI32(play.ShipY);
    w.WriteU8(play.ShipFacing);
    // The fields before this come to 133 bytes; a change to the presets or the ship fields has to
    // change this number too.
    w.WriteZeros(SaveRecordSize - 133);

    for (int32_t b = 0; b < 128; ++b) {
        uint8_t bits = 0;
        for (int32_t k = 0; k < 8; ++k)
            if (play.Switches[8 * b + k + 1]) bits |= uint8_t(1 << k);
        w.WriteU8(bits);
    }
    w.WriteZeros(128);
    for (auto v : play.Variables)
        w.WriteI16(v);
    for (int32_t rec = 0; rec < 32; ++rec) {
        for (int32_t i = 1; i <= 8; ++i)
            play.ItemBox.Slots[8 * rec + i].Write(w);
        w.WriteZeros(SaveRecordSize - 32);
    }
    WriteMapRecord(w, map);
    // Without a player a default actor is written, because ReadSlot expects one between the map
    // record and the events.
    if (map.Player)
        WriteActor(w, *map.Player, nullptr);
    else
        WriteActor(w, field::TCharaObject{}, nullptr);
    // The number of actors written here must equal the EventCount stored in the map record, or the
    // reader would take event data for characters.
    for (const field::TEventObject* e : map.Events)
        if (e) WriteActor(w, *e, e);
    for (int32_t c = 1; c <= 12; ++c) {
        if (play.Characters[c]) {
            play.Characters[c]->WriteFirstRecord(w);
            play.Characters[c]->WriteSecondRecord(w);
        } else {
            // Two empty records keep the characters after this one in their places.
            w.WriteZeros(2 * SaveRecordSize);
        }
    }
    if (!platform::WriteFileAtomic(core::ExeDir + SaveSlotPath(slot), w.Bytes)) {
        std::fprintf(stderr, "save slot %d could not be written; the old slot is kept\n", slot);
        return false;
    }
    // The slot is already written at this point, so a false result can also mean that just the
    // system file failed.
    return SaveSystemFile();
}

// Each reads the slot's file once; a file whose version is none of the current ones has the older layout.
bool LoadGame(int32_t slot) {
    // An unreadable slot gives false before anything is parsed.
    auto bytes = ReadSlotFile(slot);
    return bytes && LoadBytes(*bytes, !IsCurrentSaveVersion(VersionOf(*bytes)));
}

// Forces the older layout whatever version text the file holds.
bool LoadGameLegacy(int32_t slot) {
    auto bytes = ReadSlotFile(slot);
    return bytes && LoadBytes(*bytes, true);
}

bool ReadSaveSummary(int32_t slot, TSaveSlotInfo& info) {
    auto bytes = ReadSlotFile(slot);
    info.Version = bytes ? rtl::SjisCopyLimited(VersionOf(*bytes), 8) : "";
    const bool current = IsCurrentSaveVersion(info.Version);
    // Every text that is not a current version is shown as 1.0, even when the file is missing; the
    // return value tells the two cases apart.
    if (!current) info.Version = "1.0";
    return bytes && SummaryOf(*bytes, info, !current);
}

bool ReadSaveSummaryLegacy(int32_t slot, TSaveSlotInfo& info) {
    auto bytes = ReadSlotFile(slot);
    return bytes && SummaryOf(*bytes, info, true);
}

// The file is a bare summary record without a version record before it. It is written from the
// running game, so it also holds money and party, though LoadSystemFile takes back only the
// options.
bool SaveSystemFile() {
    if (!PlayInfo || !EnsureSaveFolder()) return false;
    rtl::TRecordWriter w;
    MakeSummary(*PlayInfo).Write(w);
    return platform::WriteFileAtomic(core::ExeDir + SystemFilePath(), w.Bytes);
}

TOptions SystemFileOptions(std::span<const uint8_t> bytes) {
    TOptions options;
    try {
        rtl::TRecordReader r(bytes);
        // Jumps over the summary fields before the options: 4 bytes of money, 32 of party lists, 2
        // for member count and leader level, 4 of play time and 49 of map name make 91.
        r.Seek(91);
        options.Read(r);
    } catch (const rtl::Exception&) {
        // A short or damaged system file gives the defaults.
        options = TOptions{};
    }
    // Runs on both paths, so values out of range in a readable file are corrected before they are
    // used.
    options.Sanitize();
    return options;
}

bool LoadSystemFile() {
    auto bytes = platform::ReadWholeFile(core::ExeDir + SystemFilePath());
    if (!bytes || !PlayInfo) return false;
    PlayInfo->Options = SystemFileOptions(*bytes);
    // The input objects hold their own mapping, so new options have no effect on them until this
    // call.
    ApplyMapping(PlayInfo->Options);
    return true;
}

} // namespace game

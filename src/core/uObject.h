// The object model every scene, window and actor is built on, and the small records passed around by value:
// vectors, the vital and stat blocks with their arithmetic, the enchant record and the party's item box.
#pragma once

#include "rtl/Array1.h"
#include "rtl/BinaryIO.h"
#include "rtl/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

// Blend mode and colour of a drawing: Mode 0..10, or -1 (stored as 255) for blending off.
struct TBlendColor {
    int8_t Mode = 0;
    uint8_t A = 0, R = 0, G = 0, B = 0;
    bool operator==(const TBlendColor&) const = default;
};
static_assert(sizeof(TBlendColor) == 5);

struct TVec3 {
    float X = 0, Y = 0, Z = 0;
    bool operator==(const TVec3&) const = default;
};
static_assert(sizeof(TVec3) == 12);

struct TPointF {
    float X = 0, Y = 0;
    bool operator==(const TPointF&) const = default;
};

struct TPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect&) const = default;
};

TVec3 MakeVec3(float x, float y, float z);
TPointF MakePointF(float x, float y);
TPoint MakePoint(int32_t x, int32_t y);

// Hit points and parameters handed from character data to a battle character. Params[0] is the spare word
// where character data keeps its parameter 0; Params[1..6] are the six parameters.
struct TVitalBlock {
    int32_t HP = 0, MP = 0, MaxHP = 0, MaxMP = 0;
    int16_t SP = 0;
    int16_t Params[7] = {};
    bool operator==(const TVitalBlock&) const = default;

    static constexpr size_t FileSize = 32;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TVitalBlock) == TVitalBlock::FileSize);

// The derived battle values of a fighter. The spare words and the spare byte are never touched by the
// arithmetic.
struct TStatBlock {
    int16_t Attack = 0, Defence = 0, Spare1 = 0, Accuracy = 0, Evasion = 0, Critical = 0, MagicAttack = 0,
            MagicDefence = 0, Spare2 = 0, MagicAccuracy = 0, MagicEvasion = 0, MagicCritical = 0;
    uint8_t ExtraValue = 0, SpareByte = 0;
    bool operator==(const TStatBlock&) const = default;

    static constexpr size_t FileSize = 26;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TStatBlock) == TStatBlock::FileSize);

// One enchantment of a battle object's weapon or armour.
struct TEnchantRecord {
    int32_t Kind = 0;
    int32_t Element = 0;
    float HealBonus = 0;
    rtl::Array1<int8_t, 1, 6> Attributes;
    rtl::Array1<int8_t, 1, 16> Ailments;
    TStatBlock Stats;
    TBlendColor Color;
    uint8_t Spare[3] = {};
};
static_assert(sizeof(TEnchantRecord) == 68);

void AddVitalBlock(const TVitalBlock& a, const TVitalBlock& b, TVitalBlock& r);
void SubVitalBlock(const TVitalBlock& a, const TVitalBlock& b, TVitalBlock& r);
void ScaleVitalBlock(const TVitalBlock& src, TVitalBlock& dst, float factor);
void AddStatBlock(const TStatBlock& a, const TStatBlock& b, TStatBlock& r);
void SubStatBlock(const TStatBlock& a, const TStatBlock& b, TStatBlock& r);
void ScaleStatBlock(const TStatBlock& src, TStatBlock& dst, float factor);
void ClearEnchantRecord(TEnchantRecord& e);

// Base of every scene, manager, screen and window.
class TManagementObject : public rtl::TObject {
public:
    TManagementObject() = default;
    TManagementObject(const TManagementObject&) = delete;
    TManagementObject& operator=(const TManagementObject&) = delete;

    // The whole per-frame step: usually Input, Update, then Draw on drawn frames.
    virtual void Step() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void Input() {}
    // The main form's raw key code (F12 = 123).
    virtual void KeyDown(uint16_t /*key*/) {}

    bool Active = false;
    int32_t X = 0, Y = 0;
    // References; the owner of each object frees it.
    TManagementObject* ActiveChild = nullptr;
    TManagementObject* InputFocus = nullptr;
    TManagementObject* ReturnTo = nullptr;
};

// Base of every object that moves and draws itself.
class TPrimitiveObject : public rtl::TObject {
public:
    TPrimitiveObject() = default;
    TPrimitiveObject(const TPrimitiveObject&) = delete;
    TPrimitiveObject& operator=(const TPrimitiveObject&) = delete;

    virtual void Update() = 0;
    virtual void Put() = 0;

    bool Finished = false;
    bool Visible = true;
    bool Smoothing = false;
    uint8_t Reserved = 0;
    TVec3 Position, Velocity, Acceleration;
    uint32_t Direction = 0;
    int32_t MoveDirection = 0;
    int32_t Frame = 0;
    int32_t PendingFrame = 0;
    uint32_t Action = 0;
    int32_t ActionStep = 0;
    int32_t FrameDuration = 0;
    int32_t FrameCounter = 0;
    int32_t Reserved32 = 0;
    uint32_t ActionEnded = 0;
    TBlendColor Color;
    float Rotation[3] = {};
    float ScaleX = 1.0f, ScaleY = 1.0f;
};

struct TItemBoxSlot {
    uint16_t ItemId = 0;
    uint8_t Count = 0;
    uint8_t Spare = 0;
    bool operator==(const TItemBoxSlot&) const = default;

    static constexpr size_t FileSize = 4;
    void Read(rtl::TRecordReader& r);
    void Write(rtl::TRecordWriter& w) const;
};
static_assert(sizeof(TItemBoxSlot) == TItemBoxSlot::FileSize);

// The name of item n, or nullptr when no item data exists for n (the item table answers this).
using TItemNameLookup = std::function<const std::string*(int32_t itemId)>;

// The party's item store: 256 slots of {item, count}, at most 99 of each item.
class TItemBoxObject : public rtl::TObject {
public:
    static constexpr int32_t SlotCount = 256;
    static constexpr int32_t MaxCount = 99;
    static constexpr int32_t MaxItemId = 512;

    TItemBoxObject() = default;
    void Clear();
    // 1..256 for the first slot holding the item; minus the first empty slot when absent; 0 when absent and full.
    int32_t FindSlot(int32_t itemId) const;
    void AddItem(int32_t itemId, int32_t delta);
    // Occupied slots in the order of the item names (case-insensitive, stable), or of the item numbers.
    void SortByName(const TItemNameLookup& names);
    void SortByTable(const TItemNameLookup& names);
    // Keeps, in list order, the first slot of each listed item; every other slot is emptied.
    void ReorderByList(const std::vector<int32_t>& itemIds);

    rtl::Array1<TItemBoxSlot, 1, SlotCount> Slots;
};

} // namespace core

// Sprite sets and the shared pictures: frames cut from sprite archives (".spr", BMP members named by frame
// number) with their frame tables, the cache of sets by path, and the number fonts, window skins, icons and
// battle select frame that every scene draws.
#pragma once

#include "render/uSurface.h"
#include "rtl/Array1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {
class TDataTextFile;
class TQDAFileSource;
struct TQDADirectory;
struct TQDAEntry;
} // namespace core

namespace render {

// A frame: its rectangle on the sheet it was cut from (Right and Bottom exclusive) and its anchor, the pixel
// that stands on the actor's position, relative to (Left, Top).
struct TSpriteData {
    int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    int32_t AnchorX = 0, AnchorY = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TSpriteData&) const = default;
};

constexpr int32_t MaxSpriteFrame = 512;

// A frame from the six numbers of a frame line (x, y, w, h, ax, ay). With the margin the picture carries one
// extra column on each side: the rectangle grows by a pixel left and right and the anchor moves right by one.
TSpriteData MakeSpriteData(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ax, int32_t ay, bool margin);

// A sprite archive opened once for a batch of pictures; members are found by name without regard to letter
// case, the first of equal names counting.
class TSpriteArchive {
public:
    // `archivePath` is SprDir followed by a relative name with its extension ("\" or "/" between folders).
    // A path outside the sprite folder, an unsafe name or a file that is absent or no archive leaves the
    // archive closed.
    explicit TSpriteArchive(const std::string& archivePath);
    ~TSpriteArchive();
    TSpriteArchive(const TSpriteArchive&) = delete;
    TSpriteArchive& operator=(const TSpriteArchive&) = delete;

    bool IsOpen() const { return Source != nullptr; }
    bool HasMember(std::string_view id) const;
    // Loads BMP member `id` at its picture size and makes its black (colour 0) transparent. False, leaving
    // the texture as it was, when the archive is closed or the member is absent, damaged or no picture.
    bool LoadTexture(platform::gfx::Texture& texture, std::string_view id);

private:
    const core::TQDAEntry* Find(std::string_view id) const;

    std::unique_ptr<core::TQDAFileSource> Source;
    std::unique_ptr<core::TQDADirectory> Directory;
    std::unordered_map<std::string, size_t> Index; // lower-case name -> first entry of that name
};

// The sprite archive for `archivePath` (as TSpriteArchive takes it) as it lies on disk, or nothing.
std::optional<std::string> FindSpriteArchive(const std::string& archivePath);

// Blank texture side for a frame side of a set without an archive: the next power of two from 2 to 1024.
int32_t BlankTextureSide(int32_t side);

// The pictures of one thing, frames 0..512. Made and owned by TSurfaceBox; draw code reads Frames and
// Textures directly by frame number.
class TGraphicSet {
public:
    explicit TGraphicSet(std::string path);
    ~TGraphicSet();
    TGraphicSet(const TGraphicSet&) = delete;
    TGraphicSet& operator=(const TGraphicSet&) = delete;

    // A texture for every frame that has a rectangle: member "<frame number>" of "<Path>.spr", or a blank
    // one when the set has no archive. A member that cannot be read is reported as a missing picture
    // (fatal) and the set stops at that frame. Nothing happens once HaltRequested is set.
    void LoadTextures();
    void FreeFrames();

    // Slot `frame` shows `texture`, which the set does not own (a picture its user renders itself).
    void SetTexture(int32_t frame, Texture* texture);
    // Slot `frame` shows `texture` and the set frees it with the others.
    void SetOwnedTexture(int32_t frame, std::unique_ptr<Texture> texture);
    // The slot holds a texture the set owns.
    bool Loaded(int32_t frame) const { return Owned[frame] != nullptr; }

    bool IsArchive = false;
    // SprDir followed by the relative name without extension, as the set was asked for.
    std::string Path;
    rtl::Array1<std::optional<TSpriteData>, 0, MaxSpriteFrame> Frames;
    rtl::Array1<Texture*, 0, MaxSpriteFrame> Textures;

private:
    void FreeTexture(int32_t frame);

    rtl::Array1<std::unique_ptr<Texture>, 0, MaxSpriteFrame> Owned;
};

// Reads frame lines "index|x y w h ax ay" or "index|x y w h ax ay|flag" into the set from line `first` on;
// "#" lines are comments and a line beginning with "*" ends the table. The margin applies unless
// `withMargin` is false or the flag is 1; fields after the flag are left to readers of their own formats.
// Returns the number of the line after the "*" line (the line count when the table runs to the end). An
// index outside 0..512 is skipped; an index, flag or number that is no integer (an empty line too) raises
// EConvertError.
int32_t ReadFrameLines(TGraphicSet& set, const core::TDataTextFile& lines, int32_t first = 0, bool withMargin = true);
// One frame line as above; false for a comment or an index outside 0..512.
bool ReadFrameLine(TGraphicSet& set, std::string_view line, bool withMargin = true);
// A frame table on its own ("status\object1", "map\object1"): frees the set's frames, reads the text file
// `path` (DataDir + relative name) through LoadTextFile and its frame lines with the margin rule. False when
// the file could not be read (then reported).
bool LoadFrameTable(TGraphicSet& set, const std::string& path);

// The sets that windows keep across clears of the cache. Each slot's holder fills it again after every clear:
// the field its "map\object1", the camp menu its "status\object1", the battle its "battle\status-object".
enum class TSetSlot : uint8_t { FieldObjects, MenuObjects, BattleStatus };
inline constexpr size_t SetSlotCount = 3;

// A sprite set as a window keeps it: a slot of the current set cache, looked up at draw time (no set while the
// slot is empty, so a window never draws a freed set), or a fixed set that outlives its users.
class TGraphicSetHandle {
public:
    TGraphicSetHandle() = default;
    static TGraphicSetHandle OfSlot(TSetSlot slot);
    static TGraphicSetHandle Fixed(TGraphicSet* set);
    // The set now, or null.
    TGraphicSet* Get() const;

private:
    int32_t Slot = -1;
    TGraphicSet* FixedSet = nullptr;
};

// The set cache and the pictures all scenes share. It is the number routines' glyph source while its
// number fonts are loaded.
class TSurfaceBox : public INumberGlyphs {
public:
    // Loads the number fonts, window pieces and icons from the sprite folder; `loadShared` false makes a
    // bare cache (tools and tests).
    explicit TSurfaceBox(bool loadShared = true);
    ~TSurfaceBox() override;
    TSurfaceBox(const TSurfaceBox&) = delete;
    TSurfaceBox& operator=(const TSurfaceBox&) = delete;

    // With reuse true the set listed under `path` (letter case aside) is returned ready, and reuse stays
    // true; otherwise reuse becomes false and a new, empty set is listed under `path` for the caller to
    // fill (its frame table, then LoadTextures).
    TGraphicSet* GetGraphicSet(const std::string& path, bool& reuse);
    // Frees every set and empties the slots.
    void ClearGraphicSets();
    // The holder of a slot puts its set there after loading it.
    void FillSlot(TSetSlot slot, TGraphicSet* set) { Slots[size_t(slot)] = set; }
    TGraphicSet* SlotSet(TSetSlot slot) const { return Slots[size_t(slot)]; }
    // The cache made last that still exists: the one slot handles look in.
    static TSurfaceBox* Current();

    void LoadNumberFonts();
    void FreeNumberFonts();
    void LoadWindowPieces();
    void FreeWindowPieces();
    void LoadIcons();
    void FreeIcons();
    // The battle's list frame; loaded while a battle exists.
    void LoadSelectFrame();
    void FreeSelectFrame();

    Texture* NumberGlyph(int32_t set, int32_t glyph) const override;

    // (path, set) in the order they were asked for; an equal path may occur twice, searches find the first.
    std::vector<std::pair<std::string, std::unique_ptr<TGraphicSet>>> GraphicSets;

    // Glyph sets of the fonts 5, 12, 14, 16, 24 and 16i; glyphs 0..9 the digits, 10 plus, 11 minus, 12 a spare one.
    std::array<std::array<std::unique_ptr<Texture>, 13>, 6> NumberFonts;
    // Window skin pieces in keypad layout (7 8 9 top, 4 6 sides, 1 2 3 bottom; 5 stays empty).
    rtl::Array1<std::unique_ptr<Texture>, 1, 9> CommonPieces;
    std::unique_ptr<Texture> CommonBase;
    rtl::Array1<std::unique_ptr<Texture>, 1, 9> ListPieces;
    // The wide top row of list windows.
    rtl::Array1<std::unique_ptr<Texture>, 7, 9> ListWidePieces;
    std::unique_ptr<Texture> SelectFrame, SelectBase;
    // Item icons in 1..29, spell icons in 31..39 (spell n at n + 30).
    rtl::Array1<std::unique_ptr<Texture>, 1, 39> Icons;

private:
    std::array<TGraphicSet*, SetSlotCount> Slots{};
};

// Members of the shared pictures, for the tools that build sprite archives.
inline constexpr std::array<const char*, 6> NumberFontNames = {"5", "12", "14", "16", "24", "16i"};
inline constexpr int32_t NumberGlyphCount = 13;
inline constexpr const char* NumberFontArchive = "system\\number.spr";
inline constexpr const char* WindowPieceArchive = "status\\status.spr";
inline constexpr const char* IconArchive = "system\\icon.spr";
inline constexpr const char* SelectFrameArchive = "battle\\battle.spr";

} // namespace render

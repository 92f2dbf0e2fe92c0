/*
 * Turns frame tables and sprite archives into textures looked up by frame number, and holds the
 * resulting sets along with the pictures shared between scenes. A set comes from GetGraphicSet,
 * receives its rectangles from the frame readers and only then its pictures from LoadTextures,
 * which passes over frames that have no rectangle. Sets and shared pictures both read archive
 * members through TSpriteArchive, and the first member that fails is reported and ends its batch.
 * Handles find their slot's set through CurrentBox, which the TSurfaceBox constructor and
 * destructor maintain.
 */
#include "render/uSurfaceSets.h"

#include "core/Folders.h"
#include "core/QDArc.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "platform/gfx/Texture.h"
#include "platform/system/Files.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

namespace render {

using platform::gfx::Texture;

// The anchor arrives in sheet coordinates and is stored relative to the rectangle. For 10, 20, 30,
// 40, 15, 38 with the margin, Left is 9, Right 41, Top 20, Bottom 60 and the anchor (6, 18);
// without it Left is 10, Right 40 and the anchor (5, 18).
TSpriteData MakeSpriteData(int32_t x, int32_t y, int32_t w, int32_t h, int32_t ax, int32_t ay, bool margin) {
    const int32_t m = margin ? 1 : 0;
    return TSpriteData{x - m, x + w + m, y, y + h, ax - x + m, ay - y};
}

// ---- archives ----

std::optional<std::string> FindSpriteArchive(const std::string& archivePath) {
    // Sprite archives come from the sprite folder only, so a name from a data file cannot reach elsewhere.
    const std::string& base = core::SprDir;
    // An empty folder name would match as a prefix of every path, so it is refused first. A path
    // shorter than the folder name compares unequal, which keeps the substr below in range.
    if (base.empty() || archivePath.compare(0, base.size(), base) != 0) return std::nullopt;
    return platform::ResolveInside(base, std::string_view(archivePath).substr(base.size()));
}

TSpriteArchive::TSpriteArchive(const std::string& archivePath) {
    const std::optional<std::string> file = FindSpriteArchive(archivePath);
    if (!file) return;
    try {
        auto source = std::make_unique<core::TQDAFileSource>(*file);
        Directory = std::make_unique<core::TQDADirectory>(core::ReadQDADirectory(*source));
        // Source is handed over only once the directory has been read, so a non-null Source
        // implies a Directory. Find relies on this and tests Source alone.
        Source = std::move(source);
    } catch (const rtl::Exception&) {
        Directory.reset();
        return;
    }
    // try_emplace leaves a key that is already present alone, so names differing only in letter
    // case keep the lowest entry number.
    for (size_t i = 0; i < Directory->Entries.size(); ++i)
        Index.try_emplace(rtl::SjisLowerCase(Directory->Entries[i].ID), i);
}

// Defined here because the header only forward-declares the types the two unique_ptr members
// delete.
TSpriteArchive::~TSpriteArchive() = default;

// The result points into Directory->Entries and is valid only as long as the archive object.
const core::TQDAEntry* TSpriteArchive::Find(std::string_view id) const {
    if (!Source) return nullptr;
    auto it = Index.find(rtl::SjisLowerCase(id));
    // An entry with offset 0 counts as absent, and a later entry of the same name is not tried in
    // its place.
    if (it == Index.end() || Directory->Entries[it->second].Offset == 0) return nullptr;
    return &Directory->Entries[it->second];
}

bool TSpriteArchive::HasMember(std::string_view id) const {
    return Find(id) != nullptr;
}

bool TSpriteArchive::LoadTexture(Texture& texture, std::string_view id) {
    const core::TQDAEntry* entry = Find(id);
    if (!entry) return false;
    try {
        texture.LoadBmp(core::ReadQDAEntryData(*Source, *Directory, *entry));
    } catch (const rtl::Exception&) {
        return false;
    }
    // The key rectangle covers the whole picture, so its size can be asked for only after the
    // load.
    texture.SetColorKey(platform::gfx::Rect{0, 0, texture.ImageWidth(), texture.ImageHeight()}, 0);
    return true;
}

// Doubles from 2 until the side fits: 33 gives 64, 64 stays 64, 0 gives 2 and 2000 stops at 1024.
int32_t BlankTextureSide(int32_t side) {
    int32_t p = 2;
    while (p < side && p < 1024)
        p *= 2;
    return p;
}

// ---- sprite sets ----

TGraphicSet::TGraphicSet(std::string path) : Path(std::move(path)) {}

TGraphicSet::~TGraphicSet() {
    FreeFrames();
    for (int32_t i = 0; i <= MaxSpriteFrame; ++i)
        FreeTexture(i);
}

void TGraphicSet::FreeFrames() {
    for (auto& frame : Frames)
        frame.reset();
}

// Clears the owner and the plain pointer together, so Textures never keeps a freed picture. For a
// borrowed texture Owned is already empty and the texture itself is left alone.
void TGraphicSet::FreeTexture(int32_t frame) {
    Owned[frame].reset();
    Textures[frame] = nullptr;
}

// The slot's old owned picture is freed first, so `texture` must not be the one this slot owns.
void TGraphicSet::SetTexture(int32_t frame, Texture* texture) {
    FreeTexture(frame);
    Textures[frame] = texture;
}

void TGraphicSet::SetOwnedTexture(int32_t frame, std::unique_ptr<Texture> texture) {
    FreeTexture(frame);
    // The plain pointer is taken before the move, which leaves `texture` null.
    Textures[frame] = texture.get();
    Owned[frame] = std::move(texture);
}

void TGraphicSet::LoadTextures() {
    if (core::HaltRequested) return;
    // Every old picture goes first, so frames after a failed one never show a stale picture.
    for (int32_t i = 0; i <= MaxSpriteFrame; ++i)
        FreeTexture(i);
    std::optional<TSpriteArchive> archive;
    // Opened once for all frames. If it cannot be opened, the first frame with a rectangle fails
    // and is reported.
    if (IsArchive) archive.emplace(Path + ".spr");
    for (int32_t i = 0; i <= MaxSpriteFrame; ++i) {
        if (!Frames[i]) continue;
        auto texture = std::make_unique<Texture>();
        if (archive) {
            if (!archive->LoadTexture(*texture, std::to_string(i))) {
                core::ReportGraphicNotFound(Path, i);
                return;
            }
        } else {
            // Nothing is drawn for the frame, but its blank keeps a size the draw code can read.
            texture->SetSize(BlankTextureSide(Frames[i]->Width()), BlankTextureSide(Frames[i]->Height()));
        }
        SetOwnedTexture(i, std::move(texture));
    }
}

// ---- frame tables ----

bool ReadFrameLine(TGraphicSet& set, std::string_view line, bool withMargin) {
    // Tested before splitting, since a comment without a "|" would otherwise raise the error
    // below.
    if (core::IsCommentLine(line)) return false;
    const std::vector<std::string> fields = core::SplitString(line, "|");
    if (fields.size() < 2) throw rtl::EConvertError("'" + std::string(line) + "' is not a frame line");
    const int32_t index = rtl::StrToInt(fields[0]);
    const std::vector<int32_t> n = core::SplitToInts(fields[1], " ");
    if (n.size() < 6) throw rtl::EConvertError("'" + fields[1] + "' does not hold the six numbers of a frame");
    // "3|10 20 30 40 15 38" gets the margin and the same line ending in "|1" does not. With
    // `withMargin` false the third field is not even parsed.
    const bool margin = withMargin && (fields.size() < 3 || rtl::StrToInt(fields[2]) != 1);
    // Checked after the parsing, so a malformed line raises even when its index is out of range.
    if (index < 0 || index > MaxSpriteFrame) return false;
    // A later line with the same index replaces the earlier rectangle.
    set.Frames[index] = MakeSpriteData(n[0], n[1], n[2], n[3], n[4], n[5], margin);
    return true;
}

int32_t ReadFrameLines(TGraphicSet& set, const core::TDataTextFile& lines, int32_t first, bool withMargin) {
    int32_t i = first;
    while (i < lines.Count()) {
        const std::string& line = lines[i++];
        if (!line.empty() && line[0] == '*') break;
        ReadFrameLine(set, line, withMargin);
    }
    return i;
}

bool LoadFrameTable(TGraphicSet& set, const std::string& path) {
    // Done before the file is read, so a failed read leaves the set without frames rather than
    // with those of the previous table.
    set.FreeFrames();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return false;
    ReadFrameLines(set, *file);
    return true;
}

// ---- the cache and the shared pictures ----

namespace {

// Pairs a member name with the place its picture goes. Slot points at a field of the box, so the
// box must outlive the list.
struct TSharedPicture {
    std::string Member;
    std::unique_ptr<Texture>* Slot;
};

// Loads the pictures of one archive of the sprite folder in order. The game cannot run without them: the
// first one that cannot be read is reported as a missing file, which halts, and ends the loading.
void LoadSharedPictures(const char* archiveName, const std::vector<TSharedPicture>& pictures) {
    if (core::HaltRequested) return;
    const std::string path = core::SprDir + archiveName;
    TSpriteArchive archive(path);
    for (const TSharedPicture& p : pictures) {
        auto texture = std::make_unique<Texture>();
        // A closed archive fails here on the first picture, so a missing archive is reported with
        // that member's name. Slots filled before a failure keep their pictures.
        if (!archive.LoadTexture(*texture, p.Member)) {
            core::ReportFileNotFound(path + " (" + p.Member + ")");
            return;
        }
        *p.Slot = std::move(texture);
    }
}

// Pieces 1..9 without 5 of a skin, members <prefix>1 .. <prefix>9.
void AddPieces(std::vector<TSharedPicture>& list, const std::string& prefix,
               rtl::Array1<std::unique_ptr<Texture>, 1, 9>& pieces) {
    for (int32_t n = 1; n <= 9; ++n)
        if (n != 5) list.push_back({prefix + std::to_string(n), &pieces[n]});
}

} // namespace

namespace {
// Not owned: a box enters itself on construction and withdraws on destruction.
TSurfaceBox* CurrentBox = nullptr;
} // namespace

TGraphicSetHandle TGraphicSetHandle::OfSlot(TSetSlot slot) {
    TGraphicSetHandle h;
    h.Slot = int32_t(slot);
    return h;
}

TGraphicSetHandle TGraphicSetHandle::Fixed(TGraphicSet* set) {
    TGraphicSetHandle h;
    h.FixedSet = set;
    return h;
}

TGraphicSet* TGraphicSetHandle::Get() const {
    // A negative slot marks a fixed handle; a default handle also lands here and yields null.
    if (Slot < 0) return FixedSet;
    const TSurfaceBox* box = TSurfaceBox::Current();
    return box ? box->SlotSet(TSetSlot(Slot)) : nullptr;
}

TSurfaceBox* TSurfaceBox::Current() {
    return CurrentBox;
}

TSurfaceBox::TSurfaceBox(bool loadShared) {
    CurrentBox = this;
    if (!loadShared) return;
    LoadNumberFonts();
    LoadWindowPieces();
    LoadIcons();
}

TSurfaceBox::~TSurfaceBox() {
    // Only the current box withdraws, so destroying an older one does not disturb a newer one.
    if (CurrentBox == this) CurrentBox = nullptr;
    ClearGraphicSets();
    FreeNumberFonts();
    FreeWindowPieces();
    FreeIcons();
    FreeSelectFrame();
}

// The sets are held by unique_ptr, so a returned pointer survives growth of the list and ends with
// ClearGraphicSets.
TGraphicSet* TSurfaceBox::GetGraphicSet(const std::string& path, bool& reuse) {
    if (reuse) {
        for (auto& [name, set] : GraphicSets)
            if (rtl::SjisCompareText(name, path) == 0) return set.get();
        reuse = false;
    }
    auto set = std::make_unique<TGraphicSet>(path);
    // Decided once, when the set is made; LoadTextures later chooses between archive pictures and
    // blanks by this flag.
    set->IsArchive = FindSpriteArchive(path + ".spr").has_value();
    GraphicSets.emplace_back(path, std::move(set));
    return GraphicSets.back().second.get();
}

void TSurfaceBox::ClearGraphicSets() {
    // The slots hold plain pointers into GraphicSets, so they are emptied before the sets are
    // freed.
    Slots.fill(nullptr);
    GraphicSets.clear();
}

void TSurfaceBox::LoadNumberFonts() {
    FreeNumberFonts();
    std::vector<TSharedPicture> list;
    for (size_t f = 0; f < NumberFonts.size(); ++f)
        for (int32_t g = 0; g < NumberGlyphCount; ++g)
            list.push_back({std::string(NumberFontNames[f]) + "-" + std::to_string(g), &NumberFonts[f][size_t(g)]});
    LoadSharedPictures(NumberFontArchive, list);
    // Registered even if loading stopped early; NumberGlyph then returns null for the glyphs not
    // loaded.
    SetNumberGlyphs(this);
}

void TSurfaceBox::FreeNumberFonts() {
    // Withdrawn before the glyphs go, and only if this box is the registered source, so another
    // box's fonts stay in use.
    if (NumberGlyphs() == this) SetNumberGlyphs(nullptr);
    for (auto& font : NumberFonts)
        for (auto& glyph : font)
            glyph.reset();
}

void TSurfaceBox::LoadWindowPieces() {
    FreeWindowPieces();
    std::vector<TSharedPicture> list;
    AddPieces(list, "window_common-", CommonPieces);
    list.push_back({"window_common_base", &CommonBase});
    AddPieces(list, "window_list-", ListPieces);
    for (int32_t n = 7; n <= 9; ++n)
        list.push_back({"window_list-" + std::to_string(n) + "w", &ListWidePieces[n]});
    LoadSharedPictures(WindowPieceArchive, list);
}

void TSurfaceBox::FreeWindowPieces() {
    for (auto& p : CommonPieces)
        p.reset();
    CommonBase.reset();
    for (auto& p : ListPieces)
        p.reset();
    for (auto& p : ListWidePieces)
        p.reset();
}

void TSurfaceBox::LoadIcons() {
    FreeIcons();
    std::vector<TSharedPicture> list;
    for (int32_t n = 1; n <= 29; ++n)
        list.push_back({"item-" + std::to_string(n), &Icons[n]});
    // Spell icons follow the item icons with a gap: magic-1 goes to 31 and magic-9 to 39, while 30
    // stays empty.
    for (int32_t n = 1; n <= 9; ++n)
        list.push_back({"magic-" + std::to_string(n), &Icons[n + 30]});
    LoadSharedPictures(IconArchive, list);
}

void TSurfaceBox::FreeIcons() {
    for (auto& icon : Icons)
        icon.reset();
}

// Not part of the constructor's loading, so the pictures are null until this is called; the
// destructor frees them in any case.
void TSurfaceBox::LoadSelectFrame() {
    FreeSelectFrame();
    LoadSharedPictures(SelectFrameArchive,
                       {{"window_select_frame", &SelectFrame}, {"window_select_base", &SelectBase}});
}

void TSurfaceBox::FreeSelectFrame() {
    SelectFrame.reset();
    SelectBase.reset();
}

// Null for a set or glyph out of range as well as for a glyph that is not loaded, so callers need
// a single test.
Texture* TSurfaceBox::NumberGlyph(int32_t set, int32_t glyph) const {
    if (set < 0 || set >= int32_t(NumberFonts.size()) || glyph < 0 || glyph >= NumberGlyphCount) return nullptr;
    return NumberFonts[size_t(set)][size_t(glyph)].get();
}

} // namespace render

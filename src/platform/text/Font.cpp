// FreeType faces behind the text writer's fonts, the search for the installed face files, and glyph
// rendering with the fixed cell layout.
#include "platform/text/TextWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::text {

namespace {

// One FreeType library for all fonts; each font holds a share so that the library outlives its faces.
class Library {
public:
    Library() {
        if (FT_Init_FreeType(&Handle) != 0) Handle = nullptr;
    }
    ~Library() {
        if (Handle) FT_Done_FreeType(Handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    FT_Library Handle = nullptr;
};

std::shared_ptr<Library> SharedLibrary() {
    static std::weak_ptr<Library> current;
    std::shared_ptr<Library> lib = current.lock();
    if (!lib) {
        lib = std::make_shared<Library>();
        current = lib;
    }
    return lib;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The usual places first, then any folder of the system's font trees that holds a file of that name.
std::string FindFontFile(const std::vector<std::string>& candidates, const std::string& fileName) {
    for (const std::string& path : candidates)
        if (FileExists(path)) return path;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(
            root, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == fileName && FileExists(it->path().string())) return it->path().string();
    }
    return {};
}

// Reported once for the whole run: text then stays blank and the game goes on.
void ReportMissingFont(const FontFiles& files) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "text: no usable font (tried \"%s\" and \"%s\"); text is left blank\n", files.Primary.c_str(),
                 files.Fallback.c_str());
}

} // namespace

const FontFiles& DefaultFontFiles() {
    static const FontFiles files{
        FindFontFile({"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                      "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/opentype/ipafont/ipag.ttf",
                      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"},
                     "ipag.ttf"),
        FindFontFile({"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                      "/usr/share/fonts/opentype/vlgothic/VL-Gothic-Regular.ttf"},
                     "VL-Gothic-Regular.ttf")};
    return files;
}

struct Font::Faces {
    std::shared_ptr<Library> Lib;
    std::vector<FT_Face> Open; // primary first

    ~Faces() {
        for (FT_Face face : Open)
            FT_Done_Face(face);
    }
};

Font::Font(int32_t cellHeight, const FontFiles& files) : Cell(std::max(cellHeight, 1)) {
    FacesOwned = std::make_unique<Faces>();
    FacesOwned->Lib = SharedLibrary();
    if (FacesOwned->Lib->Handle) {
        for (const std::string* path : {&files.Primary, &files.Fallback}) {
            FT_Face face = nullptr;
            if (!FileExists(*path) || FT_New_Face(FacesOwned->Lib->Handle, path->c_str(), 0, &face) != 0) continue;
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(Cell)) != 0) {
                FT_Done_Face(face);
                continue;
            }
            FacesOwned->Open.push_back(face);
        }
    }
    if (FacesOwned->Open.empty()) {
        ReportMissingFont(files);
        return;
    }
    // The cell holds ascent and descent; the baseline sits where the face's ascent ends.
    FT_Face primary = FacesOwned->Open.front();
    const double ascent = primary->ascender, descent = -double(primary->descender);
    BaselineRow = ascent + descent > 0 ? int32_t(Cell * ascent / (ascent + descent) + 0.5) : Cell;
}

Font::~Font() = default;

bool Font::Usable() const {
    return !FacesOwned->Open.empty();
}

std::unique_ptr<Font> CreateFont(int32_t cellHeight) {
    return std::make_unique<Font>(cellHeight);
}

const Glyph* Font::GetGlyph(uint16_t code) {
    auto it = Cache.find(code);
    if (it != Cache.end()) return it->second.get();
    return Render(code);
}

const Glyph* Font::Render(uint16_t code) {
    std::unique_ptr<Glyph>& slot = Cache[code];
    const char32_t ch = DecodeSjisChar(code);
    if (ch == 0 || FacesOwned->Open.empty()) return nullptr;

    // A single byte takes half a cell: prefer a face whose glyph fits it (IPA Gothic's yen sign is full width).
    const bool halfWidth = code < 0x100;
    FT_Face chosen = nullptr;
    FT_UInt index = 0;
    for (FT_Face face : FacesOwned->Open) {
        const FT_UInt i = FT_Get_Char_Index(face, FT_ULong(ch));
        if (i == 0) continue;
        if (!chosen) chosen = face, index = i;
        if (!halfWidth) break;
        if (FT_Load_Glyph(face, i, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
            face->glyph->advance.x <= FT_Pos(((Cell + 1) / 2) * 64)) {
            chosen = face, index = i;
            break;
        }
    }
    if (!chosen) return nullptr;
    if (FT_Load_Glyph(chosen, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(chosen->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    const FT_Bitmap& bitmap = chosen->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return nullptr;
    auto glyph = std::make_unique<Glyph>();
    glyph->Left = chosen->glyph->bitmap_left;
    glyph->Top = chosen->glyph->bitmap_top;
    glyph->Width = int32_t(bitmap.width);
    glyph->Height = int32_t(bitmap.rows);
    glyph->Coverage.resize(size_t(glyph->Width) * size_t(glyph->Height));
    for (int32_t row = 0; row < glyph->Height; ++row) {
        const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        std::copy_n(src, glyph->Width, glyph->Coverage.begin() + ptrdiff_t(row) * glyph->Width);
    }
    slot = std::move(glyph);
    return slot.get();
}

} // namespace platform::text

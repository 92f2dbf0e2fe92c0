// The table records' name textures, list drawing and battle effects, and the characters' name textures.
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

#include <string>

namespace game {

using platform::gfx::Texture;

namespace {
// Null means LoadFrameSection is used instead. One pointer serves every LoadEffect call in the
// program, so a loader installed later affects only effects loaded after that.
TActionScriptLoader ScriptLoader = nullptr;

// Until the battle engine reads whole scripts, the frame section gives the set its pictures.
std::unique_ptr<TActionScript> LoadFrameSection(const std::string& path, render::TGraphicSet& set, TSoundSet*) {
    // Emptied before the file is tried, so a script that cannot be read leaves a set without
    // frames and not one with old frames.
    set.FreeFrames();
    if (auto file = core::LoadTextFile(path)) render::ReadFrameLines(set, *file);
    return nullptr;
}

// A new set for the effect `name` (never one of the cache's), its script, then its textures.
render::TGraphicSet* LoadEffectSet(render::TSurfaceBox& box, const std::string& name,
                                   std::unique_ptr<TActionScript>& script, TSoundSet* sounds) {
    bool reuse = false;
    render::TGraphicSet* set = box.GetGraphicSet(core::SprDir + name, reuse);
    // Pictures and script share one relative name under two folders: item 7 takes its set from
    // SprDir and its script from DataDir, both at battle\item\item7. The script has to run before
    // LoadTextures because it puts the frames into the set. The assignment destroys the previous
    // script object, and with the frame-only reader the result is null.
    script = (ScriptLoader ? ScriptLoader : LoadFrameSection)(core::DataDir + name, *set, sounds);
    set->LoadTextures();
    return set;
}

// Null until PlayInfo exists, so each caller tests the result before using it.
render::TSurfaceBox* SharedPictures() {
    return PlayInfo ? PlayInfo->SurfaceBox.get() : nullptr;
}

// An icon number outside the list has no picture.
Texture* IconPicture(int32_t icon) {
    render::TSurfaceBox* box = SharedPictures();
    return box && box->Icons.InRange(icon) ? box->Icons[icon].get() : nullptr;
}

// The two parts are independent: a missing label still leaves the icon, and a missing icon leaves
// the label. The icon goes second so that it lies over the blank left end of the label, and it
// takes the text colour but no outline.
void DrawLabelWithIcon(int32_t x, int32_t y, Texture* label, int32_t icon, const core::TBlendColor& textColour,
                       const core::TBlendColor& outlineColour) {
    if (label) render::DrawLabel2D(x, y, label, textColour, outlineColour, false);
    if (Texture* picture = IconPicture(icon)) render::DrawTexture(x, y, picture, 0, textColour);
}

constexpr int32_t NameWidth = 256, NameHeight = 16;
// Room for the 16-pixel icon before item and spell names.
constexpr int32_t IconRoom = 18;
// Spells share the icon list with items but start further on: a spell with Icon 5 uses entry 35,
// while an item with Icon 5 uses entry 5.
constexpr int32_t MagicIconBase = 30;
} // namespace

void SetActionScriptLoader(TActionScriptLoader loader) {
    ScriptLoader = loader;
}

TActionScriptLoader ActionScriptLoader() {
    return ScriptLoader;
}

void RenderTextTexture(std::unique_ptr<Texture>& texture, int32_t width, int32_t height, platform::text::Font* font,
                       int32_t x, const std::string& text) {
    // An existing texture keeps its own size; width and height count only when one has to be made.
    if (!texture) texture = std::make_unique<Texture>(width, height);
    texture->FillRect(texture->Bounds(), 0);
    texture->SetColorKey(texture->Bounds(), 0);
    // This test comes after the clearing so that a missing writer or font leaves a blank texture,
    // not the previous text.
    if (!TextWriter || !font) return;
    TextWriter->SetFont(font);
    TextWriter->TextOut(*texture, x, 0, text);
}

void TItemDataObject::CreateNameTexture() {
    // The old texture is destroyed here, so a raw pointer taken from NameTexture earlier must not
    // be kept across this call.
    NameTexture = std::make_unique<Texture>(NameWidth, NameHeight);
    RedrawNameTexture();
}

void TItemDataObject::RedrawNameTexture() {
    // Nothing calls this when Name changes; whoever changes the name has to redraw, or lists go on
    // showing the old text.
    RenderTextTexture(NameTexture, NameWidth, NameHeight, Font16, IconRoom, Name);
}

void TItemDataObject::DrawNameWithIcon(int32_t x, int32_t y, const core::TBlendColor& textColour,
                                       const core::TBlendColor& outlineColour) const {
    DrawLabelWithIcon(x, y, NameTexture.get(), Icon, textColour, outlineColour);
}

platform::gfx::Texture* TItemDataObject::IconTexture() const {
    return IconPicture(Icon);
}

void TUseItemDataObject::LoadEffect(int32_t n) {
    // Without the shared pictures nothing happens, and SpriteSet and Script keep their earlier
    // values.
    if (render::TSurfaceBox* box = SharedPictures()) LoadEffect(n, *box);
}

void TUseItemDataObject::LoadEffect(int32_t n, render::TSurfaceBox& box) {
    // An item's script sounds are not collected.
    SpriteSet = LoadEffectSet(box, "battle\\item\\item" + std::to_string(n), Script, nullptr);
}

void TMagicDataObject::CreateNameTexture() {
    NameTexture = std::make_unique<Texture>(NameWidth, NameHeight);
    RedrawNameTexture();
}

void TMagicDataObject::RedrawNameTexture() {
    RenderTextTexture(NameTexture, NameWidth, NameHeight, Font16, IconRoom, Name);
}

void TMagicDataObject::DrawNameWithIcon(int32_t x, int32_t y, const core::TBlendColor& textColour,
                                        const core::TBlendColor& outlineColour) const {
    DrawLabelWithIcon(x, y, NameTexture.get(), Icon + MagicIconBase, textColour, outlineColour);
}

platform::gfx::Texture* TMagicDataObject::IconTexture() const {
    return IconPicture(Icon + MagicIconBase);
}

void TMagicDataObject::LoadEffect(int32_t n) {
    if (render::TSurfaceBox* box = SharedPictures()) LoadEffect(n, *box);
}

void TMagicDataObject::LoadEffect(int32_t n, render::TSurfaceBox& box) {
    // The loader adds to the set it is given, so without this reset a second load would keep the
    // sounds of the first.
    Sounds.reset();
    SpriteSet = LoadEffectSet(box, "battle\\magic\\magic" + std::to_string(n), Script, &Sounds);
}

void TSkillDataObject::CreateNameTexture() {
    NameTexture = std::make_unique<Texture>(NameWidth, NameHeight);
    RedrawNameTexture();
}

void TSkillDataObject::RedrawNameTexture() {
    RenderTextTexture(NameTexture, NameWidth, NameHeight, Font16, 0, Name);
}

void TSkillDataObject::DrawName(int32_t x, int32_t y, const core::TBlendColor& textColour,
                                const core::TBlendColor& outlineColour) const {
    // Draws nothing until CreateNameTexture or RedrawNameTexture has made the label.
    if (NameTexture) render::DrawLabel2D(x, y, NameTexture.get(), textColour, outlineColour, false);
}

void TPlayerDataObject::CreateNameTextures() {
    NameTexture = std::make_unique<Texture>(128, 16);
    NameTextureLarge = std::make_unique<Texture>(128, 32);
    RedrawNameTextures();
}

void TPlayerDataObject::RedrawNameTextures() {
    RenderTextTexture(NameTexture, 128, 16, Font16, 0, Name);
    RenderTextTexture(NameTextureLarge, 128, 32, Font18, 0, Name);
}

} // namespace game

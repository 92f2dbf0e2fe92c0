/*
 * Fills a chip set in two steps: the chip file's lines become frames in the cached sprite set and
 * chip objects, then each chip object gets a picture of its own from the archive at the set's
 * path. Load drives both and fetches the sprite set first, because ReadChipFile writes frames into
 * it and leaves no chips when it is null. A chip's number is at once its slot in Chips, its frame
 * index and its picture's name in the archive.
 */
#include "field/uMapChip.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "field/uFieldText.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <string>

namespace field {

void TMapChipBox::Load(int32_t number) {
    Clear();
    Number = number;
    render::TSurfaceBox* cache = render::TSurfaceBox::Current();
    if (!cache || core::HaltRequested) return;
    const std::string name = "map\\mapchip\\mapchip" + std::to_string(number);
    bool reuse = true;
    Sprites = cache->GetGraphicSet(core::SprDir + name, reuse);
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(core::DataDir + name);
    if (!file) return;
    {
        core::TErrorScope scope(this, "Load", core::DataFileErrorMessage());
        ReadChipFile(*file);
    }
    // The pictures are the chips' own, not the sprite set's.
    render::TSpriteArchive archive(Sprites->Path + ".spr");
    for (int32_t n = 0; n <= MaxChipNumber; ++n) {
        TMapChipObject* chip = Chips[n].get();
        if (!chip) continue;
        auto texture = std::make_unique<render::Texture>();
        if (!archive.LoadTexture(*texture, std::to_string(n))) {
            core::ReportGraphicNotFound(Sprites->Path, n);
            // Chips below n keep the pictures already loaded; n and those above it stay without a
            // Texture, which the drawing tests for before it uses a chip.
            return;
        }
        chip->Texture = std::move(texture);
    }
}

void TMapChipBox::Clear() {
    for (auto& chip : Chips)
        chip.reset();
    // The set belongs to the sprite cache, which is cleared whenever the chips are.
    Sprites = nullptr;
}

void TMapChipBox::ReadChipFile(const core::TDataTextFile& lines) {
    for (auto& chip : Chips)
        chip.reset();
    if (!Sprites) return;
    Sprites->FreeFrames();
    TFieldTextReader reader(lines);
    std::string line;
    while (reader.NextRecord(line))
        ReadChipLine(line);
}

void TMapChipBox::ReadChipLine(std::string_view line) {
    // number | x y w h ax ay | four quarters | link kind, visibility | encounter stage
    const std::vector<std::string> fields = core::SplitString(line, "|");
    auto fail = [&] { throw rtl::EConvertError("'" + std::string(line) + "' is not a chip line"); };
    if (fields.size() < 5) fail();
    const std::vector<int32_t> quarters = core::SplitToInts(fields[2], " ");
    const std::vector<int32_t> link = core::SplitToInts(fields[3], " ");
    const std::vector<int32_t> stage = core::SplitToInts(fields[4], " ");
    // Checked before ReadFrameLine is given the sprite set, so a line with too few numbers changes
    // neither frames nor chips.
    if (quarters.size() < 4 || link.size() < 2 || stage.empty()) fail();
    // A chip number outside 0..512 leaves both the frames and the chips alone.
    if (!render::ReadFrameLine(*Sprites, line, false)) return;

    const int32_t n = rtl::StrToInt(fields[0]);
    auto chip = std::make_unique<TMapChipObject>();
    chip->Number = n;
    chip->Frame = *Sprites->Frames[n];
    chip->Left = chip->Frame.Left;
    chip->Top = chip->Frame.Top;
    chip->Right = chip->Frame.Right;
    chip->Bottom = chip->Frame.Bottom;
    chip->Width = chip->Frame.Width();
    chip->Height = chip->Frame.Height();
    // Passable counts from 1 and quarters from 0, and only the number 1 opens a quarter: "1 0 1 2"
    // leaves the top-right and bottom-right ones closed.
    for (int32_t k = 1; k <= 4; ++k)
        chip->Passable[k] = quarters[size_t(k - 1)] == 1;
    chip->LinkKind = link[0];
    chip->Visible = link[1] != 0;
    chip->EncounterStage = stage[0];
    // A later line with the same number replaces the earlier chip and frees it.
    Chips[n] = std::move(chip);
}

int32_t TMapChipBox::ChipCount() const {
    int32_t count = 0;
    for (const auto& chip : Chips)
        count += chip != nullptr;
    return count;
}

} // namespace field

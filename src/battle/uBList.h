// The battle's two list windows, opened while the fight is paused: the item list over the party's item box and
// the magic list over a member's learned spells. Both show eight entries a page in two columns with a cursor,
// a scroll bar, column captions and the help line of the entry under the cursor in the battle's info window.
#pragma once

#include "battle/uBSubManage.h"
#include "core/uGeometry.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {
class TItemDataObject;
class TMagicDataObject;
class TPlayerDataObject;
class TobjListScrollBar;
} // namespace game
namespace input {
class TInputData;
}

namespace battle {

class TBInfoWindow;
class TBPlayerObject;

// A two-column paged list of the battle menus. The entry at page position p (1..8) is entry Top x 2 + p of the
// underlying list.
class TBListObject : public TBSubManagementObject {
public:
    static constexpr int32_t EntriesPerPage = 8;

    struct TCaption {
        std::string Text;
        int32_t X = 0, Y = 0;
        std::unique_ptr<platform::gfx::Texture> Texture;
    };

    TBListObject(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBListObject() override;

    // The member using the list and its character record.
    void SetPlayer(TBPlayerObject& member);
    // Caption `index` (1..4); a non-empty text is rendered at `position` in a texture six pixels a byte wide.
    void SetCaption(int32_t index, const std::string& text, core::TPoint position);

    // Update, Draw when shown, the help line's step, then the child's step.
    void Step() override;
    // The cursor pulse, the scroll bar's place and shade, and the help line.
    void Update() override;
    void Draw() override;
    void Input() override;

    virtual void DrawItems(const core::TBlendColor& enabled, const core::TBlendColor& disabled) = 0;
    virtual bool CanChoose() const = 0;
    // The item or magic number of the entry under the cursor, 0 for an empty entry.
    virtual int32_t SelectedId() const = 0;
    virtual void Choose() = 0;
    // Hides the list and hands the input back to the window that opened it.
    virtual void Cancel();

    // The entry number shown at page position `position`.
    int32_t EntryAt(int32_t position) const { return Top * Columns + position; }

    // The battle's shared select frame and base (not owned).
    platform::gfx::Texture* FramePicture = nullptr;
    platform::gfx::Texture* BasePicture = nullptr;
    // The help line (not owned).
    TBInfoWindow* InfoWindow = nullptr;
    std::unique_ptr<game::TobjListScrollBar> ScrollBar;
    int32_t Columns = 2, RowsPerPage = 4;
    // The first row shown (from 0), the entry within the page (1..8) and the last allowed Top.
    int32_t Top = 0;
    int32_t Cursor = 1;
    int32_t MaxTop = 0;
    // Relative to the window: left column x 16, right column x 264, rows 22 pixels apart from y 20.
    rtl::Array1<core::TPoint, 1, EntriesPerPage> EntryPositions;
    rtl::Array1<TCaption, 1, 4> Captions;
    core::TBlendColor CursorColor{1, 255, 255, 128, 64};
    uint8_t Rising = 1;
    // The member using the list; the inherited Member stays unset. Neither is owned.
    game::TPlayerDataObject* CharacterRecord = nullptr;
    TBPlayerObject* ListMember = nullptr;

protected:
    // Made on the battle's status-object set with `barHeight`.
    void MakeScrollBar(int32_t barHeight);
    // The help text of the entry under the cursor; empty for an empty entry.
    virtual const std::string& HelpText() const = 0;

    // "Name" over each column's names and `amount` over its numbers.
    void SetColumnCaptions(const std::string& amount);

private:
    void MoveCursor(input::TInputData& in);
    void NormaliseCursor();
};

// The party's item box, slots 1..256.
class TBItemList : public TBListObject {
public:
    TBItemList(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBItemList() override;

    void DrawItems(const core::TBlendColor& enabled, const core::TBlendColor& disabled) override;
    // An item usable in battle: use scope 1 or 3.
    bool CanChoose() const override;
    int32_t SelectedId() const override;
    // An item for one chosen member opens the member's target selector; any other is used at once.
    void Choose() override;
    // The selector's confirm: the use is queued and every window closes.
    void TargetConfirmed() override;
    // The battle's queued item: the chosen item on the selector's target, carried out within 60 frames.
    void QueueItemUse();

protected:
    const std::string& HelpText() const override;

private:
    const game::TItemDataObject* ItemAt(int32_t entry) const;
};

// The first 32 magic slots of the member's character record.
class TBMagicList : public TBListObject {
public:
    TBMagicList(int32_t x, int32_t y, int32_t width, int32_t height);
    ~TBMagicList() override;

    // A spell the member lacks the MP for is drawn disabled; it can still be chosen.
    void DrawItems(const core::TBlendColor& enabled, const core::TBlendColor& disabled) override;
    bool CanChoose() const override;
    int32_t SelectedId() const override;
    // The member starts chanting the spell and the battle goes on.
    void Choose() override;
    // The battle goes on; the member's buttons held now count as held for a while.
    void Cancel() override;

protected:
    const std::string& HelpText() const override;

private:
    const game::TMagicDataObject* MagicAt(int32_t entry) const;
};

} // namespace battle

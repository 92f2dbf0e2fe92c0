// The message window: four lines with their codes expanded, coloured passages, the name plate, the face, the
// prompt cursor and the attached money window.
#include "core/Folders.h"
#include "core/QDArc.h"
#include "core/uError.h"
#include "game/uFieldWindow.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

namespace game {

using namespace fieldwindow;
using core::TRect;

namespace {

constexpr uint32_t FaceColorKey = 0xFF00FF;

std::string Cut(std::string_view s) {
    return rtl::SjisCopyLimited(s, TMessageWindow::LineBytes);
}

// Every occurrence of `code` on a character boundary replaced by `value`; the search goes on after the value.
void ReplaceAll(std::string& line, std::string_view code, int32_t value) {
    const std::string text = std::to_string(value);
    for (size_t p = rtl::SjisFind(line, code); p != std::string::npos; p = rtl::SjisFind(line, code, p + text.size())) {
        line.replace(p, code.size(), text);
        line = Cut(line);
    }
}

// The variable a "$" code names, its number read as the tables write numbers ("0007" and "+7" name 7): 1..128,
// else nothing.
int32_t VariableNumber(std::string_view number) {
    const int32_t n = rtl::StrToIntDef(number, 0);
    return n >= 1 && n <= 128 ? n : 0;
}

// Where a message window's parts sit for its face and side: offsets from its left edge gx.
struct TMessageLayout {
    int32_t Left, Width, Slices, TextX, FaceX, CursorX, NameX;
};

TMessageLayout LayoutFor(bool face, uint8_t side, int32_t x) {
    if (face && side == 1) return {x - 25, 548, 10, 115, 19, 521, 388};
    if (face) return {x - 25, 548, 10, 8, 429, 410, 16};
    if (side == 1) return {x, 498, 9, 8, 0, 471, 330};
    return {x, 498, 9, 8, 0, 471, 16};
}

} // namespace

TMessageWindow::TMessageWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : TWindowObject(x, y, width, height, false) {
    TSkinLoader skin;
    FrameMiddle = skin.Load("window_message_frame");
    FrameLeft = skin.Load("window_message_frame-left");
    FrameRight = skin.Load("window_message_frame-right");
    PanelBase = skin.Load("window_message_base");
    NameFrame = skin.Load("window_name_frame");
    NameBase = skin.Load("window_name_base");
    TextTexture = NewTextTexture(512, 128);
    FaceTexture = NewTextTexture(128, 128);
    NamePlateTexture = NewTextTexture(256, 32);
    for (TMessageSegment& s : Segments)
        s.Texture = NewTextTexture(512, 32);
}

TMessageWindow::~TMessageWindow() = default;

void TMessageWindow::PrepareText() {
    MoneyWindow = nullptr;
    ClearText(*TextTexture);
    if (TextWriter) TextWriter->SetFont(Font18);
    SegmentCount = 0;
    for (int32_t i = 1; i <= LineCount; ++i) {
        RenderedLines[i] = ExpandLine(Cut(Lines[i]), i);
        if (TextWriter) TextWriter->TextOut(*TextTexture, 11, 22 * i - 9, RenderedLines[i]);
    }
    ClearText(*NamePlateTexture);
    if (!Name.empty() && TextWriter) TextWriter->TextOut(*NamePlateTexture, (144 - 9 * NameLength) / 2 - 1, 7, Name);
}

std::string TMessageWindow::ExpandLine(std::string line, int32_t lineNumber) {
    TPlayInfo* play = PlayInfo;
    ReplaceAll(line, "%inn", play ? play->InnPrice : 0);
    if (line == "%money") {
        MoneyWindow = Field ? Field->MoneyWindow.get() : nullptr;
        if (MoneyWindow) MoneyWindow->Refresh();
        line.clear();
    }
    const TPlayStatistics stats = play ? play->Statistics : TPlayStatistics{};
    // "%cmbdmg" goes before "%dmg", which it ends with.
    ReplaceAll(line, "%btlcnt", stats.BattleCount);
    ReplaceAll(line, "%cmbcnt", stats.MaxComboCount);
    ReplaceAll(line, "%cmbdmg", stats.MaxComboDamage);
    ReplaceAll(line, "%dmg", stats.MaxDamage);
    ReplaceAll(line, "%dftcnt", stats.DefeatCount);

    // "$n$" shows variable n. A mark without its closing mark or a number that names no variable stays as text.
    for (size_t p = rtl::SjisFind(line, '$'); p != std::string::npos;) {
        const size_t q = rtl::SjisFind(line, '$', p + 1);
        const int32_t n = q == std::string::npos ? 0 : VariableNumber(std::string_view(line).substr(p + 1, q - p - 1));
        if (n == 0) {
            p = rtl::SjisFind(line, '$', p + 1);
            continue;
        }
        const std::string value = std::to_string(play ? play->Variables[n] : 0);
        line = Cut(line.substr(0, p) + value + line.substr(q + 1));
        p = rtl::SjisFind(line, '$', p + value.size());
    }

    // "\" + letter + text + "\" is a coloured passage; after the fourth one the marks are plain text.
    for (size_t p = rtl::SjisFind(line, '\\'); p != std::string::npos && SegmentCount < MaxSegments;
         p = rtl::SjisFind(line, '\\', p)) {
        AddSegment(line, p, lineNumber);
    }
    return line;
}

// The passage opening at byte `mark` of the line becomes a segment and blanks take its place. Its closing mark
// is the next one after the opening mark, the letter's place included. Without one the passage ends before the
// line's last byte (never inside a character), and that byte goes with the marks; a mark as the last byte
// opens an empty passage.
void TMessageWindow::AddSegment(std::string& line, size_t mark, int32_t lineNumber) {
    const size_t letterAt = mark + 1;
    const size_t letterLength = letterAt < line.size() ? rtl::SjisCharLength(line, letterAt) : 0;
    const size_t textAt = letterAt + letterLength;
    const size_t close = rtl::SjisFind(line, '\\', letterAt);
    std::string text;
    size_t after = line.size();
    if (close != std::string::npos) {
        if (close > textAt) text = line.substr(textAt, close - textAt);
        after = close + 1;
    } else if (textAt < line.size()) {
        text = rtl::SjisCopyLimited(std::string_view(line).substr(textAt), line.size() - textAt - 1);
    }

    TMessageSegment& s = Segments[++SegmentCount];
    s.Color = letterLength == 1 ? SegmentColor(line[letterAt]) : render::ColorWhite;
    s.Text = Cut(text);
    s.Column = int32_t(mark) + 1;
    s.Line = lineNumber;
    ClearText(*s.Texture);
    if (TextWriter) TextWriter->TextOut(*s.Texture, 0, 0, s.Text);
    line = Cut(line.substr(0, mark) + std::string(s.Text.size(), ' ') + line.substr(after));
}

void TMessageWindow::SetFace(int32_t n) {
    const std::string archive = core::SprDir + FaceArchive;
    const std::string member = std::to_string(n);
    const std::optional<std::string> file = render::FindSpriteArchive(archive);
    try {
        if (!file) throw rtl::EInOutError("no archive");
        FaceTexture->LoadBmp(core::LoadQDAEntry(*file, member));
    } catch (const rtl::Exception&) {
        core::ReportFileNotFound(archive + " (" + member + ")");
        return;
    }
    FaceTexture->SetColorKey(platform::gfx::Rect{0, 0, FaceTexture->ImageWidth(), FaceTexture->ImageHeight()},
                             FaceColorKey);
}

void TMessageWindow::Update() {
    if (InputDelay > 0) --InputDelay;
}

void TMessageWindow::Step() {
    Update();
    if (!Shown) return;
    Draw();
    if (MoneyWindow) {
        // Placed from the size Draw has just chosen.
        MoneyWindow->X = X + Width - MoneyWindow->Width - 10;
        MoneyWindow->Y = Y + Height - MoneyWindow->Height - 6;
        MoneyWindow->Brightness = Brightness;
        MoneyWindow->Step();
    }
}

void TMessageWindow::Draw() {
    const uint8_t r = Brightness;
    const core::TBlendColor plate = PlateColor(r);
    const TMessageLayout l = LayoutFor(FaceShown, FaceSide, X);
    const int32_t gx = l.Left, w = l.Width;
    Width = w;
    Height = 110;

    SetPointFiltering();
    if (!NoFrame) {
        const TRect body{gx + 9, Y + 5, gx + w - 9, Y + 105};
        render::FillRect(body, Shade, 0.0f);
        render::DrawTextureStretch2D(body, PanelBase.get(), PanelColor(r), 0.0f);
    }
    render::DrawLabel2D(gx + l.TextX, Y, TextTexture.get(), plate, Outline);
    const float factor = float(double(r) / 255.0);
    for (int32_t i = 1; i <= SegmentCount; ++i) {
        const TMessageSegment& s = Segments[i];
        render::DrawLabel2D(gx + l.TextX + 9 * s.Column + 2, Y + 22 * s.Line - 9, s.Texture.get(),
                            render::ScaleColor(s.Color, factor), Outline);
    }
    if (!NoFrame) {
        render::DrawTexture2D(gx, Y, FrameLeft.get(), 0.0f, plate);
        for (int32_t j = 0; j < l.Slices; ++j)
            render::DrawTexture2D(gx + 24 + 50 * j, Y, FrameMiddle.get(), 0.0f, plate);
        render::DrawTexture2D(gx + w - 24, Y, FrameRight.get(), 0.0f, plate);
    }
    const render::TGraphicSet* cursorSet = CursorSet.Get();
    if (Field && Field->CurrentMessageWindow == this && PromptOn && cursorSet) {
        const int32_t k = ((Owner ? Owner->Shown : 0) / 4) % 6 + 1;
        if (const auto& frame = cursorSet->Frames[k])
            render::DrawTexture2D(gx + l.CursorX - frame->AnchorX, Y + 88 - frame->AnchorY, cursorSet->Textures[k],
                                  0.0f, render::ColorWhite);
    }
    if (FaceShown) render::DrawTexture2D(gx + l.FaceX, Y - 23, FaceTexture.get(), 0.0f, plate);
    if (!Name.empty()) {
        const int32_t nx = gx + l.NameX;
        if (!NoFrame) {
            const TRect plateRect{nx + 8, Y - 20, nx + 136, Y + 4};
            render::FillRect(plateRect, Shade, 0.0f);
            render::DrawTextureStretch2D(plateRect, NameBase.get(), PanelColor(r), 0.0f);
        }
        render::DrawLabel2D(nx, Y - 24, NamePlateTexture.get(), plate, Outline);
        if (!NoFrame) render::DrawTexture2D(nx, Y - 24, NameFrame.get(), 0.0f, plate);
    }
}

void TMessageWindow::MarkDone() {
    if (Owner)
        Owner->Done = true;
    else if (BattleOwner)
        BattleOwner->Done = true;
}

void TMessageWindow::Input() {
    if (!MainInput) return;
    MainInput->PollWithKeyboard();
    MainInput->UpdateDirection();
    MainInput->UpdateButtons();
    // Buttons 2 and 3 together skip the message, during the input delay too.
    if (MainInput->ButtonPressed(2, 1) && MainInput->ButtonPressed(3, 1)) MarkDone();
    if (InputDelay > 0) return;
    if (MainInput->ButtonPressed(0, 4000)) MarkDone();
    // A cancel press is taken so that it does not reach anything after the message.
    MainInput->ButtonPressed(1, 40);
}

} // namespace game

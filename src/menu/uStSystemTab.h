// The system screen's strip of three tabs, "セーブ", "ロード" and "コンフィグ", above the list of the current tab: left
// and right choose the tab (skipping "ロード" when the option SkipLoadTab is 1), decide gives the list the input,
// cancel closes the screen.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace menu {

class TStSystemManager;

class TStSystemTabWindow : public game::TWindowObject {
public:
    static constexpr int32_t TabCount = 3;
    static constexpr int32_t TabWidth = 200, TabPitch = 196;

    explicit TStSystemTabWindow(TStSystemManager& owner);
    ~TStSystemTabWindow() override;

    // The pulse, the two inactive tabs, the Step of the shown list, then the active tab on top.
    void Step() override;
    void Update() override;
    void Draw() override {}
    // Controller 1; nothing while the screen closes.
    void Input() override;

    // Tab 1..3 current, with its list shown.
    void ShowTab(int32_t tab);
    // The grey of an inactive tab: 192 from the camp menu, 128 from the title; the load tab 128 while skipped.
    uint8_t InactiveGrey(int32_t tab) const;

    int32_t CurrentTab = 1;
    // The list drawn under the strip.
    core::TManagementObject* ShownWindow = nullptr;
    rtl::Array1<std::unique_ptr<Texture>, 1, TabCount> TabPictures;
    rtl::Array1<std::unique_ptr<Texture>, 1, TabCount> LabelTextures;
    core::TBlendColor HighlightColor = HighlightStart;
    bool PulseRising = true;

private:
    void DrawTab(int32_t tab, bool active) const;
    TStSystemManager& Owner;
};

} // namespace menu

// One frame of the battle scene: its clock, the eight update sub-steps with their collision passes, the stage's
// camera, the depth-ordered drawing with shadows, the screen fade and the background flash, the fighters'
// control and the removal of finished actors.
#include "battle/uBChr.h"
#include "battle/uBStatus.h"
#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "battle/uBattleEvent.h"
#include "battle/uBattleInfo.h"
#include "game/uFieldWindow.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"

#include <algorithm>

namespace battle {

namespace {

void SetDepth(bool test, bool write) {
    if (!render::HasDevice()) return;
    platform::gfx::Device& device = render::Device();
    device.SetRenderState(platform::gfx::RenderState::ZEnable, test ? 1 : 0);
    device.SetRenderState(platform::gfx::RenderState::ZWriteEnable, write ? 1 : 0);
}

} // namespace

void TBattleInfo::Step() {
    if (!Paused) Frame += 1;
    // An open sub-menu replaces the whole frame: events, fighters, collisions and the stage's
    // drawing are skipped, and just the focus steps.
    if (SubMenuOpen) {
        if (Focus) Focus->Step();
        if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
        return;
    }
    // The events run in paused frames too.
    if (EventInfo) EventInfo->Step();
    BenchRequestedMembers();
    if (Escaping) {
        OverFrames += 1;
        // Equality here and not >=, so the write-back does not repeat in the frames that follow,
        // while the end request below is raised again in each of them.
        if (OverFrames == 60) WriteBackParty();
        if (OverFrames >= 60 && game::PlayInfo) game::PlayInfo->BattleEndRequest = 1;
    }
    SettleDecidedBattle();
    // One receiver gets the input: an active message first, then nobody while an event runs, then
    // the focus, and last the scene itself.
    if (ActiveMessage)
        ActiveMessage->Input();
    else if (!EventInfo || !EventInfo->Running)
        Focus ? Focus->Input() : Input();
    // With a divider of 3, frames 3, 6 and 9 move the actors and the frames between just draw them
    // again. Zero is tested first because the remainder by zero is undefined.
    if (!Paused && (UpdateDivider == 0 || Frame % UpdateDivider == 0)) {
        ClearHitFlags();
        // Collide works on the volumes UpdateObjects has just registered, so the two must
        // alternate; the next sub-step throws those lists away.
        for (int32_t s = 1; s <= 8; ++s) {
            UpdateObjects(s);
            Collide();
        }
        if (Stage) {
            Stage->Shake = &Shake;
            Stage->Update();
        }
    }
    BuildDrawLists();
    // The background is the ground under everything: it neither tests nor writes depth.
    SetDepth(false, false);
    if (Stage) Stage->Draw();
    Draw();
    if (FadeRunning) UpdateScreenFade();
    if (FadeColour.A != 0 && render::HasDevice()) render::FillRect(core::TRect{0, 0, 640, 480}, FadeColour, 0.0f);
    SetDepth(false, false);
    if (Focus) Focus->Step();
    for (game::TMessageWindow* window : MessageWindows)
        if (window) window->Step();
    // Must follow the drawing: the draw lists hold plain pointers to actors that may be freed
    // here.
    if (!Paused) RemoveDeadObjects();
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
    // Volumes belong to their actors, some of which may just have been freed, so no pointer to one
    // is kept into the next frame.
    AttackVolumes.clear();
    HitVolumes.clear();
}

void TBattleInfo::UpdateObjects(int32_t subStep) {
    const bool first = subStep == 1;
    AttackVolumes.clear();
    HitVolumes.clear();
    if (first) {
        // Cleared before the actors run, so a flash lasts as long as its target is raised again
        // each frame; otherwise the code at the end of this method fades it out.
        BackgroundTargetAlpha = 0;
        if (QueuedItem.Delay > 0) QueuedItem.Delay -= 1;
    }
    // Actors made during the pass wait for the next sub-step.
    const size_t count = Objects.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetched by index each time because Run may add to Objects and so move its storage.
        TBActionObject* actor = Objects[i].Object.get();
        if (!actor) continue;
        actor->Run(first);
        actor->CollectHitVolumes(HitVolumes);
        actor->CollectAttackVolumes(AttackVolumes);
    }
    // A second pass, so bodies are pushed apart after the actors have run. The size is read anew
    // here, which takes in actors made during the first pass.
    for (size_t i = 0; i < Objects.size(); ++i)
        if (TBActionObject* actor = Objects[i].Object.get()) actor->PushApartBodies();
    for (const auto& number : DamageNumbers)
        number->Run(first);
    for (TBCharaObject* fighter : Fighters)
        if (fighter->ComboCounter) fighter->ComboCounter->Run(first);
    // A member choosing the target of its spell keeps its selector on its place in every sub-step.
    for (int32_t k = 1; k <= 4; ++k)
        if (Players[k] && Players[k]->TargetSelecting && TargetSelectors[k]) TargetSelectors[k]->Update();
    // With alpha 100, target 0 and step 30 the flash goes 70, 40, 10, 0: min and max stop it at
    // the target rather than past it.
    if (first && BackgroundColour.A != BackgroundTargetAlpha) {
        const int32_t alpha = BackgroundColour.A;
        BackgroundColour.A =
            uint8_t(alpha < BackgroundTargetAlpha ? std::min(alpha + BackgroundStep, BackgroundTargetAlpha)
                                                  : std::max(alpha - BackgroundStep, BackgroundTargetAlpha));
    }
}

void TBattleInfo::UpdateScreenFade() {
    // Holds the fade where it is while a map change is requested.
    if (game::PlayInfo && game::PlayInfo->MapChangeRequest) return;
    const uint8_t shade = FadeKind == 1 ? 255 : 0;
    FadeColour = core::TBlendColor{1, uint8_t(std::clamp(FadeAlpha, 0, 255)), shade, shade, shade};
    if (FadeAlpha < FadeTarget) {
        FadeAlpha += FadeStep;
        if (FadeAlpha >= FadeTarget) {
            FadeAlpha = FadeTarget;
            FadeRunning = 0;
        }
    } else if (FadeAlpha > FadeTarget) {
        FadeAlpha -= FadeStep;
        if (FadeAlpha <= FadeTarget) {
            FadeAlpha = FadeTarget;
            FadeRunning = 0;
        }
    } else {
        FadeRunning = 0;
    }
}

void TBattleInfo::Input() {
    // Returning here also withholds Control from the enemies, so neither side acts in the first 60
    // frames.
    if (Over || Paused || Frame < 60) return;
    // Slot 1's controller shares the keyboard; the others read their own device only.
    for (int32_t k = 1; k <= 4; ++k) {
        TBCharaObject* member = Players[k];
        if (!member || !member->Input || !member->OwnController()) continue;
        if (k == 1)
            member->Input->PollWithKeyboard();
        else
            member->Input->PollOwnDevice();
        member->Input->UpdateDirection();
        member->Input->UpdateButtons();
        member->Input->RecordHistory(true);
    }
    for (int32_t k = 1; k <= 4; ++k)
        if (Players[k]) Players[k]->Control();
    for (int32_t k = 1; k <= 32; ++k)
        if (Enemies[k]) Enemies[k]->Control();
}

void TBattleInfo::Draw() {
    if (!render::HasDevice()) return;
    SetDepth(false, false);
    render::FillRect(core::TRect{0, 0, 640, 480}, BackgroundColour, 1.0f);
    SetDepth(true, false);
    // The passes below skip an actor whose mark is set, so a mark left from the last frame would
    // keep it off the screen.
    for (const TBNamedObject& named : Objects)
        if (named.Object) named.Object->Drawn = 0;
    for (const std::vector<TBDrawEntry>* list : {&OpaqueList, &TranslucentList})
        for (const TBDrawEntry& e : *list)
            if (e.Object->DrawFirst && !e.Object->Drawn) e.Object->Put();
    // Shadows go in before the bodies that are not drawn first and write no depth, so they cannot
    // hide a body drawn later.
    for (const TBDrawEntry& e : TranslucentList)
        if (e.Shadow) e.Object->PutShadow();
    SetDepth(true, true);
    for (const TBDrawEntry& e : OpaqueList)
        if (!e.Object->Drawn) e.Object->Put();
    // Translucent actors are hidden by opaque ones in front, whose depth is now written, but leave
    // none themselves, so one cannot cut a hole in another.
    SetDepth(true, false);
    for (const TBDrawEntry& e : TranslucentList)
        if (!e.Shadow && !e.Object->Drawn) e.Object->Put();
    for (const auto& number : DamageNumbers)
        number->Put();
    for (TBCharaObject* fighter : Fighters)
        if (fighter->ComboCounter) fighter->ComboCounter->Put();
    for (const auto& selector : TargetSelectors)
        if (selector && selector->Active) selector->Draw();
    for (int32_t k = 1; k <= 4; ++k)
        if (Players[k] && Players[k]->NameWindow && Players[k]->NameWindow->Active) Players[k]->NameWindow->Draw();
    for (int32_t k = 1; k <= 32; ++k)
        if (Enemies[k] && Enemies[k]->NameWindow && Enemies[k]->NameWindow->Active) Enemies[k]->NameWindow->Draw();
    // The panels and the windows after them lie over the whole stage.
    SetDepth(false, false);
    if (PanelsShown)
        for (const auto& panel : StatusWindows)
            if (panel) panel->Draw();
    if (Paused) DrawEnemyNamePlates();
    if (Request.BattleType == 25 && game::PlayInfo)
        render::DrawNumber(512, 448, game::PlayInfo->Variables[100], 6, 24, render::MakeColor(1, 255, 255, 255, 255));
    SetDepth(true, true);
}

} // namespace battle

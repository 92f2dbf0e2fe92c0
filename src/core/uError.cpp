/*
 * Holds the one error context that names the work in progress and turns failures into message
 * boxes. Work is labelled through TErrorScope or SetErrorContext; when an exception reaches
 * RunGuarded, the report reads the label back through ErrorContextText. Every report first stops
 * the music and detaches the idle frames. The fatal ones then set HaltRequested and leave the
 * frames detached, while the others attach them again once the box is closed.
 */
#include "core/uError.h"

#include "platform/system/Application.h"
#include "platform/system/Files.h"
#include "platform/system/MessageBox.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <cstdio>
#include <exception>

namespace core {

// Not owned: ErrorContextText calls ClassName on it, so the object has to be alive whenever a
// report is made.
const rtl::TObject* ErrorObject = nullptr;
std::string ErrorMethod;
std::string ErrorMessage;
bool HaltRequested = false;

void SetErrorContext(const rtl::TObject* obj, const std::string& methodName, const std::string& message) {
    ErrorObject = obj;
    ErrorMethod = methodName;
    ErrorMessage = message;
}

void ClearErrorContext() {
    SetErrorContext(nullptr, "", "");
}

TErrorScope::TErrorScope(const rtl::TObject* obj, const std::string& methodName, const std::string& message)
    : ExceptionsOnEntry(std::uncaught_exceptions()) {
    SetErrorContext(obj, methodName, message);
}

TErrorScope::~TErrorScope() {
    // Comparing counts instead of testing for any exception lets a scope opened during unwinding
    // still clear its label when its own work ends normally. The single slot is emptied, not
    // restored: after an inner scope ends, the rest of the outer scope's work has no label.
    if (std::uncaught_exceptions() == ExceptionsOnEntry) ClearErrorContext();
}

const std::string& GeneralErrorMessage() {
    static const std::string text = rtl::SJ("エラーが発生しました。");
    return text;
}

const std::string& DataFileErrorMessage() {
    static const std::string text = rtl::SJ("データファイルからの読み込みに失敗しました。");
    return text;
}

TErrorHooks& ErrorHooks() {
    static TErrorHooks hooks;
    return hooks;
}

void SuspendForError() {
    if (ErrorHooks().StopMusic) ErrorHooks().StopMusic();
    platform::Application().IdleAttached = false;
}

namespace {
void ResumeFrames() {
    platform::Application().IdleAttached = true;
}

void ShowAndHalt(const std::string& text) {
    platform::ShowMessageBox(text);
    HaltRequested = true;
}

void ShowAndResume(const std::string& text) {
    platform::ShowMessageBox(text);
    ResumeFrames();
}

void WriteBattleDump() {
    std::vector<std::string> lines;
    // Without a hook or a battle there is nothing to write, and no file is touched.
    if (!ErrorHooks().DumpBattle || !ErrorHooks().DumpBattle(lines)) return;
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    // The report runs outside any guard: a dump that cannot be written is given up without a second failure.
    if (!platform::WriteFileAtomic(ErrorHooks().DumpFolder + "chrstatus.log", text))
        std::fprintf(stderr, "chrstatus.log could not be written\n");
}
} // namespace

std::string ErrorContextText() {
    if (ErrorMessage.empty()) return "";
    std::string text;
    if (ErrorObject) text = ErrorObject->ClassName() + ".";
    return text + ErrorMethod + " : " + ErrorMessage;
}

void ReportGraphicNotFound(const std::string& name, int32_t index) {
    SuspendForError();
    ShowAndHalt(rtl::SJ("グラフィックが見つかりません") + "\r\n" + name + " (" + std::to_string(index) + ")");
}

void ReportMusicNotFound(int32_t number) {
    SuspendForError();
    ShowAndResume(rtl::SJ("音楽ファイルが見つかりません") + "(" + std::to_string(number) + ")");
}

void ReportFileNotFound(const std::string& fileName) {
    SuspendForError();
    ShowAndHalt(rtl::SJ("ファイルが見つかりません") + "\r\n" + fileName);
}

void ReportSaveFolderError() {
    SuspendForError();
    ShowAndResume(rtl::SJ("セーブデータ用フォルダを作成できません"));
}

void ReportException() {
    SuspendForError();
    // Only the first fatal failure gets a box and a dump; later ones stop here, after the frames
    // have been detached again.
    if (HaltRequested) return;
    std::string text = ErrorContextText();
    ShowAndHalt(text.empty() ? rtl::SJ("原因不明のエラー") : text);
    WriteBattleDump();
}

void ReportAccessViolation() {
    SuspendForError();
    if (HaltRequested) return;
    std::string text = ErrorContextText();
    // Play goes on with the context as it was: a later report without a context of its own names it again.
    ShowAndResume(text.empty() ? std::string("AccessViolation") : text);
}

// Does nothing with the text, so calls to it have no effect.
void DebugTrace(const std::string&) {}

void RunGuarded(const std::function<void()>& work) {
    // Handlers are tried from top to bottom: EAccessViolation has to stand before rtl::Exception
    // to reach the report that lets play go on.
    try {
        work();
    } catch (const rtl::EAccessViolation& e) {
        std::fprintf(stderr, "frame: %s: %s\n", e.ClassName(), rtl::SjisToUtf8(e.Message).c_str());
        ReportAccessViolation();
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "frame: %s: %s\n", e.ClassName(), rtl::SjisToUtf8(e.Message).c_str());
        ReportException();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame: %s\n", e.what());
        ReportException();
    } catch (...) {
        std::fprintf(stderr, "frame: unknown exception\n");
        ReportException();
    }
}

} // namespace core

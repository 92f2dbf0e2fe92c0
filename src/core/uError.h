// Failure reporting: the one error context that labels the work in progress, the reports with their fixed
// texts, the fatal flag `HaltRequested`, and the frame guard that turns an escaped exception into a report.
#pragma once

#include "rtl/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace core {

// The error context: one slot, overwritten by each SetErrorContext.
extern const rtl::TObject* ErrorObject;
extern std::string ErrorMethod;
extern std::string ErrorMessage;
// Set by the fatal reports only; once set, loaders give up, frames do nothing and the main form closes.
extern bool HaltRequested;

void SetErrorContext(const rtl::TObject* obj, const std::string& methodName, const std::string& message);
void ClearErrorContext();

// Labels a piece of work: sets the context on entry and clears it when the work ends normally. When an
// exception escapes the context stays, so the frame guard's report names the place.
class TErrorScope {
public:
    TErrorScope(const rtl::TObject* obj, const std::string& methodName, const std::string& message);
    ~TErrorScope();
    TErrorScope(const TErrorScope&) = delete;
    TErrorScope& operator=(const TErrorScope&) = delete;

private:
    int ExceptionsOnEntry;
};

// The common messages of the method labels ("エラーが発生しました。" and the text-file one), in Shift-JIS.
const std::string& GeneralErrorMessage();
const std::string& DataFileErrorMessage();

// What the reports need of the game above them; the root game object fills these while it exists.
struct TErrorHooks {
    // Stops the song (SetMidiFile(0) and StopBGM); empty while no music object exists.
    std::function<void()> StopMusic;
    // Fills the battle dump, one line per battle object; returns false while no battle exists.
    std::function<bool(std::vector<std::string>& lines)> DumpBattle;
    // Folder the dump "chrstatus.log" is written to (ExeDir, with a trailing slash).
    std::string DumpFolder;
};
TErrorHooks& ErrorHooks();

void SuspendForError();
void ReportGraphicNotFound(const std::string& name, int32_t index);
void ReportMusicNotFound(int32_t number);
void ReportFileNotFound(const std::string& fileName);
void ReportSaveFolderError();
void ReportException();
void ReportAccessViolation();
void DebugTrace(const std::string& text);

// The context text: "<class>.<method> : <message>", without "<class>." when no object is set; empty when no
// message is set.
std::string ErrorContextText();

// Runs one frame's work; an EAccessViolation is reported by ReportAccessViolation, every other exception by
// ReportException. Nothing escapes, so a frame never ends the process silently.
void RunGuarded(const std::function<void()>& work);

} // namespace core

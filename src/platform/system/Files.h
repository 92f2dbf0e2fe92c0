// Files and folders with the game's path rules: paths are written with backslashes as on the original system,
// become "/" here, and each component is found regardless of letter case, since data trees made on Windows
// mix cases. Names taken from data files never leave the folder they are looked up in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running executable, with a trailing "/".
std::string ExeFolder();

// Turns backslashes into slashes.
std::string NormalizeSeparators(std::string_view path);

// True when a relative name from a data file stays inside its base folder: not empty, not absolute, no ".."
// component, no drive letter.
bool IsSafeRelativeName(std::string_view name);

// Finds `path` on disk. Components that exist with the exact case are taken as they are; others are matched
// case-insensitively against the folder's entries. Returns the path as it exists, or nothing.
std::optional<std::string> ResolvePath(std::string_view path);
// Resolves `relative` (from a data file) below `base`; nothing when the name is unsafe or absent.
std::optional<std::string> ResolveInside(std::string_view base, std::string_view relative);
// The path to create a new file at: existing folders resolved regardless of case, the rest as given.
std::string ResolveForWriting(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Creates the folder (and its parents); true when it exists afterwards.
bool ForceDirectories(std::string_view path);
bool DeleteFile(std::string_view path);

// Whole-file reading; nothing when the file is absent or unreadable.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path);
// Writes to a temporary file in the same folder and renames it over the target, so a failed write never
// destroys the old file. False when anything failed (the old file is then untouched).
bool WriteFileAtomic(std::string_view path, std::string_view bytes);
bool WriteFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes);

} // namespace platform

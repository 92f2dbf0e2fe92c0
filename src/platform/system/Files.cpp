/*
 * Lets callers name files with either slash and in any ASCII letter case on a case-sensitive file
 * system, and reads and writes whole files under such names. ResolvePrefix does the matching
 * against the disk, one component at a time. ResolvePath builds on it for things that must exist,
 * and ResolveForWriting for targets whose last parts may still be missing. The existence tests,
 * the reader, the writer and the delete go through one of these two before they touch the file.
 */
#include "platform/system/Files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::string ExeFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string folder = exe.parent_path().string();
    return folder.empty() || folder.back() != '/' ? folder + "/" : folder;
}

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsSafeRelativeName(std::string_view name) {
    std::string n = NormalizeSeparators(name);
    if (n.empty() || n[0] == '/') return false;
    if (n.size() >= 2 && n[1] == ':') return false;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (n.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {
bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Finds an entry of `folder` named `name` regardless of ASCII case.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
    // An empty folder is the start of a relative path, so the current directory is searched.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        // If several entries differ only in case, the first one readdir returns wins.
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Resolves the components of `path`; `resolved` receives the longest existing prefix as it exists on disk and
// `rest` the components after it.
void ResolvePrefix(std::string_view path, std::string& resolved, std::vector<std::string>& rest) {
    std::string p = NormalizeSeparators(path);
    resolved = (!p.empty() && p[0] == '/') ? "/" : "";
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        if (end > start) parts.emplace_back(p.substr(start, end - start));
        start = end + 1;
    }
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string candidate = resolved + part;
        // The exact spelling is tried first, so it wins over entries that differ in case and
        // spares a directory scan. Dots are taken as written, without looking at the disk.
        if (part == "." || part == ".." || Exists(candidate)) {
            resolved = candidate;
        } else if (auto entry = FindEntry(resolved, part)) {
            resolved += *entry;
        } else {
            break;
        }
        if (i + 1 < parts.size()) resolved += "/";
    }
    rest.assign(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end());
}
} // namespace

std::optional<std::string> ResolvePath(std::string_view path) {
    std::string resolved;
    std::vector<std::string> rest;
    ResolvePrefix(path, resolved, rest);
    // An empty path has no components and resolves to an empty string, not to nullopt.
    if (!rest.empty()) return std::nullopt;
    return resolved;
}

std::optional<std::string> ResolveInside(std::string_view base, std::string_view relative) {
    // ResolvePrefix follows ".." as written, so the name is checked before it is joined to the
    // base.
    if (!IsSafeRelativeName(relative)) return std::nullopt;
    std::string b = NormalizeSeparators(base);
    if (!b.empty() && b.back() != '/') b += '/';
    return ResolvePath(b + NormalizeSeparators(relative));
}

std::string ResolveForWriting(std::string_view path) {
    std::string resolved;
    std::vector<std::string> rest;
    ResolvePrefix(path, resolved, rest);
    for (size_t i = 0; i < rest.size(); ++i) {
        // With only "save" on disk, "Save\New\a.dat" resolves to "save/" with New and a.dat left
        // over: New needs no slash before it, a.dat does.
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        resolved += rest[i];
    }
    return resolved;
}

bool FileExists(std::string_view path) {
    auto p = ResolvePath(path);
    if (!p) return false;
    struct stat st;
    return ::stat(p->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    auto p = ResolvePath(path);
    if (!p) return false;
    struct stat st;
    return ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view path) {
    std::string target = ResolveForWriting(path);
    std::error_code ec;
    fs::create_directories(target, ec);
    // create_directories also returns false for a folder that already exists, so the outcome is
    // judged by what is there afterwards.
    return fs::is_directory(target, ec);
}

bool DeleteFile(std::string_view path) {
    auto p = ResolvePath(path);
    return p && ::unlink(p->c_str()) == 0;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path) {
    auto p = ResolvePath(path);
    if (!p) return std::nullopt;
    FILE* f = std::fopen(p->c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 at the end of the file and on an error alike; a partly read file must not
    // pass as whole.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
    std::string target = ResolveForWriting(path);
    // The temporary file sits beside the target because rename cannot cross file systems; the
    // process ID keeps two programs from sharing one.
    std::string temp = target + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    // Data goes to disk before the rename, so the target's name does not come to stand for
    // unwritten bytes.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteFileAtomic(std::string_view path, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace platform

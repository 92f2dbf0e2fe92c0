/*
 * Owns one randomly named folder for the lifetime of the object and does all file access relative
 * to it. Reads and writes are binary, so bytes come back exactly as they were given.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kvtest {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("kvtest-" + std::to_string(rd()));
        // False means the name is already taken, so another is tried; a folder that existed before
        // is never adopted and later deleted.
        if (std::filesystem::create_directory(candidate)) {
            Root = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
    auto path = Root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void TempDir::CopyDemoTree() const {
    const std::filesystem::path demo = std::filesystem::path(KV_BINARY_DIR) / "demo";
    for (const char* folder : {"data", "spr", "wave"}) {
        if (!std::filesystem::exists(demo / folder)) continue;
        std::filesystem::copy(demo / folder, Root / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(Root / relative, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty string rather than an error.
    s << in.rdbuf();
    return s.str();
}

} // namespace kvtest

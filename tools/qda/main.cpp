// qda: packs, lists and extracts "QDA0" archives.
//   qda pack [-c] [-s] ARCHIVE FILE|ID=FILE...   -c byte-pair codes the entries; -s drops the extension from IDs
//   qda list ARCHIVE
//   qda extract ARCHIVE [-o DIR] [ID...]
#include "QdaExtract.h"
#include "core/QDAPack.h"
#include "core/QDArc.h"
#include "platform/system/Files.h"
#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The result 2 becomes the exit code and marks a malformed command line, as opposed to 1 for a
// command that ran and failed.
int Usage() {
    std::fprintf(stderr, "usage: qda pack [-c] [-s] ARCHIVE FILE|ID=FILE...\n"
                         "       qda list ARCHIVE\n"
                         "       qda extract ARCHIVE [-o DIR] [ID...]\n");
    return 2;
}

// A file that can't be read throws, which ends the whole command through the handler in main.
std::vector<uint8_t> ReadFile(const std::string& path) {
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes) throw rtl::EInOutError("cannot read " + path);
    return std::move(*bytes);
}

std::string EntryId(const std::string& path, bool stripExtension) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // Only the last extension goes: "a/b.tar.gz" gives "b.tar". A name whose only dot comes first,
    // such as ".cfg", stays whole, so stripping never leaves an empty ID.
    if (stripExtension && dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

int Pack(const std::vector<std::string>& args) {
    bool packed = false, strip = false;
    size_t i = 0;
    // Options must come before the archive name, since the first argument that is not a dash and
    // one character ends the loop.
    for (; i < args.size() && args[i].size() == 2 && args[i][0] == '-'; ++i) {
        if (args[i] == "-c")
            packed = true;
        else if (args[i] == "-s")
            strip = true;
        else
            return Usage();
    }
    if (args.size() - i < 1) return Usage();
    std::string archive = args[i++];
    std::vector<core::TQDAPackEntry> entries;
    for (; i < args.size(); ++i) {
        // The first '=' splits the argument, so "A=b=c" stores file "b=c" under the ID "A". A path
        // that itself holds '=' therefore needs an explicit ID. An explicit ID is kept as typed,
        // even with -s.
        size_t eq = args[i].find('=');
        std::string path = eq == std::string::npos ? args[i] : args[i].substr(eq + 1);
        std::string id = eq == std::string::npos ? EntryId(path, strip) : args[i].substr(0, eq);
        entries.push_back({id, ReadFile(path)});
    }
    // Every input has been read by now, so an unreadable file stops the command before the archive
    // is touched.
    std::vector<uint8_t> bytes = core::BuildQDAArchive(entries, packed);
    if (!platform::WriteFileAtomic(archive, bytes)) throw rtl::EInOutError("cannot write " + archive);
    return 0;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    core::TQDAFileSource source(args[0]);
    core::TQDADirectory dir = core::ReadQDADirectory(source);
    std::printf("%s, %zu entries\n", dir.Packed == 1 ? "byte-pair coded" : "stored", dir.Entries.size());
    for (const auto& e : dir.Entries)
        std::printf("%10u %10u %10u  %s\n", e.Offset, e.StoredSize, e.FullSize, rtl::SjisToUtf8(e.ID).c_str());
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    std::string folder = ".";
    std::vector<std::string> wanted;
    for (size_t i = 1; i < args.size(); ++i) {
        // -o may stand before, between or after the IDs, and the last one wins. The bound check
        // keeps ++i inside the list.
        if (args[i] == "-o" && i + 1 < args.size())
            folder = args[++i];
        else
            wanted.push_back(args[i]);
    }
    core::TQDAFileSource source(args[0]);
    // With no IDs given, `wanted` is empty, which asks for every reachable entry.
    qda::TExtractResult result = qda::ExtractEntries(source, folder, wanted);
    for (const auto& id : result.Missing)
        std::fprintf(stderr, "qda: no entry '%s'\n", rtl::SjisToUtf8(id).c_str());
    // A missing ID doesn't stop the others from being extracted; it only turns the exit code to 1.
    return result.Missing.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "pack") return Pack(args);
        if (command == "list") return List(args);
        if (command == "extract") return Extract(args);
    } catch (const std::exception& e) {
        // Messages can carry entry IDs in Shift-JIS, hence the conversion before printing.
        std::fprintf(stderr, "qda: %s\n", rtl::SjisToUtf8(e.what()).c_str());
        return 1;
    }
    return Usage();
}

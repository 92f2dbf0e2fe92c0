/*
 * Checks the file layer against real files in a temporary folder, so the results depend on the
 * file system and on the user's rights. Paths may use either slash and any letter case, and they
 * are matched to the names that exist on disk. The later tests build on that matching for names
 * kept inside a folder, for writes that replace a file whole, and for making folders. The last
 * test covers the lookup rules of the INI reader.
 */
#include "platform/system/Files.h"
#include "platform/system/IniFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST(Files, PathsWithBackslashesAndAnyCaseAreFound) {
    kvtest::TempDir dir;
    dir.Write("Data/Music/Korvalune1.MID", "song");
    const std::string root = dir.Dir();
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"data\\music\\korvalune1.mid", true},
                 {"DATA/MUSIC/KORVALUNE1.MID", true},
                 {"Data/Music/Korvalune1.MID", true},
                 {"data\\music\\korvalune2.mid", false},
                 {"data\\korvalune1.mid", false}};
    for (auto c : cases) {
        auto resolved = ResolvePath(root + c.name);
        EXPECT_EQ(resolved.has_value(), c.found) << c.name;
        if (resolved) {
            // The result carries the spelling found on disk, not the spelling asked for.
            EXPECT_EQ(*resolved, root + "Data/Music/Korvalune1.MID");
        }
        EXPECT_EQ(FileExists(root + c.name), c.found) << c.name;
    }
    EXPECT_TRUE(DirectoryExists(root + "DATA\\music"));
    // A file that exists is still not a directory.
    EXPECT_FALSE(DirectoryExists(root + "data\\music\\korvalune1.mid"));
    auto bytes = ReadWholeFile(root + "data/music/KORVALUNE1.mid");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "song");
}

TEST(Files, NamesFromDataFilesStayInsideTheirFolder) {
    kvtest::TempDir dir;
    dir.Write("tree/spr/a.spr", "a");
    dir.Write("secret.txt", "s");
    const std::string base = dir.Dir() + "tree/";
    EXPECT_TRUE(ResolveInside(base, "SPR\\A.SPR"));
    // Refused are steps up with either slash, even when they come after a valid folder, as well as
    // absolute paths, drive letters and the empty name.
    const char* unsafe[] = {"..\\secret.txt", "spr/../../secret.txt", "/etc/passwd", "\\etc\\passwd", "C:\\x", ""};
    for (auto name : unsafe) {
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
        EXPECT_FALSE(ResolveInside(base, name)) << name;
    }
    EXPECT_TRUE(IsSafeRelativeName("battle\\chr\\chr1"));
    // Two dots inside a name are not a step to the parent folder.
    EXPECT_TRUE(IsSafeRelativeName("a..b"));
}

TEST(Files, AnAtomicWriteReplacesTheFileOrLeavesItWhole) {
    kvtest::TempDir dir;
    dir.Write("Save/save1.dat", "old");
    // The existing folder is found regardless of case; the file keeps its place.
    ASSERT_TRUE(WriteFileAtomic(dir.Dir() + "save\\save1.dat", std::string("new contents")));
    EXPECT_EQ(dir.Read("Save/save1.dat"), "new contents");

    // A folder that cannot be written: the write fails and the old file is untouched.
    ::chmod((dir.Path() / "Save").c_str(), 0555);
    bool canStillWrite = ::access((dir.Path() / "Save").c_str(), W_OK) == 0; // root ignores the mode
    // The result is kept rather than checked at once, so that the folder's rights are restored
    // first and the temporary folder can be cleaned up even if a check fails.
    bool ok = WriteFileAtomic(dir.Dir() + "save/save1.dat", std::string("lost?"));
    ::chmod((dir.Path() / "Save").c_str(), 0755);
    if (!canStillWrite) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(dir.Read("Save/save1.dat"), "new contents");
    }
    // Writing doesn't create missing parent folders. ForceDirectories is there for that.
    EXPECT_FALSE(WriteFileAtomic(dir.Dir() + "missing/folder/x.dat", std::string("x")));
    for (auto& e : std::filesystem::directory_iterator(dir.Path() / "Save"))
        EXPECT_EQ(e.path().filename(), "save1.dat") << "no temporary file is left behind";
}

TEST(Files, ForceDirectoriesMakesTheWholePath) {
    kvtest::TempDir dir;
    dir.Write("Capture/old.bmp", "x");
    EXPECT_TRUE(ForceDirectories(dir.Dir() + "capture"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "capture")) << "the existing folder is used, whatever its case";
    EXPECT_TRUE(ForceDirectories(dir.Dir() + "a/b/c"));
    EXPECT_TRUE(DirectoryExists(dir.Dir() + "A/B/C"));
    dir.Write("file", "x");
    // A plain file already has that name, so no folder can take its place.
    EXPECT_FALSE(ForceDirectories(dir.Dir() + "file"));
}

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    kvtest::TempDir dir;
    // The second btn0 sits in another section and must not be found under Keyboard. The spaces
    // around names and values and the quotes around Q are dropped, while a semicolon after a value
    // belongs to the value.
    dir.Write("config.ini", "; comment\n[Keyboard]\nbtn0 = z ; not a comment\nbtn1=\n btn2 =\"Q\"\n"
                            "[window]\nfullscreen=yes\nsize=2\nbtn0=other section\n");
    TIniFile ini(dir.Dir() + "config.ini");
    EXPECT_EQ(ini.ReadString("keyboard", "BTN0", "d"), "z ; not a comment");
    EXPECT_EQ(ini.ReadString("keyboard", "btn1", "d"), "") << "an empty value is not the default";
    EXPECT_EQ(ini.ReadString("keyboard", "btn2", "d"), "Q");
    EXPECT_EQ(ini.ReadString("keyboard", "btn3", "d"), "d");
    EXPECT_EQ(ini.ReadString("nothing", "btn0", "d"), "d");
    EXPECT_TRUE(ini.ReadBool("window", "fullscreen", true)) << "an unreadable value gives the default";
    EXPECT_FALSE(ini.ReadBool("window", "fullscreen", false));
    // A number other than zero reads as true, here 2, whatever the default.
    EXPECT_TRUE(ini.ReadBool("window", "size", false));
    TIniFile missing(dir.Dir() + "none.ini");
    EXPECT_EQ(missing.ReadString("a", "b", "fallback"), "fallback");
}

// The state dump's registry: sections joined and sorted by key, replaced by name, and the faults of a section
// (a key written twice, a key that would break the line format) raised instead of written.
#include "core/uStateDump.h"

#include <gtest/gtest.h>
#include <stdexcept>

using core::TStateDump;
using core::TStateWriter;

TEST(StateDump, SectionsAreJoinedAndSortedByKey) {
    TStateDump dump;
    // A dump with no sections gives empty text, not a blank line.
    EXPECT_EQ(dump.Text(), "");
    dump.Register("b", [](TStateWriter& out) {
        out.Add("play.money", 120);
        out.Add("chara.01.level", uint8_t(5));
    });
    // Registered second, yet its keys come out mixed with those of "b". The order of the lines
    // depends on the keys alone, not on section names or on the order of registration.
    dump.Register("a", [](TStateWriter& out) {
        out.Add("var.017", int16_t(-4));
        out.Add("play.scene", "TMapInfo");
        out.Add("switch.0000", true);
        out.AddList("party.active", std::vector<uint8_t>{1, 0, 0, 0});
        out.Add("pos.x", 0.1f);
        // This is the largest 32-bit value. Passed through a signed 32-bit integer it would come
        // out as -1.
        out.Add("big", uint32_t(4294967295u));
    });
    EXPECT_EQ(dump.Text(), "big=4294967295\n"
                           "chara.01.level=5\n"
                           "party.active=1 0 0 0\n"
                           "play.money=120\n"
                           "play.scene=TMapInfo\n"
                           "pos.x=0.1\n"
                           "switch.0000=1\n"
                           "var.017=-4\n");
}

TEST(StateDump, ASectionRegisteredAgainReplacesItselfAndCanBeRemoved) {
    TStateDump dump;
    dump.Register("play", [](TStateWriter& out) { out.Add("play.money", 1); });
    dump.Register("play", [](TStateWriter& out) { out.Add("play.money", 2); });
    EXPECT_EQ(dump.Text(), "play.money=2\n");
    EXPECT_TRUE(dump.Has("play"));
    dump.Remove("play");
    EXPECT_FALSE(dump.Has("play"));
    EXPECT_EQ(dump.Text(), "");
}

TEST(StateDump, ControlBytesOfATextAreEscapedSoEveryPairKeepsItsLine) {
    TStateDump dump;
    // The length of 10 counts the raw bytes. The line feed, 1F and 7F become \x0A, \x1F and \x7F,
    // while the '=' in the value and the two-byte character 83 7C stay as they are.
    dump.Register("s", [](TStateWriter& out) { out.Add("name", std::string("a\nb\x1F\x7F=c \x83\x7C", 10)); });
    EXPECT_EQ(dump.Text(), "name=a\\x0Ab\\x1F\\x7F=c \x83\x7C\n");
}

TEST(StateDump, AFaultySectionRaisesNamingTheKey) {
    for (const char* key : {"", "a=b", "a b", "a\nb"}) {
        TStateDump dump;
        // Register only stores the function. A bad key raises when Text runs the section, which is
        // why the registration stands outside the EXPECT_THROW.
        dump.Register("s", [key](TStateWriter& out) { out.Add(key, 1); });
        EXPECT_THROW(dump.Text(), std::logic_error) << "key \"" << key << "\"";
    }
    TStateDump dump;
    dump.Register("a", [](TStateWriter& out) { out.Add("play.money", 1); });
    dump.Register("b", [](TStateWriter& out) { out.Add("play.money", 1); });
    try {
        dump.Text();
        // Reached only if Text returns normally, so a duplicate key that is silently accepted
        // still fails the test.
        ADD_FAILURE() << "two sections wrote one key";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("play.money"), std::string::npos) << e.what();
    }
}

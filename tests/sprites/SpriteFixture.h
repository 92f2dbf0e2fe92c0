// A sprite folder in a temporary data tree, the reports it raises, and small BMP archives for the cases.
#pragma once

#include "core/QDAPack.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// A w x h BMP picture of one colour (0xRRGGBB) with a black pixel at (0, 0) when `blackCorner`.
std::vector<uint8_t> SolidBmp(int32_t w, int32_t h, uint32_t rgb, bool blackCorner = false);

class SpriteTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an archive below the sprite folder ("battle\chr\chr3.spr" and the like).
    void WriteArchive(const std::string& relative, const std::vector<core::TQDAPackEntry>& members) const;
    // The folder strings' form of a name below the sprite folder.
    std::string Spr(const std::string& relative) const;

    TempDir Tree;
    std::vector<std::string> Boxes;
};

} // namespace kvtest

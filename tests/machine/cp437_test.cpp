// Code page 437: the byte <-> Unicode table both ways, and the character set drawn from it.
#include <gtest/gtest.h>

#include <set>

#include "platform/machine/cp437.h"
#include "platform/machine/font_cp437.h"

namespace platform {
namespace {

TEST(Cp437, EveryByteGoesToUnicodeAndBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto back = cp437FromUnicode(unicodeFromCp437(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
    const std::pair<char32_t, int> known[] = {{U'A', 0x41}, {U'é', 0x82}, {U'☺', 0x01}, {U'⌂', 0x7F},
                                              {U'╬', 0xCE}, {U'ß', 0xE1}, {U'µ', 0xE6}, {U'\u00A0', 0xFF}};
    for (auto [character, byte] : known) EXPECT_EQ(cp437FromUnicode(character), byte) << byte;
    EXPECT_FALSE(cp437FromUnicode(U'€').has_value());
    EXPECT_FALSE(cp437FromUnicode(U'\r').has_value());  // byte 13 shows the note ♪
}

TEST(Cp437, EveryCharacterHasAGlyphOfItsOwn) {
    // Only NUL, the space and the no-break space are blank; no two others look alike.
    std::set<Glyph> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const Glyph& glyph = fontCp437[byte];
        const bool blank = glyph == Glyph{};
        if (byte == 0x00 || byte == 0x20 || byte == 0xFF) {
            EXPECT_TRUE(blank) << byte;
            continue;
        }
        EXPECT_FALSE(blank) << byte;
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " looks like an earlier one";
    }
}

}  // namespace
}  // namespace platform

/*
 * Checks TextDecoding::ToUtf8. Input that is already valid UTF-8 is kept as it is. Otherwise every
 * byte of the string is mapped through a single-byte code page, and bytes the page leaves
 * unassigned keep their own value. Overlong, surrogate and cut-short sequences count as invalid
 * input, and every result must be valid UTF-8.
 */
#include <gtest/gtest.h>

#include "data/TextDecoding.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class TextDecodingCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecodingCases, DecodeByTheRule) {
    const std::string decoded = TextDecoding::ToUtf8(GetParam().bytes);
    EXPECT_EQ(decoded, GetParam().utf8);
    // Whichever path was taken, the output must be valid UTF-8, including the result of mapping
    // the invalid sequences byte by byte.
    EXPECT_TRUE(TextDecoding::IsValidUtf8(decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecodingCases,
    ::testing::Values(DecodeCase{"Ascii", "Pack 3", "Pack 3"},
                      DecodeCase{"ValidUtf8Kept", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
                      DecodeCase{"CodePageByte", "Caf\xE9", "Caf\xC3\xA9"},
                      DecodeCase{"EuroAndQuotes", "\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
                      DecodeCase{"UnassignedByteKeepsItsValue", "a\x81", "a\xC2\x81"},
                      DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      DecodeCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
                      DecodeCase{"CutSequenceIsNotUtf8", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},
                      DecodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

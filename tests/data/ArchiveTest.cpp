#include <gtest/gtest.h>

#include "data/Archive.h"

namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class ArchiveLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ArchiveLines, ReadAsTheRuleSays) {
    Archive ar(GetParam().bytes);
    for (const std::string& expected : GetParam().lines) EXPECT_EQ(ar.ReadLine(), expected);
    EXPECT_EQ(ar.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveLines,
    ::testing::Values(LineCase{"Lf", "ab\ncd\n", {"ab", "cd"}},
                      LineCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
                      LineCase{"CrTakesTheNextByte", "ab\rXcd\n", {"ab", "cd"}},
                      LineCase{"EmptyLines", "\n\r\n", {"", ""}},
                      LineCase{"CutByTheEnd", "abc", {"abc"}},
                      LineCase{"LongestLine", std::string(1023, 'x') + "\n", {std::string(1023, 'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Archive, LongerLineIsABadRecord) {
    const std::string bytes = std::string(1024, 'x') + "\n";
    Archive ar(bytes);
    try {
        ar.ReadLine();
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::BadSchema);
    }
}

TEST(Archive, WriterKeepsEveryLineReadable) {
    Archive out;
    out.WriteLine("a\rb\nc");
    out.WriteLine(std::string(1500, 'y'));
    EXPECT_EQ(out.Bytes().substr(0, 6), "a b c\n");
    Archive in(out.Bytes());
    EXPECT_EQ(in.ReadLine(), "a b c");
    EXPECT_EQ(in.ReadLine(), std::string(1023, 'y'));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, ValuesAreLittleEndianAndEndOfFileIsReported) {
    Archive out;
    out.WriteInt32(-2);
    out.WriteUInt32(0x00112233);
    out.WriteDouble(1.0);
    const std::string& b = out.Bytes();
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(b[4]), 0x33);
    EXPECT_EQ(static_cast<unsigned char>(b[15]), 0x3F);
    const std::string shortened = b.substr(0, 14);  // the archive reads bytes that outlive it
    Archive in(shortened);
    EXPECT_EQ(in.ReadInt32(), -2);
    EXPECT_EQ(in.ReadUInt32(), 0x00112233u);
    try {
        in.ReadDouble();
        FAIL();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::EndOfFile);
    }
}

}  // namespace

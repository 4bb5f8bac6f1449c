#include <gtest/gtest.h>

#include <fstream>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/FileHandle.h"
#include "data/TextDecoding.h"
#include "tests/support/TempFolder.h"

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

// A file is read a buffer at a time: lines run across the buffers' ends,
// one of them with its CR last in a buffer and its LF first in the next.
TEST(Archive, LinesReadFromAFileRunAcrossItsBuffers) {
    std::string bytes;
    std::vector<std::string> lines;
    const auto add = [&](std::size_t length, const char* end) {
        lines.push_back(std::string(length, static_cast<char>('a' + lines.size() % 26)));
        bytes += lines.back() + end;
    };
    constexpr std::size_t kBuffer = 1 << 16;
    while (bytes.size() + 1000 + 2 < kBuffer - 1) add(1000, lines.size() % 2 ? "\n" : "\r\n");
    add(kBuffer - 1 - bytes.size(), "\r\n");  // the CR on the buffer's last byte
    while (bytes.size() < 3 * kBuffer) add(777, "\r\n");
    TempFolder folder;
    std::ofstream(folder.File("lines"), std::ios::binary) << bytes;
    std::size_t size = 0;
    int error = 0;
    FileHandle file = BinaryFile::OpenForReading(folder.File("lines"), size, error);
    ASSERT_TRUE(file.IsOpen()) << error;
    ASSERT_EQ(size, bytes.size());
    Archive ar = Archive::FromFile(file, size);
    for (const std::string& expected : lines) ASSERT_EQ(ar.ReadLine(), expected);
    EXPECT_EQ(ar.Remaining(), 0u);
}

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

// A long UTF-8 name is cut where a character ends, so that it stays UTF-8
// and reads as written; a Windows-1252 one at the limit itself.
TEST(Archive, LongLinesAreCutWhereACharacterEnds) {
    std::string euros = "a";
    for (int i = 0; i < 400; ++i) euros += "\xE2\x82\xAC";  // 1200 bytes of euro signs after it
    const std::string latin(1500, '\xE9');                   // é in Windows-1252
    const std::string mixed = std::string(1022, 'a') + "\xC3\xA9";   // é in UTF-8 across the limit
    Archive out;
    for (const std::string& line : {euros, latin, mixed}) out.WriteLine(line);
    Archive in(out.Bytes());
    const std::string cutEuros = in.ReadLine();
    EXPECT_EQ(cutEuros.size(), 1021u);  // 340 whole signs
    EXPECT_TRUE(TextDecoding::IsValidUtf8(cutEuros));
    EXPECT_EQ(in.ReadLine(), latin.substr(0, 1023));
    EXPECT_EQ(in.ReadLine(), std::string(1022, 'a'));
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

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/NonBlockingOutput.h"
#include "tests/support/Checked.h"

namespace {

// Everything the reader end holds now, without waiting.
std::string ReadAll(int fd) {
    std::string all;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<std::size_t>(n));
    return all;
}

// The same from a blocking descriptor.
std::string ReadAllNow(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    std::string all = ReadAll(fd);
    fcntl(fd, F_SETFL, flags);
    return all;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Channel {
    const char* name;
    bool socket;  // a stream socket takes pieces in part; a pipe all or nothing
};
void PrintTo(const Channel& c, std::ostream* os) { *os << c.name; }

class NeverRead : public ::testing::TestWithParam<Channel> {
protected:
    NeverRead() {
        if (GetParam().socket) {
            EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
            std::swap(ends[0], ends[1]);
            const int small = 4096;
            setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        } else {
            EXPECT_EQ(pipe(ends), 0);
            fcntl(ends[1], F_SETPIPE_SZ, 4096);
        }
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
    }
    ~NeverRead() override {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    int ends[2] = {-1, -1};  // read, write
};

// A reader that stops reading never holds the writer: what does not fit
// is dropped in whole lines, and the next line that goes out says how many.
TEST_P(NeverRead, DropsWholeLinesAndSaysHowMany) {
    constexpr int kLines = 2000;
    std::ostream out(nullptr);
    std::string text;
    {
        NonBlockingOutput output(out, ends[1], "dravik-cli run");
        for (int i = 0; i < kLines; ++i)
            out << "{\"elapsed\":" << i << ",\"volts\":12.5,\"amps\":1,\"ampHours\":0.25,\"state\":\"running\"}"
                << std::endl;
        EXPECT_GT(output.Dropped(), 0u);
        text = ReadAll(ends[0]);
        out << "last" << std::endl;
        EXPECT_EQ(output.Dropped(), 0u);
        text += ReadAll(ends[0]);
    }
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 3u);
    const std::size_t shown = lines.size() - 2;
    for (std::size_t i = 0; i < shown; ++i)
        ASSERT_EQ(lines[i].find("{\"elapsed\":" + std::to_string(i) + ","), 0u) << lines[i];
    EXPECT_EQ(lines[shown],
              "dravik-cli run: " + std::to_string(kLines - shown) + " lines dropped: standard error was not being read");
    EXPECT_EQ(LAST_OF(lines), "last");
    out << "back to no buffer";
    EXPECT_TRUE(out.bad());  // the stream was given back as it was
}

INSTANTIATE_TEST_SUITE_P(Cases, NeverRead, ::testing::Values(Channel{"Pipe", false}, Channel{"Socket", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Words the stream gathers without a flush go out at the next flush, as one
// piece; the last words of a program may wait for a slow reader.
TEST(NonBlockingOutput, PiecesEndAtFlushesAndTheLastWordsMayWait) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    std::ostream out(nullptr);
    std::string seen;
    std::thread reader;
    {
        NonBlockingOutput output(out, ends[1], "dravik-cli run");
        ::close(ends[1]);  // its own descriptor stays
        out << "status read timed out\n";
        EXPECT_EQ(ReadAllNow(ends[0]), "");
        out << "\r0:00:01   12.71 V" << std::flush;
        EXPECT_EQ(ReadAllNow(ends[0]), "status read timed out\n\r0:00:01   12.71 V");

        out << std::string(4090, 'x') << std::endl;  // the pipe is full now
        reader = std::thread([&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
                seen.append(buffer, static_cast<std::size_t>(n));
        });
        output.WaitAtMost(60000);
        out << "{\"state\":\"stopped\",\"reason\":\"cutoff\"}" << std::endl;
    }
    reader.join();
    EXPECT_EQ(seen, std::string(4090, 'x') + "\n{\"state\":\"stopped\",\"reason\":\"cutoff\"}\n");
    ::close(ends[0]);
}

}  // namespace

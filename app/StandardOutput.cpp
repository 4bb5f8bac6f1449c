#include "app/StandardOutput.h"

#include <cstring>
#include <iostream>
#include <streambuf>

#include "data/FileHandle.h"

namespace {

class CheckedBuffer : public std::streambuf {
public:
    CheckedBuffer() { setp(m_buffer, m_buffer + sizeof m_buffer); }
    int Error() const { return m_nError; }

protected:
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(m_buffer, m_buffer + sizeof m_buffer);
        // Once failed, the rest is not tried: the output is broken already.
        if (m_nError == 0 && size > 0) m_output.WriteAll(m_buffer, size, m_nError);
        return m_nError == 0;
    }

    // Standard output; never closed, as the buffer is never destroyed.
    FileHandle m_output{1};
    char m_buffer[4096];
    int m_nError = 0;
};

// Never destroyed: the stream library flushes std::cout once more as the
// program ends, after every object of ours has gone.
CheckedBuffer& Buffer() {
    static CheckedBuffer* const buffer = new CheckedBuffer;
    return *buffer;
}

}  // namespace

void StandardOutput::Install() { std::cout.rdbuf(&Buffer()); }

int StandardOutput::Finish(const std::string& program, int status) {
    std::cout.flush();
    if (Buffer().Error() == 0) return status;
    std::cerr << program << ": write error: " << std::strerror(Buffer().Error()) << std::endl;
    return 1;
}

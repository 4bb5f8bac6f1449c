#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

// A stream's output that never makes the program wait: each flushed piece
// goes to the descriptor at once when it fits, and is dropped when it does
// not; the next piece that goes out first says how many lines were dropped.
// A piece the descriptor took only in part has its rest sent before anything
// new, so lines never break into each other. For dravik-cli run's standard
// error: a paused terminal, a stalled connection or a progress reader that
// stopped reading must not hold the test's tick.
//
// The stream is redirected here for the object's lifetime; it is unit
// buffered no more, so a piece ends at each explicit flush (std::endl,
// std::flush) or once a few kilobytes of whole lines have gathered.
class NonBlockingOutput : public std::streambuf {
public:
    NonBlockingOutput(std::ostream& stream, int fd, std::string program);
    // What is left goes out as WaitAtMost allows, and the stream is put back.
    ~NonBlockingOutput() override;
    NonBlockingOutput(const NonBlockingOutput&) = delete;
    NonBlockingOutput& operator=(const NonBlockingOutput&) = delete;

    // From now on a piece waits for the descriptor, `ms` in all at most: the
    // last words of a program that is ending.
    void WaitAtMost(int ms);
    // Lines dropped and not yet said.
    std::size_t Dropped() const { return m_nDropped; }

    static constexpr std::size_t kPieceBytes = 4096;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Emit(std::size_t length);
    // Sends what it can of m_pending without waiting (or within the
    // deadline); true once all of it is out.
    bool SendPending();
    bool WaitWritable();

    std::ostream& m_stream;
    std::streambuf* m_pPrevious;
    bool m_bWasUnitBuffered;
    std::string m_strProgram;
    int m_nFd;
    int m_nOwnFd = -1;
    bool m_bSocket = false;
    // No descriptor of our own could be made non-blocking: write only when
    // the descriptor says it has room.
    bool m_bAskFirst = false;
    std::string m_buffer;   // not yet flushed
    std::string m_pending;  // flushed, not yet all sent
    std::size_t m_nDropped = 0;
    long long m_nDeadlineMs = -1;  // on CLOCK_MONOTONIC; -1: never wait
};

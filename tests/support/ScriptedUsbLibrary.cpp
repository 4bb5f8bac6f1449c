/*
 * Plays back a scripted USB transport for tests. Every library call appends its name to calls, so
 * a test can check order and count them. Device strings and result codes come from public fields
 * set beforehand, and each write is captured as an 18-byte frame. Reads take the next queued
 * answer, then the answer callback, then whenEmpty.
 */
#include "tests/support/ScriptedUsbLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/time/VirtualClock.h"

// Counts exact matches; for example, after three reads CountCalls("read") is 3, and a name never
// called gives 0.
int ScriptedUsbLibrary::CountCalls(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

int ScriptedUsbLibrary::CountDevices(std::uint32_t& count) {
    calls.push_back("count");
    // devices.size() is reported even when countResult is an error.
    count = static_cast<std::uint32_t>(devices.size());
    return countResult;
}

int ScriptedUsbLibrary::GetDeviceString(std::uint32_t index, char* buffer, int selector) {
    calls.push_back(selector == kProductString ? "product" : "secondId");
    // at() throws std::out_of_range for an index past the list; any selector other than
    // kProductString reads the second id.
    const Device& d = devices.at(index);
    const std::string& text = selector == kProductString ? d.product : d.secondId;
    // Copies at most kDeviceStringSize - 1 characters and pads shorter text with zeros.
    std::strncpy(buffer, text.c_str(), kDeviceStringSize - 1);
    return selector == kProductString ? d.productResult : d.secondIdResult;
}

int ScriptedUsbLibrary::OpenDevice(std::uint32_t index, Handle& handle) {
    calls.push_back("open");
    // The index is recorded even when openResult makes the open fail.
    openedIndexes.push_back(index);
    if (openResult != 0) return openResult;
    handle = 7;
    return 0;
}

int ScriptedUsbLibrary::SetTimeouts(std::uint32_t, std::uint32_t) {
    calls.push_back("timeouts");
    return 0;
}

int ScriptedUsbLibrary::Write(Handle, const std::uint8_t* data, std::uint32_t size,
                              std::uint32_t& written) {
    calls.push_back("write");
    // Zero-initialised, so short data is padded with zeros, while longer data is cut at 18 bytes
    // even though written reports the full size.
    std::array<std::uint8_t, 18> frame{};
    std::memcpy(frame.data(), data, std::min<std::uint32_t>(size, 18));
    frames.push_back(frame);
    written = size;
    return 0;
}

int ScriptedUsbLibrary::HandleCall(Handle) {
    calls.push_back("handle");
    return 0;
}

int ScriptedUsbLibrary::Read(Handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) {
    calls.push_back("read");
    ++readCount;
    // The clock moves before the answer is chosen, so an answer callback sees the time after the
    // read.
    if (clock) clock->Advance(msPerRead);
    ReadAnswer given = whenEmpty;
    if (!reads.empty()) {
        given = reads.front();
        reads.pop_front();
    } else if (answer) {
        given = answer();
    }
    if (!given.bytes.empty())
        std::memcpy(data, given.bytes.data(), std::min<std::size_t>(given.bytes.size(), size));
    // Reports the scripted length, even where only size bytes were copied.
    read = static_cast<std::uint32_t>(given.bytes.size());
    // errno changes only for a failed read that has a scripted error; otherwise it is left as it
    // was.
    if (given.result != 0 && given.error != 0) errno = given.error;
    return given.result;
}

int ScriptedUsbLibrary::CloseDevice(Handle) {
    calls.push_back("close");
    return 0;
}

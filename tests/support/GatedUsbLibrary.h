#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "device/UsbLibrary.h"

// Another library's transfers, whose reads wait while the gate is shut: an
// analyzer that is slow to answer, on a thread of its own. A read waits ten
// seconds at most, and says so (TimedOut), so that a test that would wait
// forever fails instead.
class GatedUsbLibrary : public UsbLibrary {
public:
    explicit GatedUsbLibrary(UsbLibrary& inner) : m_inner(inner) {}

    void Shut() {
        std::lock_guard hold(m_mutex);
        m_bShut = true;
    }
    void Open() {
        {
            std::lock_guard hold(m_mutex);
            m_bShut = false;
        }
        m_changed.notify_all();
    }
    // Reads that have come to the gate while it was shut.
    int Waiting() {
        std::lock_guard hold(m_mutex);
        return m_nWaiting;
    }
    // Until `count` reads wait at the gate, ten seconds at most.
    bool AwaitWaiting(int count) {
        std::unique_lock hold(m_mutex);
        return m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_nWaiting >= count; });
    }
    bool TimedOut() {
        std::lock_guard hold(m_mutex);
        return m_bTimedOut;
    }

    int CountDevices(std::uint32_t& count) override { return m_inner.CountDevices(count); }
    int GetDeviceString(std::uint32_t index, char* buffer, int selector) override {
        return m_inner.GetDeviceString(index, buffer, selector);
    }
    int OpenDevice(std::uint32_t index, Handle& handle) override { return m_inner.OpenDevice(index, handle); }
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override { return m_inner.SetTimeouts(readMs, writeMs); }
    int Write(Handle handle, const std::uint8_t* data, std::uint32_t size, std::uint32_t& written) override {
        return m_inner.Write(handle, data, size, written);
    }
    int HandleCall(Handle handle) override { return m_inner.HandleCall(handle); }
    int Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) override {
        {
            std::unique_lock hold(m_mutex);
            if (m_bShut) {
                ++m_nWaiting;
                m_changed.notify_all();
                if (!m_changed.wait_for(hold, std::chrono::seconds(10), [this] { return !m_bShut; }))
                    m_bTimedOut = true;
            }
        }
        return m_inner.Read(handle, data, size, read);
    }
    int CloseDevice(Handle handle) override { return m_inner.CloseDevice(handle); }

private:
    UsbLibrary& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bShut = false;
    int m_nWaiting = 0;
    bool m_bTimedOut = false;
};

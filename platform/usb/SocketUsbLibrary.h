#pragma once

#include <atomic>
#include <string>

#include "device/UsbLibrary.h"

// An analyzer played by another process on a Unix SOCK_SEQPACKET socket.
// The peer sends its product string, a 0 byte and its second identification
// string when a host connects; each write is one 18-byte message; each read
// sends one empty message and takes one message in answer.
class SocketUsbLibrary : public UsbLibrary {
public:
    explicit SocketUsbLibrary(std::string path);
    ~SocketUsbLibrary() override;

    int CountDevices(std::uint32_t& count) override;
    int GetDeviceString(std::uint32_t index, char* buffer, int selector) override;
    int OpenDevice(std::uint32_t index, Handle& handle) override;
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
              std::uint32_t& written) override;
    int HandleCall(Handle handle) override;
    int Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) override;
    int CloseDevice(Handle handle) override;

    // The open session's peer has gone away. Asked from any thread (the
    // device-change watch), while the transfers run on the analyzer's.
    bool PeerClosed() const { return m_nSession >= 0 && m_bPeerClosed; }

private:
    // Connects and takes the identity message; returns the socket or -1.
    int Connect(std::string& product, std::string& secondId) const;
    bool Usable(Handle handle);
    void Drop();
    void DropPending();

    std::string m_path;
    std::string m_strProduct;
    std::string m_strSecondId;
    bool m_bEnumerated = false;
    // The connection that enumeration made; an open takes it over, so a peer
    // sees one connection per session.
    int m_nPending = -1;
    std::atomic<int> m_nSession{-1};
    std::atomic<bool> m_bPeerClosed{false};
    std::uint32_t m_dwReadTimeoutMs = 1000;
    std::uint32_t m_dwWriteTimeoutMs = 1000;
};

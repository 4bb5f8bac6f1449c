#pragma once

#include <memory>
#include <string>

#include "sim/SimulatedAnalyzer.h"

class Clock;
class LibUsbLibrary;
class UsbLibrary;

// The transport named by a device URI: "usb" (libusb, the default: the first
// analyzer found), "usb:PATH" (libusb, only the device at that bus/port path),
// "sim" (the in-process simulated analyzer) or "unix:PATH" (a peer on a
// SOCK_SEQPACKET socket).
class UsbBackend {
public:
    enum class Kind { Usb, Simulator, Socket };

    // Whether the URI names a transport, before anything is made or opened;
    // false with `error` set when it does not.
    static bool Check(const std::string& uri, std::string& error);
    // Null, with `error` set, when the URI names no transport.
    static std::unique_ptr<UsbBackend> Create(const std::string& uri, Clock& clock,
                                              const SimulatedAnalyzer::Options& simulator,
                                              std::string& error);
    ~UsbBackend();

    Kind GetKind() const { return m_kind; }
    // The analyzer goes on (and its load with it) when this program ends:
    // everything but the in-process simulator.
    bool OutlivesProgram() const { return m_kind != Kind::Simulator; }
    // Its transfers wait on another device or process (a timeout, a slow
    // peer): everything but the in-process simulator, which answers at once
    // on the program's own clock.
    bool TransfersWait() const { return m_kind != Kind::Simulator; }
    const std::string& SocketPath() const { return m_strPath; }
    // The bus/port path of "usb:PATH"; empty for the first analyzer.
    const std::string& UsbPath() const { return m_strUsbPath; }
    UsbLibrary& Library() { return *m_pLibrary; }
    // The analyzer open now, by a URI that names that one alone: "usb:PATH"
    // of the device opened (whichever "usb" found), "unix:" with an absolute
    // path; `uri` itself while none is open.
    std::string OpenedDeviceUri(const std::string& uri) const;
    // The in-process analyzer, for the "sim" transport only.
    SimulatedAnalyzer* Simulator() { return m_pSimulator.get(); }

private:
    UsbBackend() = default;

    Kind m_kind = Kind::Usb;
    std::string m_strPath;
    std::string m_strUsbPath;
    std::unique_ptr<SimulatedAnalyzer> m_pSimulator;
    std::unique_ptr<UsbLibrary> m_pLibrary;
    LibUsbLibrary* m_pLibUsb = nullptr;  // m_pLibrary, for the USB kind
};

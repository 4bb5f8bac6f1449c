/*
 * Turns a device URI into a transport. "usb" or an empty URI uses libusb on the first analyzer
 * found, and "usb:PATH" uses libusb on the device at that path. "sim" builds an in-process
 * SimulatedAnalyzer with a SimulatorUsbLibrary over it, and "unix:PATH" uses a SocketUsbLibrary.
 * Check validates the URI on its own, Create calls it first and then builds the library the
 * backend owns. OpenedDeviceUri reports the open device by a URI that names it alone.
 */
#include "platform/usb/UsbBackend.h"

#include <filesystem>

#include "platform/usb/LibUsbLibrary.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "platform/usb/SocketUsbLibrary.h"

bool UsbBackend::Check(const std::string& uri, std::string& error) {
    // "unix:" is accepted only with a path after it; a bare "unix:" falls through to the
    // unknown-device error.
    if (uri.empty() || uri == "usb" || uri == "sim" || (uri.rfind("unix:", 0) == 0 && uri.size() > 5)) return true;
    if (uri.rfind("usb:", 0) == 0) {
        if (LibUsbLibrary::IsDevicePath(uri.substr(4))) return true;
        error = "\"" + uri.substr(4) + "\" is no USB bus/port path such as 1-4.2 (dravik-cli list shows them)";
        return false;
    }
    error = "unknown device \"" + uri + "\" (use usb, usb:PATH, sim or unix:PATH)";
    return false;
}

std::unique_ptr<UsbBackend> UsbBackend::Create(const std::string& uri, Clock& clock,
                                               const SimulatedAnalyzer::Options& simulator,
                                               std::string& error) {
    if (!Check(uri, error)) return nullptr;
    // The constructor is private, so new is used here instead of make_unique.
    std::unique_ptr<UsbBackend> backend(new UsbBackend);
    if (uri.empty() || uri == "usb") {
        backend->m_kind = Kind::Usb;
        backend->m_pLibrary = std::make_unique<LibUsbLibrary>();
        // A non-owning alias of m_pLibrary that keeps the libusb-specific calls; it stays null for
        // the simulator and socket kinds.
        backend->m_pLibUsb = static_cast<LibUsbLibrary*>(backend->m_pLibrary.get());
    } else if (uri.rfind("usb:", 0) == 0) {
        backend->m_kind = Kind::Usb;
        backend->m_strUsbPath = uri.substr(4);
        backend->m_pLibrary = std::make_unique<LibUsbLibrary>(backend->m_strUsbPath);
        backend->m_pLibUsb = static_cast<LibUsbLibrary*>(backend->m_pLibrary.get());
    } else if (uri == "sim") {
        backend->m_kind = Kind::Simulator;
        backend->m_pSimulator = std::make_unique<SimulatedAnalyzer>(clock, simulator);
        backend->m_pLibrary = std::make_unique<SimulatorUsbLibrary>(*backend->m_pSimulator, clock);
    } else {
        backend->m_kind = Kind::Socket;
        backend->m_strPath = uri.substr(5);
        backend->m_pLibrary = std::make_unique<SocketUsbLibrary>(backend->m_strPath);
    }
    return backend;
}

UsbBackend::~UsbBackend() = default;

std::string UsbBackend::OpenedDeviceUri(const std::string& uri) const {
    if (m_kind == Kind::Socket) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(m_strPath, ec);
        // When the path cannot be made absolute, the path as given is used.
        return "unix:" + (ec ? m_strPath : absolute.string());
    }
    // The simulator has no libusb alias, so it always gets back the URI it was given, as does
    // libusb before any device is open.
    const std::string opened = m_pLibUsb ? m_pLibUsb->OpenedPath() : std::string();
    return opened.empty() ? uri : "usb:" + opened;
}

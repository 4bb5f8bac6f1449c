/*
 * Reports arrivals and removals of the analyzer for whichever transport the backend uses. For USB
 * with hot-plug support, libusb callbacks store a pending change, and Poll collects it after
 * handling events without waiting. For USB without hot-plug, Poll compares the set of bus/address
 * pairs with the set from the previous call. For the simulator and socket kinds, Poll compares
 * present-or-absent with the last value.
 */
#include "platform/usb/DeviceChangeMonitor.h"

#include <libusb.h>
#include <sys/stat.h>

#include "platform/usb/SocketUsbLibrary.h"
#include "platform/usb/UsbBackend.h"

namespace {

int HotplugArrived(libusb_context*, libusb_device*, libusb_hotplug_event event, void* monitor) {
    static_cast<DeviceChangeMonitor*>(monitor)->Notify(
        event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? DeviceChange::Arrival : DeviceChange::Removal);
    return 0;
}

}  // namespace

DeviceChangeMonitor::DeviceChangeMonitor(UsbBackend& backend) : m_backend(backend) {
    if (backend.GetKind() == UsbBackend::Kind::Usb) {
        // Without a context, UsbDevices is empty and USB presence always reads false.
        if (libusb_init(&m_pContext) != 0) m_pContext = nullptr;
        if (m_pContext && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
            m_bHotplug = libusb_hotplug_register_callback(
                             m_pContext,
                             static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                               LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                             LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                             LIBUSB_HOTPLUG_MATCH_ANY, HotplugArrived, this, &m_nHotplugHandle) == 0;
        }
        // The baseline is taken only without hot-plug, so the first Poll reports only changes
        // since construction.
        if (!m_bHotplug) m_devices = UsbDevices();
    }
    m_bPresent = BackendPresent();
}

DeviceChangeMonitor::~DeviceChangeMonitor() {
    if (m_bHotplug) libusb_hotplug_deregister_callback(m_pContext, m_nHotplugHandle);
    if (m_pContext) libusb_exit(m_pContext);
}

std::set<std::pair<int, int>> DeviceChangeMonitor::UsbDevices() {
    std::set<std::pair<int, int>> devices;
    if (!m_pContext) return devices;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_pContext, &list);
    for (ssize_t i = 0; i < n; ++i)
        devices.emplace(libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]));
    if (n >= 0) libusb_free_device_list(list, 1);
    return devices;
}

bool DeviceChangeMonitor::BackendPresent() {
    switch (m_backend.GetKind()) {
        case UsbBackend::Kind::Usb:
            // Any attached USB device counts as present here.
            return !UsbDevices().empty();
        case UsbBackend::Kind::Simulator:
            return m_backend.Simulator()->Present();
        case UsbBackend::Kind::Socket: {
            struct stat st {};
            const bool listening = ::stat(m_backend.SocketPath().c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
            // For the socket kind, the backend's library is a SocketUsbLibrary. Presence needs
            // both a socket file at the path and a peer that has not closed.
            auto& socket = static_cast<SocketUsbLibrary&>(m_backend.Library());
            return listening && !socket.PeerClosed();
        }
    }
    return false;
}

bool DeviceChangeMonitor::IsUsbDevicePresent() { return BackendPresent(); }

DeviceChange DeviceChangeMonitor::Poll() {
    if (m_backend.GetKind() == UsbBackend::Kind::Usb) {
        if (m_bHotplug) {
            timeval zero{0, 0};
            // A zero timeout keeps Poll from blocking; HotplugArrived runs inside this call.
            libusb_handle_events_timeout_completed(m_pContext, &zero, nullptr);
            return std::exchange(m_pending, DeviceChange::None);
        }
        auto devices = UsbDevices();
        DeviceChange change = DeviceChange::None;
        for (const auto& d : devices)
            if (!m_devices.count(d)) change = DeviceChange::Arrival;
        // Arrival is checked first and wins. For example, {(1,4)} becoming {(1,5)} is reported as
        // Arrival only.
        if (change == DeviceChange::None)
            for (const auto& d : m_devices)
                if (!devices.count(d)) change = DeviceChange::Removal;
        m_devices = std::move(devices);
        return change;
    }
    const bool present = BackendPresent();
    const bool was = std::exchange(m_bPresent, present);
    // Only a flip is reported; staying absent or present gives None.
    if (present == was) return DeviceChange::None;
    return present ? DeviceChange::Arrival : DeviceChange::Removal;
}

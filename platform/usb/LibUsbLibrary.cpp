/*
 * Implements UsbLibrary over libusb with errno-style results: success returns 0, and each failure
 * returns 1 after Fail sets errno from the libusb code. CountDevices takes a fresh device list and
 * keeps the devices that match the optional bus/port path. GetDeviceString and OpenDevice index
 * into that kept list, so an index holds only until the next CountDevices. OpenDevice claims
 * interface 0, takes its first bulk endpoints, and files the device under a new small handle that
 * Write, Read and CloseDevice look up.
 */
#include "platform/usb/LibUsbLibrary.h"

#include <libusb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Fail(int libusbError) {
    switch (libusbError) {
        case LIBUSB_ERROR_TIMEOUT: errno = ETIMEDOUT; break;
        case LIBUSB_ERROR_NO_DEVICE: errno = ENODEV; break;
        case LIBUSB_ERROR_ACCESS: errno = EACCES; break;
        case LIBUSB_ERROR_BUSY: errno = EBUSY; break;
        case LIBUSB_ERROR_PIPE: errno = EPIPE; break;
        case LIBUSB_ERROR_NOT_FOUND: errno = ENOENT; break;
        case LIBUSB_ERROR_NO_MEM: errno = ENOMEM; break;
        // Codes not listed, such as LIBUSB_ERROR_NOT_SUPPORTED, become EIO.
        default: errno = EIO; break;
    }
    return 1;
}

// Where a device is plugged in, as the kernel names it: "1-4.2" is port 2 of
// the hub on port 4 of bus 1, "usb1" the root hub of bus 1.
std::string BusPortPath(libusb_device* device) {
    std::uint8_t ports[8];
    // A port chain deeper than the array makes libusb return a negative depth, so the name is
    // empty.
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth < 0) return "";
    std::string name = std::to_string(libusb_get_bus_number(device));
    if (depth == 0) return "usb" + name;
    name += "-";
    // For example, bus 1 with ports {4, 2} gives "1-4.2".
    for (int i = 0; i < depth; ++i) name += (i ? "." : "") + std::to_string(ports[i]);
    return name;
}

// Linux publishes the string descriptors in sysfs, readable without access
// rights to the device itself.
bool ReadSysfsString(libusb_device* device, const char* attribute, std::string& text) {
    const std::string name = BusPortPath(device);
    if (name.empty()) return false;
    std::ifstream file("/sys/bus/usb/devices/" + name + "/" + attribute);
    if (!file) return false;
    // Only the first line is kept. An empty file leaves the text empty but still counts as read,
    // so no libusb fallback follows.
    std::getline(file, text);
    return true;
}

}  // namespace

LibUsbLibrary::LibUsbLibrary(std::string onlyPath) : m_strOnlyPath(std::move(onlyPath)) {
    // Without a context, CountDevices fails and DevicePaths is empty.
    if (libusb_init(&m_pContext) != 0) m_pContext = nullptr;
}

LibUsbLibrary::~LibUsbLibrary() {
    // Each device still open is released and closed before the context goes.
    for (auto& [handle, state] : m_open) {
        libusb_release_interface(state.handle, 0);
        libusb_close(state.handle);
    }
    FreeList();
    if (m_pContext) libusb_exit(m_pContext);
}

void LibUsbLibrary::FreeList() {
    // Unreferencing with 1 drops the list's references, and the kept pointers into it are cleared
    // with it.
    if (m_pList) libusb_free_device_list(m_pList, 1);
    m_pList = nullptr;
    m_devices.clear();
}

int LibUsbLibrary::CountDevices(std::uint32_t& count) {
    count = 0;
    if (!m_pContext) return Fail(LIBUSB_ERROR_NOT_SUPPORTED);
    // The old list goes first, so no earlier index can reach a freed device.
    FreeList();
    const ssize_t n = libusb_get_device_list(m_pContext, &m_pList);
    if (n < 0) {
        m_pList = nullptr;
        return Fail(static_cast<int>(n));
    }
    for (ssize_t i = 0; i < n; ++i)
        if (m_strOnlyPath.empty() || BusPortPath(m_pList[i]) == m_strOnlyPath) m_devices.push_back(m_pList[i]);
    count = static_cast<std::uint32_t>(m_devices.size());
    return 0;
}

std::vector<std::string> LibUsbLibrary::DevicePaths() {
    std::vector<std::string> paths;
    libusb_device** list = nullptr;
    if (!m_pContext) return paths;
    const ssize_t n = libusb_get_device_list(m_pContext, &list);
    // This list is unfiltered and freed at once. A device whose path cannot be built appears as an
    // empty string.
    for (ssize_t i = 0; i < n; ++i) paths.push_back(BusPortPath(list[i]));
    if (n >= 0) libusb_free_device_list(list, 1);
    return paths;
}

std::string LibUsbLibrary::OpenedPath() const {
    // Handles only grow and the map is ordered by handle, so this is the most recently opened
    // device among those still open.
    return m_open.empty() ? std::string() : m_open.rbegin()->second.path;
}

bool LibUsbLibrary::IsDevicePath(const std::string& text) {
    // Digits, one dash, then digits separated by single dots.
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::size_t dash = text.find('-');
    // For example, "1-4.2" passes, while "usb1" (no dash), "1-" (empty port) and "1-4..2" (empty
    // part) fail.
    if (dash == std::string::npos || !digits(std::string_view(text).substr(0, dash))) return false;
    std::string_view ports = std::string_view(text).substr(dash + 1);
    for (;;) {
        const std::size_t dot = ports.find('.');
        if (!digits(ports.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        ports.remove_prefix(dot + 1);
    }
}

int LibUsbLibrary::GetDeviceString(std::uint32_t index, char* buffer, int selector) {
    // A stale or out-of-range index fails with ENOENT.
    if (index >= m_devices.size()) return Fail(LIBUSB_ERROR_NOT_FOUND);
    libusb_device* device = m_devices[index];
    libusb_device_descriptor descriptor{};
    if (const int rc = libusb_get_device_descriptor(device, &descriptor); rc != 0) return Fail(rc);
    // Any selector other than kProductString reads the serial number.
    const std::uint8_t stringIndex =
        selector == kProductString ? descriptor.iProduct : descriptor.iSerialNumber;
    std::string text;
    // A device without the string, or one whose string cannot be read for lack
    // of rights, simply does not match: it must not end the search for the
    // analyzer among the other devices.
    if (stringIndex != 0 &&
        !ReadSysfsString(device, selector == kProductString ? "product" : "serial", text)) {
        // When sysfs cannot be read, the device is opened to ask it directly. That needs access
        // rights, and a failed open leaves the text empty while still returning success.
        libusb_device_handle* handle = nullptr;
        if (libusb_open(device, &handle) == 0) {
            unsigned char ascii[kDeviceStringSize] = {};
            const int n = libusb_get_string_descriptor_ascii(handle, stringIndex, ascii, sizeof ascii - 1);
            if (n > 0) text.assign(reinterpret_cast<char*>(ascii), static_cast<std::size_t>(n));
            libusb_close(handle);
        }
    }
    // The buffer must hold kDeviceStringSize bytes. Text is cut to one less than that and
    // NUL-terminated, and a missing string gives "".
    const std::size_t n = std::min<std::size_t>(text.size(), kDeviceStringSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

int LibUsbLibrary::OpenDevice(std::uint32_t index, Handle& handle) {
    if (index >= m_devices.size()) return Fail(LIBUSB_ERROR_NOT_FOUND);
    libusb_device* device = m_devices[index];
    libusb_device_handle* h = nullptr;
    if (const int rc = libusb_open(device, &h); rc != 0) return Fail(rc);

    // Auto-detach lets libusb hand the interface back to the kernel driver when it is released. A
    // driver still bound to interface 0 is detached before the claim.
    libusb_set_auto_detach_kernel_driver(h, 1);
    if (libusb_kernel_driver_active(h, 0) == 1) libusb_detach_kernel_driver(h, 0);
    if (const int rc = libusb_claim_interface(h, 0); rc != 0) {
        // A refused claim closes the handle, so nothing is left open.
        libusb_close(h);
        return Fail(rc);
    }

    // Endpoint 0 stands for none found yet; the IN packet size starts at 64.
    OpenDeviceState state{h, 0, 0, 64, BusPortPath(device)};
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) == 0) {
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
            for (int i = 0; i < alt.bNumEndpoints; ++i) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[i];
                // The low two attribute bits give the transfer type, and bit 7 of the address the
                // direction. Only the first bulk endpoint of each direction is taken.
                if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
                const bool in = (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
                if (in && state.inEndpoint == 0) {
                    state.inEndpoint = ep.bEndpointAddress;
                    // At least 64 bytes: a 512-byte high-speed packet stays 512, while an 8-byte
                    // one becomes 64.
                    state.inPacketSize = std::max<int>(ep.wMaxPacketSize, 64);
                } else if (!in && state.outEndpoint == 0) {
                    state.outEndpoint = ep.bEndpointAddress;
                }
            }
        }
        libusb_free_config_descriptor(config);
    }
    // A device lacking either endpoint, or one whose configuration cannot be read, is released and
    // closed with ENOENT.
    if (state.inEndpoint == 0 || state.outEndpoint == 0) {
        libusb_release_interface(h, 0);
        libusb_close(h);
        return Fail(LIBUSB_ERROR_NOT_FOUND);
    }
    // Handles start at 1 and are not reused within this object.
    handle = m_hNext++;
    m_open[handle] = state;
    return 0;
}

int LibUsbLibrary::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    m_nReadTimeoutMs = readMs;
    // These apply to later transfers. In libusb, 0 means wait without limit.
    m_nWriteTimeoutMs = writeMs;
    return 0;
}

LibUsbLibrary::OpenDeviceState* LibUsbLibrary::Find(Handle handle) {
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : &it->second;
}

int LibUsbLibrary::Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
                         std::uint32_t& written) {
    written = 0;
    OpenDeviceState* state = Find(handle);
    if (!state) return Fail(LIBUSB_ERROR_NO_DEVICE);
    // Copied because libusb takes a non-const buffer.
    std::vector<unsigned char> frame(data, data + size);
    int transferred = 0;
    const int rc = libusb_bulk_transfer(state->handle, state->outEndpoint, frame.data(),
                                        static_cast<int>(size), &transferred, m_nWriteTimeoutMs);
    // A timeout fails the call with written left at 0, even if some bytes went out.
    if (rc != 0) return Fail(rc);
    written = static_cast<std::uint32_t>(transferred);
    return 0;
}

// Nothing to do per call for this transport.
int LibUsbLibrary::HandleCall(Handle) { return 0; }

int LibUsbLibrary::Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) {
    read = 0;
    OpenDeviceState* state = Find(handle);
    if (!state) return Fail(LIBUSB_ERROR_NO_DEVICE);
    // Room for a whole packet, so that a longer answer is a wrong length, not an overflow.
    std::vector<unsigned char> packet(std::max<std::size_t>(size, static_cast<std::size_t>(state->inPacketSize)));
    int transferred = 0;
    const int rc = libusb_bulk_transfer(state->handle, state->inEndpoint, packet.data(),
                                        static_cast<int>(packet.size()), &transferred, m_nReadTimeoutMs);
    if (rc != 0) return Fail(rc);
    // For example, with size 64 and a 512-byte packet, a 100-byte answer copies 64 bytes but
    // reports read as 100, so the caller sees the wrong length.
    std::memcpy(data, packet.data(), std::min<std::size_t>(static_cast<std::size_t>(transferred), size));
    read = static_cast<std::uint32_t>(transferred);
    return 0;
}

int LibUsbLibrary::CloseDevice(Handle handle) {
    OpenDeviceState* state = Find(handle);
    // An unknown or already closed handle is not an error.
    if (!state) return 0;
    libusb_release_interface(state->handle, 0);
    libusb_close(state->handle);
    m_open.erase(handle);
    return 0;
}

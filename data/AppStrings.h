#pragma once

// The program's own texts that several layers show or store.
namespace AppStrings {

inline constexpr const char* kAppTitle = "Fennmoor - Ardan";
inline constexpr const char* kVersion = "1.0.8.1";

// The document template's fields.
inline constexpr const char* kDefaultTitle = "Test";
inline constexpr const char* kNewFileName = "Battery Test";
inline constexpr const char* kFilterName = "BatteryTests (*.bt1)";
inline constexpr const char* kExtension = ".bt1";
inline constexpr const char* kFileTypeId = "FNMArdan.Document";
inline constexpr const char* kFileTypeName = "Dravik Test";

inline constexpr const char* kTestComplete = "Test Complete";
inline constexpr const char* kOpenTitle = "Open";  // string 61440
inline constexpr const char* kExportFilter =
    "Comma-Separated Values (*.csv)|*.csv|Text Files (*.txt)|*.txt||";

}  // namespace AppStrings

/*
 * The texts are templates: a caller puts the file's path in for %1, or a range's bounds for %1 and
 * %2, before showing them.
 */
#pragma once

// The document framework's standard messages; %1 is the file's path.
namespace FrameworkMessages {

inline constexpr const char* kInvalidFormat = "Unexpected file format.";
inline constexpr const char* kFailedToOpen = "Failed to open document.";
inline constexpr const char* kFailedToSave = "Failed to save document.";
// The question DocumentBase::SaveModified asks when the document is modified.
inline constexpr const char* kAskToSave = "Save changes to %1?";
// Asked by DoFileSave when a file at the document's path was not read from or saved to by this
// document.
inline constexpr const char* kAskToReplace = "%1 already exists. Do you want to replace it?";
inline constexpr const char* kNotFound = "%1 was not found.";
inline constexpr const char* kAccessDenied = "Access to %1 was denied.";
inline constexpr const char* kBadPath = "%1 contains an incorrect path.";
inline constexpr const char* kDiskFull = "Disk full while accessing %1.";
inline constexpr const char* kHardIo = "A hardware I/O error was reported while accessing %1.";
// Saves replace regular files only.
inline constexpr const char* kNotRegularFile = "%1 is not a regular file; nothing was written";

// Data exchange and validation.
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterInteger = "Please enter an integer.";
// %1 is the lower bound and %2 the upper bound of the allowed range.
inline constexpr const char* kNumberRange = "Please enter a number between %1 and %2.";
inline constexpr const char* kIntegerRange = "Please enter an integer between %1 and %2.";

}  // namespace FrameworkMessages

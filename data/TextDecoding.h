#pragma once

#include <string>
#include <string_view>

// Names and descriptions in files are 8-bit bytes: files from this program
// hold UTF-8, files from the original program hold the Windows-1252 code
// page. Everything that shows or prints them reads them one way: UTF-8 when
// the bytes are valid UTF-8, Windows-1252 otherwise. The bytes themselves
// are kept as read.
namespace TextDecoding {

bool IsValidUtf8(std::string_view bytes);
// The text as UTF-8, by the rule above.
std::string ToUtf8(std::string_view bytes);
// At most `size` bytes of the text, cut where a character ends: a UTF-8
// character is never cut in two (which would make the rest read as
// Windows-1252); Windows-1252 text is one byte a character anyway.
std::string_view CutAtCharacter(std::string_view bytes, std::size_t size);
// The Unicode code point of one Windows-1252 byte (the five bytes the code
// page leaves unassigned keep their own value).
char32_t Windows1252(unsigned char byte);

}  // namespace TextDecoding

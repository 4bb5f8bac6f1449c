#pragma once

#include <string>

// The programs' standard output, with its writes checked: a full disk or a
// closed pipe must not leave a script an empty file and a success.
// Everything written to std::cout goes to file descriptor 1 through a buffer
// that remembers the first write that failed.
class StandardOutput {
public:
    // Puts std::cout on the checked buffer; once, at the start of main.
    static void Install();
    // Writes out what is buffered. When a write failed, says so on standard
    // error ("dravik-cli: write error: No space left on device") and gives 1;
    // otherwise `status`.
    static int Finish(const std::string& program, int status);
};

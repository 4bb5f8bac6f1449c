#pragma once

#include <string>
#include <vector>

class CDravikDoc;

// Opens test files into one document one after another, as Overlay does.
class DocumentLoader {
public:
    // False once a file fails to open; the framework's message has been shown.
    static bool Load(CDravikDoc& doc, const std::vector<std::string>& paths);
};

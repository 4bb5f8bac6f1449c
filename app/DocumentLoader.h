#pragma once

#include <string>
#include <vector>

class CDravikDoc;
class ConsolePrompter;

// Opens test files into one document one after another, as Overlay does.
class DocumentLoader {
public:
    // False once a file fails to open; the framework's message has been
    // shown, about that file.
    static bool Load(CDravikDoc& doc, ConsolePrompter& prompter, const std::vector<std::string>& paths);
};

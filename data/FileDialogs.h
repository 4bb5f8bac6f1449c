#pragma once

#include <string>

// The standard open and save dialogs, as the document's commands use them.
class FileDialogs {
public:
    struct Request {
        bool save = false;
        std::string title;             // empty: the dialog's own
        std::string filter;            // "Name (*.x)|*.x|Other (*.y)|*.y||"
        std::string defaultExtension;  // without the period; empty: none
        std::string folder;            // where the dialog starts
        std::string fileName;          // proposed name, or a full path
        bool overwritePrompt = false;
        bool fileMustExist = false;
        bool chooseFolder = false;  // a folder, not a file
    };
    struct Result {
        bool ok = false;
        std::string path;
        int filterIndex = 1;  // 1-based, as chosen in the dialog
    };

    virtual ~FileDialogs() = default;
    virtual Result Run(const Request& request) = 0;
};

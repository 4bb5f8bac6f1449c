#pragma once

#include <string>

// The data folder of test files: the user's documents folder + "/Ardan", or
// the home folder + "/Ardan" when there is no documents folder.
class DocumentsFolder {
public:
    static std::string Find();
    // Creates the folder's last level; a failure is ignored.
    static void Create(const std::string& folder);
};

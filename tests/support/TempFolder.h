/*
 * Gives one test a private scratch folder. The constructor tries up to 100 random six-character
 * names under the system temporary directory and keeps the first one it creates new, limited to
 * its owner. The destructor deletes the folder and everything in it. Copying is deleted, so only
 * one object removes it.
 */
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

// A folder of its own for one test, removed afterwards.
class TempFolder {
public:
    // A new folder of a name nobody has, for its owner only.
    TempFolder() {
        namespace fs = std::filesystem;
        static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        std::error_code ec;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = "dravik-";
            // sizeof - 1 leaves out the terminating null, so only the 62 letters and digits are
            // drawn.
            for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
            const fs::path path = fs::temp_directory_path() / name;
            // Returns false when the name already exists, so a clash just moves on to the next
            // attempt.
            if (fs::create_directory(path, ec)) {
                fs::permissions(path, fs::perms::owner_all, ec);
                m_path = path;
                return;
            }
        }
        throw std::runtime_error("no temporary folder: " + ec.message());
    }
    ~TempFolder() {
        std::error_code ec;
        // Uses the error_code overload, so a failure to remove never throws from the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

/*
 * Opens each path in order, reads its test records through an Archive over the open file, and
 * appends each run with its path to tests. At the first file that cannot be opened or parsed, it
 * prints the reason after the program and path and returns false. Tests from earlier files stay in
 * tests. A damaged extension block is only reported as news, and reading goes on.
 */
#include "app/TestFileInput.h"

#include <iostream>

#include "app/ConsolePrompter.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/FrameworkMessages.h"
#include "data/TestFileReader.h"

bool TestFileInput::Read(const std::string& program, const std::vector<std::string>& paths, std::vector<Test>& tests) {
    for (const std::string& path : paths) {
        std::size_t size = 0;
        int fileError = 0;
        FileHandle file = BinaryFile::OpenForReading(path, size, fileError);
        if (!file.IsOpen()) {
            std::cerr << ConsolePrompter::AboutFile(
                             program, path, BinaryFile::ErrorMessage(fileError, path, FrameworkMessages::kFailedToOpen, false))
                      << "\n";
            return false;
        }
        std::vector<std::unique_ptr<TestRun>> runs;
        // Starting at None means an empty file, which is never parsed, is not reported as damaged.
        TestFileExtension::Outcome extension = TestFileExtension::Outcome::None;
        try {
            // An empty file holds no tests, as the document reads it.
            if (size > 0) {
                Archive ar = Archive::FromFile(file, size);
                runs = TestFileReader::ReadRecords(ar, nullptr, &extension);
            }
        } catch (const ArchiveException&) {
            // Any ArchiveException from parsing ends the whole read with the invalid-format
            // message.
            std::cerr << ConsolePrompter::AboutFile(program, path, FrameworkMessages::kInvalidFormat) << "\n";
            return false;
        }
        if (extension == TestFileExtension::Outcome::Damaged)
            ConsolePrompter::StatusNews(program)(TestFileExtension::DamagedNews(path));
        // Each run is moved into its Test, which then owns it; runs is left holding null pointers.
        for (auto& run : runs) tests.push_back({path, std::move(run)});
    }
    return true;
}

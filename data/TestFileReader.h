#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/TestFileExtension.h"
#include "data/TestRun.h"

class Archive;
class WorkProgress;

// The record reader of the test file: document schema, number of records,
// then each test record, and the extension block after them. Throws
// ArchiveException on a bad schema or an early end of the records, and
// WorkProgress::Cancelled when the user cancels the reading; nothing read is
// kept then. The extension block never makes a file unreadable.
class TestFileReader {
public:
    static constexpr std::int32_t kDocumentSchema = 1;

    // The document schema and the number of records that follow.
    static std::int32_t ReadHeader(Archive& ar);
    // The tests of a file, with what its extension block gives them;
    // `progress`, if any, is told of the bytes read after each record;
    // `extension` tells what became of the block; `eachRead`, if any, sees
    // each test as its record is read (before the block), while it is still
    // in the cache: a file of many small tests is not gone over again.
    static std::vector<std::unique_ptr<TestRun>> ReadRecords(
        Archive& ar, WorkProgress* progress = nullptr, TestFileExtension::Outcome* extension = nullptr,
        const std::function<void(TestRun&)>& eachRead = nullptr);
    // The number of tests a file says it holds: the count after schema 1,
    // 0 for anything else or a file that cannot be read.
    static int CountTests(const std::string& path);
};

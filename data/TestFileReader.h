#pragma once

#include <memory>
#include <vector>

#include "data/TestRun.h"

class Archive;
class WorkProgress;

// The record reader of the test file: document schema, number of records,
// then each test record. Throws ArchiveException on a bad schema or an early
// end, and WorkProgress::Cancelled when the user cancels the reading; nothing
// read is kept then.
class TestFileReader {
public:
    static constexpr std::int32_t kDocumentSchema = 1;

    // The document schema and the number of records that follow.
    static std::int32_t ReadHeader(Archive& ar);
    // `progress`, if any, is told of the bytes read after each record.
    static std::vector<std::unique_ptr<TestRun>> ReadRecords(Archive& ar, WorkProgress* progress = nullptr);
    // The number of tests a file says it holds: the count after schema 1,
    // 0 for anything else or a file that cannot be read.
    static int CountTests(const std::string& path);
};

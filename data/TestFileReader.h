#pragma once

#include <memory>
#include <vector>

#include "data/TestRun.h"

class Archive;

// The record reader of the test file: document schema, number of records,
// then each test record. Throws ArchiveException on a bad schema or an early
// end; nothing read is kept then.
class TestFileReader {
public:
    static constexpr std::int32_t kDocumentSchema = 1;

    // The document schema and the number of records that follow.
    static std::int32_t ReadHeader(Archive& ar);
    static std::vector<std::unique_ptr<TestRun>> ReadRecords(Archive& ar);
    // The number of tests a file says it holds: the count after schema 1,
    // 0 for anything else or a file that cannot be read.
    static int CountTests(const std::string& path);
};

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"

// The recordings that dravik-cli recover lists; `env` adds to its
// environment (the state folder, say).
inline QJsonArray ListedRecordings(const std::vector<std::string>& env = {}) {
    const auto list = ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, env);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).object()["recordings"].toArray();
}

// Waits until the one recording listed holds `samples` samples: a test that
// far under way. Whether it came to that within `within`.
inline bool WaitForRecordedSamples(int samples, const std::vector<std::string>& env = {},
                                   std::chrono::milliseconds within = std::chrono::seconds(30)) {
    return WaitUntil(within, [&] {
        const QJsonArray listed = ListedRecordings(env);
        return listed.size() == 1 && listed[0].toObject()["samples"].toInt() >= samples;
    });
}

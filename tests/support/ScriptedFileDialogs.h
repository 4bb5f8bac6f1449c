#pragma once

#include <deque>
#include <vector>

#include "data/FileDialogs.h"

// File dialogs that answer from a script (cancel once it has run out) and
// record what was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::deque<Result> answers;
    std::vector<Request> requests;

    void Choose(const std::string& path, int filterIndex = 1) { answers.push_back({true, path, filterIndex}); }
    Result Run(const Request& request) override {
        requests.push_back(request);
        if (answers.empty()) return {};
        Result r = answers.front();
        answers.pop_front();
        return r;
    }
};

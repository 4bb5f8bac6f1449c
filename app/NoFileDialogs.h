#pragma once

#include "data/FileDialogs.h"

// The command-line programs show no dialogs: every one is cancelled.
class NoFileDialogs : public FileDialogs {
public:
    Result Run(const Request&) override { return {}; }
};

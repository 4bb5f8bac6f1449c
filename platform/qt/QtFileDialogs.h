#pragma once

#include <QStringList>

#include "data/FileDialogs.h"

// The open and save dialogs over QFileDialog.
class QtFileDialogs : public FileDialogs {
public:
    Result Run(const Request& request) override;

    // "Name (*.x)|*.x|Other (*.y)|*.y||" as the dialog's name filters.
    static QStringList NameFilters(const std::string& filter);
};

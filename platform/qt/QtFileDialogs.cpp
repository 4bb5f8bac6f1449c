/*
 * Maps a Request onto QFileDialog: a folder chooser when chooseFolder is set, otherwise an open or
 * save dialog with name filters taken from a bar-separated string. Paths cross in the local 8-bit
 * encoding both ways. The result gives the chosen filter's 1-based index.
 */
#include "platform/qt/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

QStringList QtFileDialogs::NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromLocal8Bit(filter.c_str()).split('|');
    QStringList names;
    // Parts come in name and pattern pairs, and only the names are kept. For example, "A
    // (*.a)|*.a|B (*.b)|*.b||" gives "A (*.a)" and "B (*.b)", and the trailing empty parts are
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    return names;
}

FileDialogs::Result QtFileDialogs::Run(const Request& request) {
    if (request.chooseFolder) {
        const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                                 QString::fromLocal8Bit(request.title.c_str()),
                                                                 QString::fromLocal8Bit(request.folder.c_str()));
        // A cancelled folder chooser returns an empty string, reported as a default Result.
        if (folder.isEmpty()) return {};
        return {true, folder.toLocal8Bit().toStdString(), 1};
    }
    QFileDialog dialog(QApplication::activeWindow(), QString::fromLocal8Bit(request.title.c_str()),
                       QString::fromLocal8Bit(request.folder.c_str()));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromLocal8Bit(request.defaultExtension.c_str()));
    if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.empty()) {
        const QFileInfo proposed(QString::fromLocal8Bit(request.fileName.c_str()));
        // Only an absolute name changes the starting folder; a relative one keeps request.folder
        // and just preselects the name.
        if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    Result result;
    result.ok = true;
    result.path = dialog.selectedFiles().front().toLocal8Bit().toStdString();
    // indexOf gives -1 when the chosen filter is not in the list, which the +1 and the clamp turn
    // into the first filter.
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1) result.filterIndex = 1;
    return result;
}

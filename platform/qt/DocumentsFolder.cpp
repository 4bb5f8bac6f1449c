/*
 * Finds the data folder under the platform's documents location, or under home when that location
 * is unset or absent, and creates it with one mkdir.
 */
#include "platform/qt/DocumentsFolder.h"

#include <sys/stat.h>

#include <QDir>
#include <QStandardPaths>

std::string DocumentsFolder::Find() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
    return (documents + "/Ardan").toLocal8Bit().toStdString();
}

void DocumentsFolder::Create(const std::string& folder) { ::mkdir(folder.c_str(), 0777); }

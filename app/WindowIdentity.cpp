/*
 * Sets the Qt application's name, desktop file name and window icon for the whole process.
 */
#include "app/WindowIdentity.h"

#include <QGuiApplication>
#include <QIcon>

#include "data/AppStrings.h"

void WindowIdentity::Apply() {
    QGuiApplication::setApplicationName(AppStrings::kAppTitle);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    QGuiApplication::setWindowIcon(QIcon(":/icons/dravik.svg"));
}

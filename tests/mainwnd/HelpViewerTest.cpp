#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "platform/HelpViewer.h"

namespace {

const QString kManual = DRAVIK_MANUAL_PATH;

TEST(HelpViewer, ContentsIndexAndSearch) {
    ASSERT_TRUE(HelpViewer::Available(kManual));
    EXPECT_FALSE(HelpViewer::Available(kManual + "/nowhere"));
    HelpViewer help(kManual);
    help.ShowContents("Ardan Manual Introduction.htm");
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Dravik and the Ardan"));

    const auto list = [&help](const char* name) { return help.findChild<QListWidget*>(name); };
    EXPECT_EQ(list("contents")->count(), 6);
    EXPECT_GT(list("index")->count(), 20);  // the keywords of every page

    help.ShowSearch();
    QLineEdit* search = help.findChild<QLineEdit*>("search");
    search->setText("offset milliamperes");
    QTest::keyClick(search, Qt::Key_Return);
    QListWidget* results = list("results");
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Preferences and calibration");
    emit results->itemClicked(results->item(0));
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Lab Calibrate"));
}

}  // namespace

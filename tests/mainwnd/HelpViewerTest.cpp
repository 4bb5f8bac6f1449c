/*
 * Opens the help manual in HelpViewer and checks its three lists: the contents, a keyword index
 * sorted without regard to case, and search results that open the page chosen.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "platform/qt/HelpViewer.h"

namespace {

// The manual's folder comes from the build as DRAVIK_MANUAL_PATH; Available must be false for a
// folder beneath it that does not exist.
const QString kManual = DRAVIK_MANUAL_PATH;

TEST(HelpViewer, ContentsIndexAndSearch) {
    ASSERT_TRUE(HelpViewer::Available(kManual));
    EXPECT_FALSE(HelpViewer::Available(kManual + "/nowhere"));
    HelpViewer help(kManual);
    help.ShowContents("Ardan Manual Introduction.htm");
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Dravik and the Ardan"));

    const auto list = [&help](const char* name) { return help.findChild<QListWidget*>(name); };
    // The lists are found by object name; the manual's contents list holds eight entries.
    EXPECT_EQ(list("contents")->count(), 8);
    QListWidget* index = list("index");
    EXPECT_GT(index->count(), 20);  // the keywords of every page
    // In the order people read: "analyzer" before "Ardan", "Celsius" before "close".
    QStringList words;
    for (int i = 0; i < index->count(); ++i) words << index->item(i)->text();
    EXPECT_LT(words.indexOf("analyzer"), words.indexOf("Ardan"));
    EXPECT_LT(words.indexOf("Celsius"), words.indexOf("close"));
    // Checks every adjacent pair ignoring case, so the whole index is sorted, not just the sampled
    // words.
    for (qsizetype i = 1; i < words.size(); ++i) EXPECT_LE(words[i - 1].compare(words[i], Qt::CaseInsensitive), 0) << i;

    help.ShowSearch();
    QLineEdit* search = help.findChild<QLineEdit*>("search");
    // Return runs the search, and each query here must find exactly one page.
    search->setText("offset milliamperes");
    QTest::keyClick(search, Qt::Key_Return);
    QListWidget* results = list("results");
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Preferences and calibration");
    // Clicking a result loads its page into the browser.
    emit results->itemClicked(results->item(0));
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Lab Calibrate"));
    search->setText("crosshair");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Reading the chart");
}

}  // namespace

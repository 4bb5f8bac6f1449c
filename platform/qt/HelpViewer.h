#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

// The program's own help window on the HTML manual installed beside it:
// contents, a keyword index and a full-text search.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(const QString& folder, QWidget* parent = nullptr);

    // Whether the manual is there at all.
    static bool Available(const QString& folder);
    void ShowContents(const QString& page);
    void ShowIndex();
    void ShowSearch();

    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    void Search(const QString& words);
    void FilterIndex(const QString& start);

    QString m_folder;
    QTabWidget* m_pTabs;
    QListWidget* m_pContents;
    QLineEdit* m_pIndexFilter;
    QListWidget* m_pIndex;
    QLineEdit* m_pSearchText;
    QListWidget* m_pResults;
    QTextBrowser* m_pBrowser;
};

/*
 * Builds a help window over a folder of HTML pages: tabs for contents, keyword index and search on
 * the left, a text browser on the right. The constructor fills the contents list from contents.txt
 * and the index from each page's keywords meta tag. Every list item carries its page file name
 * under kPageRole, and one shared lambda opens that page in the browser. Search re-reads every
 * page on each request.
 */
#include "platform/qt/HelpViewer.h"

#include <QDir>

#include <algorithm>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/CaselessListItem.h"

namespace {

// Role under which each list item stores its page file name, relative to the folder.
constexpr int kPageRole = Qt::UserRole;

QString ReadText(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty text, so it yields no entries and matches no
    // search.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Only files directly in the folder count, sorted by name; subfolders are not searched.
QStringList Pages(const QString& folder) { return QDir(folder).entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name); }

QListWidgetItem* PageItem(const QString& text, const QString& page) {
    auto* item = new CaselessListItem(text);
    item->setData(kPageRole, page);
    return item;
}

}  // namespace

// Only the contents file is checked; the pages it names may still be missing.
bool HelpViewer::Available(const QString& folder) { return QFile::exists(folder + "/contents.txt"); }

HelpViewer::HelpViewer(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window), m_folder(folder) {
    setWindowTitle("Ardan Help");
    resize(820, 560);
    m_pTabs = new QTabWidget;
    m_pContents = new QListWidget;
    m_pIndexFilter = new QLineEdit;
    m_pIndexFilter->setPlaceholderText("Type the keyword to find");
    m_pIndex = new QListWidget;
    m_pSearchText = new QLineEdit;
    m_pSearchText->setPlaceholderText("Type the words to search for");
    m_pResults = new QListWidget;
    m_pBrowser = new QTextBrowser;
    m_pContents->setObjectName("contents");
    m_pIndex->setObjectName("index");
    m_pIndexFilter->setObjectName("indexFilter");
    m_pSearchText->setObjectName("search");
    m_pResults->setObjectName("results");
    m_pBrowser->setSearchPaths({folder});
    m_pBrowser->setOpenLinks(true);

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(m_pIndexFilter);
    indexLayout->addWidget(m_pIndex);
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(m_pSearchText);
    searchLayout->addWidget(m_pResults);
    m_pTabs->addTab(m_pContents, "Contents");
    m_pTabs->addTab(indexPage, "Index");
    m_pTabs->addTab(searchPage, "Search");

    auto* splitter = new QSplitter;
    splitter->addWidget(m_pTabs);
    splitter->addWidget(m_pBrowser);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // Contents: "Title|page" lines. Index: the keywords of every page.
    for (const QString& line : ReadText(folder + "/contents.txt").split('\n', Qt::SkipEmptyParts)) {
        // A line such as "Start|intro.htm" becomes one entry. Lines without exactly one bar are
        // skipped.
        const QStringList parts = line.trimmed().split('|');
        if (parts.size() == 2) m_pContents->addItem(PageItem(parts[0], parts[1]));
    }
    static const QRegularExpression keywords("<meta name=\"keywords\" content=\"([^\"]*)\"",
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : Pages(folder)) {
        const auto match = keywords.match(ReadText(folder + "/" + page));
        if (!match.hasMatch()) continue;
        // Each semicolon-separated keyword becomes its own entry, so a page appears once per
        // keyword. For example, content="pump; fan" gives the entries pump and fan.
        for (const QString& word : match.captured(1).split(';', Qt::SkipEmptyParts))
            m_pIndex->addItem(PageItem(word.trimmed(), page));
    }
    // Sorting runs after every page is read, so the index is alphabetical whatever the file order.
    m_pIndex->sortItems();

    const auto open = [this](QListWidgetItem* item) {
        if (item) m_pBrowser->setSource(QUrl::fromLocalFile(m_folder + "/" + item->data(kPageRole).toString()));
    };
    // Both signals are connected, so a single click opens the page as well as activation by Enter
    // or double-click.
    connect(m_pContents, &QListWidget::itemActivated, this, open);
    connect(m_pContents, &QListWidget::itemClicked, this, open);
    connect(m_pIndex, &QListWidget::itemActivated, this, open);
    connect(m_pIndex, &QListWidget::itemClicked, this, open);
    connect(m_pResults, &QListWidget::itemActivated, this, open);
    connect(m_pResults, &QListWidget::itemClicked, this, open);
    connect(m_pIndexFilter, &QLineEdit::textChanged, this, &HelpViewer::FilterIndex);
    // Search runs only on Return, not on each keystroke, because it reads every page.
    connect(m_pSearchText, &QLineEdit::returnPressed, this, [this] { Search(m_pSearchText->text()); });
}

void HelpViewer::ShowContents(const QString& page) {
    m_pTabs->setCurrentIndex(0);
    m_pBrowser->setSource(QUrl::fromLocalFile(m_folder + "/" + page));
    show();
    raise();
    activateWindow();
}

void HelpViewer::ShowIndex() {
    m_pTabs->setCurrentIndex(1);
    show();
    raise();
    m_pIndexFilter->setFocus();
}

void HelpViewer::ShowSearch() {
    m_pTabs->setCurrentIndex(2);
    show();
    raise();
    m_pSearchText->setFocus();
}

void HelpViewer::FilterIndex(const QString& start) {
    for (int i = 0; i < m_pIndex->count(); ++i) {
        QListWidgetItem* item = m_pIndex->item(i);
        // Matching is by case-insensitive prefix; an empty filter shows the whole index.
        item->setHidden(!item->text().startsWith(start, Qt::CaseInsensitive));
    }
}

void HelpViewer::Search(const QString& words) {
    m_pResults->clear();
    // Words are split on spaces. A page matches only if its text contains every word somewhere,
    // case-insensitively.
    const QStringList wanted = words.split(' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty()) return;
    static const QRegularExpression tags("<[^>]*>");
    static const QRegularExpression title("<title>([^<]*)</title>", QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : Pages(m_folder)) {
        const QString html = ReadText(m_folder + "/" + page);
        // Tags are stripped first so that words inside markup, such as attribute values, do not
        // match; entities stay as written.
        const QString text = QString(html).remove(tags);
        const bool all = std::all_of(wanted.begin(), wanted.end(),
                                     [&](const QString& w) { return text.contains(w, Qt::CaseInsensitive); });
        // The result is labelled with the page's title tag; a page without one gets an empty
        // label.
        if (all) m_pResults->addItem(PageItem(title.match(html).captured(1), page));
    }
    // This placeholder row carries no page under kPageRole.
    if (m_pResults->count() == 0) m_pResults->addItem("No topics found.");
}

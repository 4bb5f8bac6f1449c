#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileDialogs;
class LabelJob;
class Prompter;
class QLabel;
class QListWidget;
class QPushButton;

// Picks test files from one or more folders and prints a label for every
// test they hold, in the order the files were chosen.
class CChooseLabelsDialog : public QDialog {
    Q_OBJECT
public:
    using JobFactory = std::function<std::unique_ptr<LabelJob>()>;

    CChooseLabelsDialog(std::string folder, Prompter& prompter, FileDialogs& dialogs, JobFactory jobs,
                        QWidget* parent = nullptr);

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void OnFolder();
    // Print: prints and closes. A cancelled print dialog, a printer that
    // does not start (which is said) and a file that cannot be read keep it
    // open with the files chosen.
    void accept() override;

    const std::vector<std::string>& ChosenPaths() const { return m_chosenPaths; }
    long long TestCount() const { return m_nTestCount; }
    QString Summary() const;
    QString FolderCaption() const;
    QListWidget* Available() const { return m_pAvailable; }
    QListWidget* Chosen() const { return m_pChosen; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* AddAllButton() const { return m_pAddAll; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* RemoveAllButton() const { return m_pRemoveAll; }
    QPushButton* PrintButton() const { return m_pPrint; }

    static constexpr const char* kNoTests = "[no tests in this folder]";

private:
    void FillAvailableList();
    void Refresh();
    void ShowFolder(const std::string& folder);
    void Choose(const QString& name);
    void EnableChosenButtons();
    // A chosen file whose name another chosen file has too shows its folder.
    void NameChosenLines();

    Prompter& m_prompter;
    FileDialogs& m_dialogs;
    JobFactory m_jobs;
    std::string m_strFolder;
    std::vector<std::string> m_chosenPaths;
    long long m_nTestCount = 0;
    QListWidget* m_pChosen;
    QListWidget* m_pAvailable;
    QLabel* m_pFolderCaption;
    QLabel* m_pSummary;
    QPushButton* m_pFolder;
    QPushButton* m_pAdd;
    QPushButton* m_pAddAll;
    QPushButton* m_pRemove;
    QPushButton* m_pRemoveAll;
    QPushButton* m_pPrint;
};

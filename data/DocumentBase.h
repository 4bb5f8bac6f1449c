#pragma once

#include <functional>
#include <string>
#include <vector>

class Archive;
class DocumentView;
class FileDialogs;
class Prompter;
class RecentFileList;
class WorkProgress;

// What a document/view framework gives a document: title, path, modified
// flag, views told of changes, the save-changes question, the recent-file
// list and the standard messages. Reading and writing go through Serialize.
class DocumentBase {
public:
    DocumentBase(Prompter& prompter, FileDialogs& dialogs, RecentFileList* recent);
    virtual ~DocumentBase() = default;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // Makes `path` the document's file: title from its name, entry in the
    // recent-file list.
    void SetPathName(const std::string& path, bool addToRecent = true);
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    void UpdateAllViews(DocumentView* sender, long hint = 0);

    virtual void Serialize(Archive& ar) = 0;

    // Framework steps. OnOpenDocument lets WorkProgress::Cancelled through.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    // Asks "Save changes to %1?" when modified; false when the user cancels
    // or the save fails.
    bool SaveModified();
    // Saves to `path`, or asks for a name when it is empty; on success with
    // `replace` the path becomes the document's.
    bool DoSave(const std::string& path, bool replace = true);
    // The Save As dialog for a name to save under; false when cancelled.
    bool PromptForSavePath(bool replace, std::string& path);
    // Saves to the document's own path when it can be written there. A file
    // there that this document was not read from or saved to is another
    // one: replacing it is asked first, and No means Save As.
    bool DoFileSave();
    enum class OpenOutcome { Opened, AlreadyOpen, Cancelled, Failed };
    // The framework's open of a file into this document. A file that fails
    // to open, or whose reading the user cancels, leaves the document as it
    // was, modified flag included.
    OpenOutcome OpenDocumentFile(const std::string& path);
    // New: the save-changes question, the default title and OnNewDocument.
    bool OnFileNew();
    virtual bool OnFileSaveAs() { return DoSave("", true); }
    // Opens entry `index` of the recent-file list; a file that fails to open
    // leaves the list.
    bool OpenRecentFile(std::size_t index);

    Prompter& GetPrompter() { return m_prompter; }
    FileDialogs& GetFileDialogs() { return m_dialogs; }
    RecentFileList* GetRecentFileList() { return m_pRecent; }
    // Where reading a file tells how far it has come; none: nothing is shown
    // and nothing can be cancelled.
    void SetProgress(WorkProgress* progress) { m_pProgress = progress; }
    WorkProgress* GetProgress() { return m_pProgress; }

    // Told whenever the title changes, so the frame can show it.
    void SetTitleListener(std::function<void()> listener) { m_titleListener = std::move(listener); }

    // The framework's default title of a new document, its file filter and
    // where its file dialogs start.
    virtual std::string DefaultTitle() const = 0;
    virtual std::string FilterName() const = 0;
    virtual std::string FilterExtension() const = 0;
    virtual std::string DialogFolder() const = 0;

protected:
    void ReportFileError(int error, const std::string& path, bool saving);
    void ReportFormatError();

private:
    Prompter& m_prompter;
    FileDialogs& m_dialogs;
    RecentFileList* m_pRecent;
    WorkProgress* m_pProgress = nullptr;
    std::string m_strTitle;
    std::string m_strPathName;
    std::string m_strFileOfRecord;
    bool m_bModified = false;
    std::vector<DocumentView*> m_views;
    std::function<void()> m_titleListener;
};

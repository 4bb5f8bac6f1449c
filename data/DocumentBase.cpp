/*
 * Document handling under CDravikDoc: the title, the path name, the file of record, the modified
 * flag, the views, and the save and open questions. Reading and writing both go through the
 * virtual Serialize on an Archive over a file from BinaryFile; writes are atomic, and failures
 * reach the user through the Prompter. m_strPathName is where a save would go, while
 * m_strFileOfRecord is the file last read or written. DoFileSave asks before saving to a path
 * where the two differ.
 */
#include "data/DocumentBase.h"

#include <algorithm>
#include <filesystem>

#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/DocumentView.h"
#include "data/FileDialogs.h"
#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/RecentFileList.h"
#include "data/TextFormat.h"
#include "data/WorkProgress.h"

namespace fs = std::filesystem;

namespace {

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string FullPath(const std::string& path) {
    // A path that cannot be made absolute is used as given. Normalizing is purely textual, so
    // "/home/u/a/../b.dvk" becomes "/home/u/b.dvk" and links are not followed.
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent fails when either file is missing; the normalized paths are then compared, so a
    // path not yet written can still match.
    if (fs::equivalent(a, b, ec)) return true;
    return FullPath(a) == FullPath(b);
}

}  // namespace

DocumentBase::DocumentBase(Prompter& prompter, FileDialogs& dialogs, RecentFileList* recent)
    : m_prompter(prompter), m_dialogs(dialogs), m_pRecent(recent) {}

void DocumentBase::SetTitle(const std::string& title) {
    m_strTitle = title;
    if (m_titleListener) m_titleListener();
}

void DocumentBase::SetPathName(const std::string& path, bool addToRecent) {
    m_strPathName = FullPath(path);
    // The title follows the path, so "/data/cell7.dvk" titles the document "cell7.dvk".
    SetTitle(FileName(m_strPathName));
    if (addToRecent && m_pRecent) m_pRecent->Add(m_strPathName);
}

void DocumentBase::AddView(DocumentView* view) {
    // A view added twice is held once, so it hears of each update once.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void DocumentBase::RemoveView(DocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void DocumentBase::UpdateAllViews(DocumentView* sender, long hint) {
    // The sender is skipped.
    for (DocumentView* view : m_views)
        if (view != sender) view->OnUpdate(sender, hint);
}

bool DocumentBase::OnNewDocument() {
    m_strPathName.clear();
    m_strFileOfRecord.clear();
    SetModifiedFlag(false);
    return true;
}

bool DocumentBase::OnOpenDocument(const std::string& path) {
    std::size_t size = 0;
    int error = 0;
    FileHandle file = BinaryFile::OpenForReading(path, size, error);
    if (!file.IsOpen()) {
        ReportFileError(error, path, false);
        return false;
    }
    // The flag stays set if reading fails or throws; OpenDocumentFile then puts back the earlier
    // value.
    SetModifiedFlag(true);  // dirty while reading
    const WorkProgress::Scope shown(m_pProgress, "Opening " + FileName(path) + "...");
    try {
        // An empty file reads as a document with nothing in it and still succeeds.
        if (size > 0) {
            Archive ar = Archive::FromFile(file, size);
            Serialize(ar);
        }
    } catch (const ArchiveException&) {
        ReportFormatError();
        return false;
    }
    SetModifiedFlag(false);
    m_strFileOfRecord = FullPath(path);
    return true;
}

bool DocumentBase::OnSaveDocument(const std::string& path) {
    int error = 0;
    const auto write = [this](FileHandle& file, int& e) {
        Archive ar = Archive::ToFile(file);
        Serialize(ar);
        // The flush result decides whether the atomic write goes through.
        return ar.Flush(e);
    };
    if (!BinaryFile::WriteAtomically(path, write, error)) {
        ReportFileError(error, path, true);
        return false;
    }
    SetModifiedFlag(false);
    m_strFileOfRecord = FullPath(path);
    return true;
}

void DocumentBase::OnCloseDocument() {}

bool DocumentBase::SaveModified() {
    if (!IsModified()) return true;
    const std::string prompt =
        FillPlaceholders(FrameworkMessages::kAskToSave, m_strPathName.empty() ? m_strTitle : FileName(m_strPathName));
    switch (m_prompter.Show(prompt, Prompter::Icon::Exclamation, Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Cancel: return false;
        case Prompter::Answer::Yes: return DoFileSave();
        // On No the changes are discarded and the caller goes on.
        default: return true;
    }
}

bool DocumentBase::PromptForSavePath(bool replace, std::string& path) {
    std::string proposal = m_strPathName;
    // Without a path the title is proposed, cut at its first ':', '/' or '\\', so "Cells 1/2"
    // proposes "Cells 1" with the extension.
    if (replace && proposal.empty()) {
        proposal = m_strTitle;
        const auto bad = proposal.find_first_of(":/\\");
        if (bad != std::string::npos) proposal.resize(bad);
        proposal += FilterExtension();
    }
    FileDialogs::Request request;
    request.save = true;
    request.filter = FilterName() + "|*" + FilterExtension() + "||";
    // The dialog's default extension drops the leading period.
    request.defaultExtension = FilterExtension().substr(1);
    request.folder = DialogFolder();
    request.fileName = proposal;
    request.overwritePrompt = true;
    const FileDialogs::Result chosen = m_dialogs.Run(request);
    if (!chosen.ok) return false;
    path = chosen.path;
    return true;
}

bool DocumentBase::DoSave(const std::string& path, bool replace) {
    std::string newName = path;
    // An empty path asks for one, and a cancelled dialog saves nothing.
    if (newName.empty() && !PromptForSavePath(replace, newName)) return false;
    if (!OnSaveDocument(newName)) return false;
    // Only a replacing save takes the new path as the document's.
    if (replace) SetPathName(newName);
    return true;
}

bool DocumentBase::DoFileSave() {
    // With no path, or one that cannot be written, Save works as Save As.
    const bool writable = !m_strPathName.empty() && BinaryFile::CanWrite(m_strPathName);
    if (!writable) return DoSave("");
    // The proposed path of a new test may name a file of an earlier test.
    if (m_strFileOfRecord.empty() || !SameFile(m_strPathName, m_strFileOfRecord)) {
        const std::string question = FillPlaceholders(FrameworkMessages::kAskToReplace, m_strPathName);
        // Declining the replace question turns the save into Save As instead of a cancel.
        if (m_prompter.Show(question, Prompter::Icon::Exclamation, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return DoSave("");
    }
    return DoSave(m_strPathName);
}

DocumentBase::OpenOutcome DocumentBase::OpenDocumentFile(const std::string& path) {
    // The file already shown is not read again.
    if (!m_strPathName.empty() && SameFile(path, m_strPathName)) return OpenOutcome::AlreadyOpen;
    if (!SaveModified()) return OpenOutcome::Cancelled;
    // The flag is taken after the save question, which may have saved and cleared it.
    const bool wasModified = IsModified();
    try {
        if (!OnOpenDocument(FullPath(path))) {
            SetModifiedFlag(wasModified);
            return OpenOutcome::Failed;
        }
    } catch (const WorkProgress::Cancelled&) {
        SetModifiedFlag(wasModified);
        return OpenOutcome::Cancelled;
    }
    // SetPathName makes the caller's path absolute itself.
    SetPathName(path);
    return OpenOutcome::Opened;
}

bool DocumentBase::OnFileNew() {
    if (!SaveModified()) return false;
    SetTitle(DefaultTitle());
    return OnNewDocument();
}

bool DocumentBase::OpenRecentFile(std::size_t index) {
    if (!m_pRecent || index >= m_pRecent->Entries().size()) return false;
    // The path is copied because a failed open removes the entry.
    const std::string path = m_pRecent->Entries()[index];
    const OpenOutcome outcome = OpenDocumentFile(path);
    // Only a failed open drops the entry; a cancel keeps it.
    if (outcome == OpenOutcome::Failed) m_pRecent->Remove(index);
    return outcome == OpenOutcome::Opened || outcome == OpenOutcome::AlreadyOpen;
}

void DocumentBase::ReportFileError(int error, const std::string& path, bool saving) {
    m_prompter.Message(BinaryFile::ErrorMessage(error, path,
                                                saving ? FrameworkMessages::kFailedToSave
                                                       : FrameworkMessages::kFailedToOpen,
                                                saving),
                       Prompter::Icon::Exclamation);
}

void DocumentBase::ReportFormatError() {
    m_prompter.Message(FrameworkMessages::kInvalidFormat, Prompter::Icon::Exclamation);
}

/*
 * Opens the paths into one document in turn, each one named as the prompter's subject; the first
 * failed open ends the loop.
 */
#include "app/DocumentLoader.h"

#include "app/ConsolePrompter.h"
#include "data/CDravikDoc.h"

bool DocumentLoader::Load(CDravikDoc& doc, ConsolePrompter& prompter, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        prompter.SetSubject(path);
        if (doc.OpenDocumentFile(path) == DocumentBase::OpenOutcome::Failed) return false;
    }
    prompter.SetSubject("");
    return true;
}

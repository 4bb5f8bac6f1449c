#include "app/DocumentLoader.h"

#include "data/CDravikDoc.h"

bool DocumentLoader::Load(CDravikDoc& doc, const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (doc.OpenDocumentFile(path) == DocumentBase::OpenOutcome::Failed) return false;
    return true;
}

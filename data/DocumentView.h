#pragma once

class DocumentBase;

// A view of a document, told of every change with a hint: 0 for a structural
// change, otherwise the elapsed seconds of a new sample.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void OnUpdate(DocumentView* sender, long hint) = 0;
};

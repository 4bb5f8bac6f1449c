/*
 * Each of the three buttons ends the dialog with done and its own identifier, so exec returns
 * kDiscard, kSave or kAdd. Button maps an identifier back to its button and gives nullptr for any
 * other value.
 */
#include "dialogs/CPreviousTestDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPreviousTestDialog::CPreviousTestDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Previous Test");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("What do you want to do with the previous test?"));
    m_pDiscard = new QPushButton("&Discard the previous test");
    m_pSave = new QPushButton("&Save the previous test");
    m_pAdd = new QPushButton("&Add a new test to the same chart");
    for (QPushButton* b : {m_pDiscard, m_pSave, m_pAdd}) {
        // With auto-default off, Enter does not press whichever choice happens to have the focus.
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    connect(m_pDiscard, &QPushButton::clicked, this, [this] { done(kDiscard); });
    connect(m_pSave, &QPushButton::clicked, this, [this] { done(kSave); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { done(kAdd); });
}

QPushButton* CPreviousTestDialog::Button(int id) const {
    return id == kDiscard ? m_pDiscard : id == kSave ? m_pSave : id == kAdd ? m_pAdd : nullptr;
}

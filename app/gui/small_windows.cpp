/*
 * Runs window-modal sheets on an owner's window: a reusable one-message alert and a sheet that is
 * opened and ended in one go. An alert's text travels from m_msg into the label through
 * UpdateGUIfromData, so m_msg has to be set before that call. The button and the key handlers end
 * in OnOK, which hides the alert but leaves it in the owner's slot for the next message.
 */
#include "app/gui/small_windows.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvex {

DismissibleAlert::DismissibleAlert(QWidget* ownerWindow) : QDialog(ownerWindow) {
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(280);
    layout->addWidget(m_text);
    m_button = new QPushButton(QStringLiteral("OK"), this);
    m_button->setDefault(true);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QPushButton::clicked, this, [this] { OnOK(); });
}

void DismissibleAlert::UpdateGUIfromData() {
    m_button->setFocus();
    m_text->setText(m_msg ? QString::fromWCharArray(m_msg) : QString());
}

void DismissibleAlert::OnOK() { accept(); }

// The event isn't passed on to QDialog, so Escape too ends the sheet as accepted, not as rejected.
void DismissibleAlert::keyPressEvent(QKeyEvent* /*event*/) { OnOK(); }

void DismissibleAlert::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        OnOK();
        break;
    default:
        QDialog::keyReleaseEvent(event);
    }
}

void ShowDismissibleAlert(DismissibleAlert*& slot, QWidget* ownerWindow, const wchar_t* message) {
    if (slot) {
        slot->m_msg = message;
        slot->UpdateGUIfromData();
        slot->open();
        return;
    }
    slot = new DismissibleAlert(ownerWindow);
    slot->m_msg = message;
    slot->open();
    slot->UpdateGUIfromData();
}

BogusFocus::BogusFocus(QWidget* ownerWindow) : QDialog(ownerWindow) { setWindowModality(Qt::WindowModal); }

void BogusFocus::OnCancel() { done(0); }

void ShowBogusFocus(QWidget* window) {
    auto* sheet = new BogusFocus(window);
    // Connected before OnCancel, whose done(0) emits finished; deleteLater waits for the event
    // loop, so the sheet outlives that call.
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
    sheet->OnCancel();
    // The window becomes active again when the sheet goes and Qt hands the focus
    // back to the control that had it; the sheet was there to take it away.
    if (QWidget* focus = window ? window->focusWidget() : nullptr)
        focus->clearFocus();
}

} // namespace tarvex

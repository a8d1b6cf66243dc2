// Two tiny sheets shared by the windows: DismissibleAlert, the short message most
// windows show, and BogusFocus, the empty sheet that takes the keyboard focus from
// a window's controls for a moment. Sheets are window-modal dialogs on their
// owner's window. Main thread only.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tarvex {

class DismissibleAlert : public QDialog {
public:
    explicit DismissibleAlert(QWidget* ownerWindow);

    // Makes the button the focus and shows m_msg.
    void UpdateGUIfromData();
    // Ends the sheet.
    void OnOK();

    QLabel* m_text = nullptr;
    QPushButton* m_button = nullptr;
    // The message, owned by the caller; UpdateGUIfromData copies it, so it need
    // only live until then.
    const wchar_t* m_msg = nullptr;

protected:
    // Any key, and any press or release of a modifier key, dismisses the sheet.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// What an owner's DismissibleAlert method does: the owner keeps at most one alert
// in `slot` (null at first; made here on first use, a child of the owner's window
// and kept for its next message) and shows the message on its window.
void ShowDismissibleAlert(DismissibleAlert*& slot, QWidget* ownerWindow, const wchar_t* message);

class BogusFocus : public QDialog {
public:
    explicit BogusFocus(QWidget* ownerWindow);
    // Ends the sheet with code 0.
    void OnCancel();
};

// Begins a BogusFocus sheet on the window and ends it at once: the window's
// controls lose the keyboard focus (an edit field gives up its text). The sheet
// is deleted when it has ended.
void ShowBogusFocus(QWidget* window);

} // namespace tarvex

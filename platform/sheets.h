// Sheets: dialogs that belong to one window and block only that window
// (window-modal), ended with a completion code that their completion function
// receives once.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace tarvex::platform {

// Shows `sheet` over `window` (null: over the whole application) and returns at
// once; `completion` gets the code that EndSheet (or closing the sheet: 0) gives,
// after the window is made active again.
void BeginSheet(QDialog* sheet, QWidget* window, std::function<void(int code)> completion);

// Hides the sheet and hands `code` to its completion function.
void EndSheet(QDialog* sheet, int code);

} // namespace tarvex::platform

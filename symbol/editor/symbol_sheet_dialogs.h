// The sheets of the symbol window over the rules of the symbol model: the pin
// editor and pin table, the attribute editor and attribute table (with its
// question before a window is placed), the text editor and the line-style
// editor. Each shows one session of its rules on the view's window: every
// change of a control is written at once (the view redraws), OK keeps it as one
// undo step, Cancel puts back what the sheet loaded. What a sheet's end starts
// (placing a new pin, a new text or an attribute window) goes to the editor.
#pragma once

#include "symbol/model/symbol_editor.h"

class QDialog;

namespace tarvex {

class SymbolView;

// Shows the sheet the editor asked for and returns it (it deletes itself when it
// ends); null when it ended at once (a pin table without pins, no symbol).
QDialog* OpenSymbolSheet(SymbolView& view, const SymbolSheetRequest& request);

} // namespace tarvex

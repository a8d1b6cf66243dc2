// What the files of the netlist window share: positions between the wide text
// of the model and the UTF-16 text of the view and a selection over them (the
// log window's search uses these too), messages naming a path, the library
// folders, and the reload question.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace tarvex {

// The UTF-16 offset of a wide index, and back.
int NetlistUtf16Offset(const std::wstring& text, std::size_t index);
std::size_t NetlistWideIndex(const std::wstring& text, int utf16Offset);
// Selects `length` characters from `start` of the view that shows `text`, and scrolls to them.
void SelectTextRange(QPlainTextEdit& view, const std::wstring& text, std::size_t start, std::size_t length);
// The format with its "%ls" replaced by the path.
std::wstring NetlistMessageWithPath(const wchar_t* format, const std::wstring& path);
// The library's lib/cmp and lib/sub folders, in this order.
std::vector<std::wstring> NetlistLibraryFolders();
// Whether to reload over unsaved edits: through the test hook when one is set,
// else a message box.
bool AskNetlistReload(QWidget* parent, const std::wstring& text);

} // namespace tarvex

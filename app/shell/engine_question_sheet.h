// The engine's two questions of a run (a missing model, a parameterized
// netlist that uses "temp") as a sheet on the running document's window:
// Continue answers 1, Stop or closing the sheet 2; without a window the answer
// is 2 at once. The answer reaches the engine only while it still waits.
#pragma once

#include "app/shell/spice_server.h"

#include <string>

class QWidget;

namespace tarvex {

inline constexpr const wchar_t* kUsingTempVarQuestion = L"This circuit uses \"temp\" in it's parameterized netlist.";

void AskEngineQuestion(QWidget* window, WindowsMessage& message, const std::wstring& text);
// What the missing-model question shows: the model's name (WPARAM), else the message (LPARAM).
std::wstring MissingModelQuestionText(const WindowsMessage& message);

} // namespace tarvex

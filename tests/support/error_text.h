// Reading the errors the engine raises, and front ends for its questions.
#pragma once

#include "engine/core/callbacks.h"
#include "engine/core/tarvex_error.h"

#include <string>
#include <string_view>

namespace tarvex::test_support {

// The message of the TarvexError that `f` raises, or "(no error)".
template <class F> std::wstring RaisedBy(F&& f) {
    try {
        f();
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"(no error)";
}

// A front end that answers yes to every missing-value question and counts them.
struct AnswerYes : CallBacks {
    int asked = 0;
    bool AskMissingModel(std::wstring_view, std::wstring_view) override {
        ++asked;
        return true;
    }
};

// A front end with a window that accepts the default model for a missing one.
struct AcceptMissingModels : CallBacks {
    bool HasWindow() override { return true; }
    bool AskMissingModel(std::wstring_view, std::wstring_view) override { return true; }
};

} // namespace tarvex::test_support

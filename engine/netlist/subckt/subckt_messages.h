// Messages raised while a card of a protected library is expanded never show
// its text: such an error is raised again with the quoted text replaced by the
// card's neutral reference.
#pragma once

#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"

#include <string>
#include <string_view>

namespace tarvex {

// The message with every quoted tail of the card's text replaced by `neutral`.
std::wstring HideCardText(std::wstring_view message, const wchar_t* text, std::wstring_view neutral);

template <class F> decltype(auto) WithHiddenText(const Card* card, F&& fn) {
    try {
        return fn();
    } catch (const TarvexError& e) {
        if (!card || card->origin == 0) throw;
        throw TarvexError(HideCardText(e.message(), card->text, MessageText(card)));
    }
}

} // namespace tarvex

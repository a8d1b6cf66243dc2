// A card that a run refuses, with the message it reports, for the tables of
// refused analysis cards.
#pragma once

namespace tarvex::test_support {

struct Refusal {
    const char* card;
    const wchar_t* message;
};

} // namespace tarvex::test_support

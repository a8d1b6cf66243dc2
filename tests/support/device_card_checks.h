// Checks the tests of every device card make through the device's test deck
// (a DeviceTestDeck): a card cut short of a field stops the parse with the
// card's message, a card naming another device's model makes no instance, and
// the instances of undefined models share the device's one default model.
#pragma once

#include "engine/core/interface_vars.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace tarvex::test_support {

struct CardError {
    const wchar_t* card;
    const wchar_t* error;
};

// Each card alone in a deck of its own stops the parse with its error; `after`
// then checks that deck further.
template <class Deck, class After>
void ExpectCardErrors(std::initializer_list<CardError> cases, After after) {
    for (const CardError& c : cases) {
        Deck d;
        EXPECT_EQ(RaisedBy([&] { d.Parse({L"t", c.card, L".end"}); }), c.error) << c.card;
        after(d);
    }
}
template <class Deck> void ExpectCardErrors(std::initializer_list<CardError> cases) {
    ExpectCardErrors<Deck>(cases, [](Deck&) {});
}

// The deck of `lines` makes no instance `refused`, whose card names another
// device's model, and logs `message`; `kept`, of the device's own model, is made.
template <class Deck>
void ExpectOtherDevicesModelRefused(Deck& d, std::initializer_list<const wchar_t*> lines,
                                    const wchar_t* refused, const wchar_t* kept,
                                    const std::wstring& message) {
    d.Parse(lines);
    EXPECT_EQ(d.Find(refused), nullptr);
    EXPECT_NE(d.Find(kept), nullptr);
    const std::wstring log = d.LogText();
    EXPECT_NE(log.find(message), std::wstring::npos) << std::string(log.begin(), log.end());
}

// The deck read by a front end that accepts the default model for a missing
// one: `first` and `second` are made and share the device's one model, `model`.
template <class Deck>
void ExpectSharedDefaultModel(Deck& d, std::initializer_list<const wchar_t*> lines, const wchar_t* first,
                              const wchar_t* second, const std::wstring& model) {
    AcceptMissingModels front;
    SetCallBacks(d.g, &front);
    d.Parse(lines);
    SetCallBacks(d.g, nullptr);
    ASSERT_TRUE(d.Find(first) && d.Find(second));
    EXPECT_EQ(d.ModelOf(first).name, model);
    EXPECT_EQ(&d.ModelOf(first), &d.ModelOf(second));
    EXPECT_EQ(d.Store().ModelCount(Deck::kDeviceType), 1u);
}

} // namespace tarvex::test_support

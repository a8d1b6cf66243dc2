// A model's finding as a whole deck shows it, for the tables of set-up, temperature
// and check messages: the deck is made of the card's and the instance's extra words,
// and the message stands in the log, or in the error text of a run that stops.
#pragma once

#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>

namespace tarvex::test_support {

struct LoggedFinding {
    const char* card;
    const char* instance;
    bool stops;
    const wchar_t* text; // in the log, or in the stop's error text
};

// The fixture of the tables of findings.
class FindingsRunFixture : public DeckRunFixture {
protected:
    // Runs the deck `deck(card, instance)` of every finding and expects its message.
    template <class MakeDeck> void ExpectFindings(std::span<const LoggedFinding> findings, MakeDeck deck) {
        for (const LoggedFinding& c : findings) {
            SCOPED_TRACE(c.card + std::string(" / ") + c.instance);
            const int status = RunText(deck(c.card, c.instance));
            const std::wstring log = TakeLog();
            if (c.stops) {
                EXPECT_NE(status, 0);
                EXPECT_THAT(log + common.errorText, ::testing::HasSubstr(c.text));
            } else {
                EXPECT_EQ(status, 0) << common.errorText;
                EXPECT_THAT(log, ::testing::HasSubstr(c.text));
            }
        }
    }
};

} // namespace tarvex::test_support

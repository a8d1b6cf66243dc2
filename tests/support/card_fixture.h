// The fixture of card tests: a deck read through the flat-deck pass into a
// circuit of doubles, reset as at the start of a run, then its instances looked
// up by name and the messages the reader attached to its cards.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/run/run_reset.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <initializer_list>
#include <string>

namespace tarvex::test_support {

struct CardFixture : ::testing::Test {
    LoggedState s;

    CardFixture() { ResetRun(s.g64); }

    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<B64>(s.g64, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
    }
    // The message of the card that stopped the parse ("(no error)" when none did).
    std::wstring ErrorOf(std::initializer_list<const wchar_t*> lines) {
        return RaisedBy([&] { Parse(lines); });
    }
    CKTcircuit<B64>* Circuit() { return s.g64.circuitDeck->circuit; }
    bool Has(const wchar_t* name, std::int32_t type) {
        return CircuitDevices(Circuit()).FindInstance(name, std::wcslen(name), type) != kNoInstance;
    }
    // The named instance of the type (a failure when there is none).
    template <class I> I& Get(const wchar_t* name, std::int32_t type) {
        DeviceTable<B64>& store = CircuitDevices(Circuit());
        const InstanceHandle h = store.FindInstance(name, std::wcslen(name), type);
        EXPECT_NE(h, kNoInstance) << "no instance named " << std::string(name, name + std::wcslen(name));
        return static_cast<I&>(*store.InstanceAt(h));
    }
    // The message the reader attached to the card with this text.
    std::wstring MessageOf(const wchar_t* text) {
        for (const Card* c = s.g64.circuitDeck->cards; c; c = c->next)
            if (c->text && std::wstring(c->text) == text) return c->message;
        return L"(no card)";
    }
    // The message the reader attached to the first card whose text starts so.
    std::wstring MessageOfCardStarting(const wchar_t* start) {
        for (const Card* c = s.g64.circuitDeck->cards; c; c = c->next)
            if (c->text && std::wstring(c->text).starts_with(start)) return c->message;
        return L"(no card)";
    }
};

} // namespace tarvex::test_support

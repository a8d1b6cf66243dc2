// What the symbol model tests share beyond the schematic model's fixture: a
// host that records what the editor asks of its window, a fixed-metrics text
// measure, and builders of small symbols.
#pragma once

#include "engine/core/checked_alloc.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/symbol_table.h"
#include "symbol/model/symbol_editor.h"

#include <cstring>
#include <string>
#include <vector>

namespace tarvex::test_support {

// Every character 10 units wide, every line 20 high.
class FixedTextMeasure final : public SymbolTextMeasure {
public:
    // Null text counts as one character and gives 10 by 20. The font is ignored, so expected boxes
    // hold for every font size.
    TextSize Extent(const wchar_t* text, std::int32_t) const override {
        return {static_cast<std::int32_t>(10 * (text ? std::wcslen(text) : 1)), 20};
    }
};

// Nothing is drawn or shown; calls are counted or stored for a test to read. PointerPosition()
// returns what MovePointer() last stored or what a test wrote into pointer, which is how a test
// chooses where the mouse is.
class RecordingHost final : public SymbolEditorHost {
public:
    void Redraw() override { ++redraws; }
    void Beep() override { ++beeps; }
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    void SetCursor(SymbolCursor c) override { cursor = c; }
    // The casts are needed because brace initialization rejects an implicit conversion from
    // integer to double.
    void MovePointer(sPoint p) override { pointer = {static_cast<double>(p.x), static_cast<double>(p.y)}; }
    SymbolPointF PointerPosition() override { return pointer; }
    void OpenSheet(const SymbolSheetRequest& request) override { sheets.push_back(request); }
    void ShowContextMenu() override { ++contextMenus; }

    int redraws = 0, beeps = 0, contextMenus = 0;
    std::vector<std::wstring> messages;
    std::vector<SymbolSheetRequest> sheets;
    SymbolCursor cursor = SymbolCursor::Arrow;
    SymbolPointF pointer;
};

// A symbol record built in a test, freed with the builder.
class SymbolBuilder {
public:
    // Zeroing gives null arrays with counts of 0, the state Append() and FreeSymbolContents()
    // start from. Version and type are 0 as well; type 0 is written as BLOCK, and tests that
    // compare file text set the version themselves.
    SymbolBuilder() { std::memset(&m_symbol, 0, sizeof m_symbol); }
    ~SymbolBuilder() { FreeSymbolContents(&m_symbol); }
    // Two copies would hold the same arrays and free them twice.
    SymbolBuilder(const SymbolBuilder&) = delete;
    SymbolBuilder& operator=(const SymbolBuilder&) = delete;

    // With this operator &*s gives the address of the record, the form the editor and the hit
    // tests take.
    sSymbol& operator*() { return m_symbol; }
    sSymbol* operator->() { return &m_symbol; }

    SymbolBuilder& Line(sPoint a, sPoint b, std::int32_t style = 0) {
        Append(m_symbol.line, m_symbol.nLines, sLine{0, style, {a, b}});
        return *this;
    }
    SymbolBuilder& Rect(sPoint a, sPoint b, std::int32_t style = 0) {
        Append(m_symbol.rect, m_symbol.nRects, sLine{0, style, {a, b}});
        return *this;
    }
    SymbolBuilder& Circle(sPoint a, sPoint b, std::int32_t style = 0) {
        Append(m_symbol.circle, m_symbol.nCircles, sLine{0, style, {a, b}});
        return *this;
    }
    SymbolBuilder& Arc(sPoint a, sPoint b, sPoint start, sPoint end, std::int32_t style = 0) {
        Append(m_symbol.arc, m_symbol.nArcs, sArc{0, style, {a, b, start, end}});
        return *this;
    }
    SymbolBuilder& Text(sPoint at, std::int32_t justify, std::int32_t font, const wchar_t* text) {
        sText t{};
        t.pnt = at;
        t.justify = justify;
        t.font = font;
        // The record needs its own copy, because FreeSymbolContents() releases the text and a
        // literal must not be freed.
        t.text = SafeWcsdup(text);
        Append(m_symbol.text, m_symbol.nTexts, t);
        return *this;
    }
    // By default an attribute has a value but no placed window. Null and empty values are
    // different cases for the tests. Ids are not checked for duplicates: a second call with the
    // same id appends a second entry.
    SymbolBuilder& Attribute(std::int32_t id, const wchar_t* value, std::int32_t justify = kWindowNotPlaced,
                             sPoint at = {0, 0}, std::int32_t font = 2) {
        sAttribute a{};
        a.id = id;
        a.value = SafeWcsdup(value);
        a.window = {0, at, justify, font};
        Append(m_symbol.attribute, m_symbol.nAttributes, a);
        return *this;
    }
    SymbolBuilder& Pin(sPoint at, const wchar_t* name, std::uint32_t order, std::int32_t justify = 0,
                       std::int32_t offset = 0) {
        sPin p{};
        p.pnt = at;
        // The name is copied into a field inside the pin, so unlike a text or an attribute value
        // it needs no allocation.
        CopyToField(p.name, name);
        p.spiceOrder = order;
        p.justify = justify;
        p.offset = offset;
        Append(m_symbol.pin, m_symbol.nPins, p);
        return *this;
    }

private:
    // Block and count are references to the record's own fields, so they change together. Growing
    // may move the array, which invalidates pointers to earlier items, and it moves them as raw
    // bytes, so T has to be a plain record.
    template <typename T> static void Append(T*& block, std::uint32_t& n, const T& item) {
        block = static_cast<T*>(xrealloc(block, (n + 1) * sizeof(T)));
        block[n++] = item;
    }
    sSymbol m_symbol;
};

} // namespace tarvex::test_support

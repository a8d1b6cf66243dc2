/*
 * Keeps a whole MOSFET statement and its separate fields in step, in both directions. Editing the
 * statement parses it into m_statement and refills the fields; editing a field updates m_statement
 * and rebuilds the statement text. In both cases m_value ends up holding the current statement,
 * and OK compares it with m_origValue to choose the code. The caller sets m_comp before
 * UpdateGUIfromData.
 */
#include "dialogs/mos4_editor.h"

#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace tarvex {

MOS4editor::MOS4editor(QWidget* parent) : SmallSheet(parent, "MOS4editor") {
    auto* content = new QWidget(this);
    auto* grid = NewTitledGrid(content, title, 2);
    textResult = NewField(content, "textResult");
    grid->addWidget(textResult, 1, 0, 1, 2);
    static const char* const kCaptions[8] = {"Model Name:", "Length(l):", "Width(w):", "Drain Area(ad):",
                                             "Source Area(as):", "Drain Perimeter(pd):", "Source Perimeter(ps):",
                                             "No. Parallel Devices(m):"};
    static const char* const kNames[8] = {"textModel", "textL", "textW", "textAD", "textAS", "textPD", "textPS", "textM"};
    // Index 0 is the model and index i + 1 belongs to m_statement.values[i], so captions, names
    // and values must stay in the same order.
    for (int i = 0; i < 8; ++i) {
        m_fields[i] = NewField(content, kNames[i]);
        grid->addWidget(new QLabel(QString::fromLatin1(kCaptions[i]), content), 2 + i, 0);
        grid->addWidget(m_fields[i], 2 + i, 1);
        // Only the user's edits raise textEdited, so neither handler triggers the other.
        connect(m_fields[i], &QLineEdit::textEdited, this, [this] { OnChangeIndividualValue(); });
    }
    connect(textResult, &QLineEdit::textEdited, this, [this] { OnChangeMosStatement(); });
    AddContent(content);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] {
        // The comparison is on the text, so a changed blank counts as a change. m_commit is filled
        // only then; with code 0 it keeps whatever an earlier showing left there.
        const bool changed = m_value != m_origValue;
        if (changed) m_commit = SplitMos4Statement(m_value);
        done(changed ? 1 : 0);
    });
}

QWidget* MOS4editor::AutoPositionTarget() const { return m_OKbutton; }

void MOS4editor::UpdateGUIfromData() {
    title->setText(QStringLiteral("Edit Monolithic MOSFET %1").arg(InstanceNameText(m_comp)));
    m_value.clear();
    const std::int32_t ids[] = {kAttrSpiceModel, kAttrValue, kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        // The separator is added even when an attribute is missing, so an empty second one leaves
        // two blanks in a row. m_origValue is copied from the joined text, so these blanks do not
        // count as an edit.
        if (i) m_value += L' ';
        const wchar_t* text = m_comp ? GetCompAttribute(m_comp, ids[i]) : nullptr;
        if (text) m_value += text;
    }
    m_origValue = m_value;
    textResult->setText(QString::fromStdWString(m_value));
    // setText raises no textEdited, so the fields are filled by this direct call.
    OnChangeMosStatement();
}

void MOS4editor::OnChangeMosStatement() {
    m_value = textResult->text().toStdWString();
    m_statement = ReadMos4Statement(m_value);
    m_fields[0]->setText(QString::fromStdWString(m_statement.model));
    for (int i = 0; i < kMos4FieldKeys; ++i) m_fields[i + 1]->setText(QString::fromStdWString(m_statement.values[i]));
}

// m_statement is updated in place, so anything else the last reading stored in it still reaches
// BuildMos4Statement.
void MOS4editor::OnChangeIndividualValue() {
    m_statement.model = m_fields[0]->text().toStdWString();
    for (int i = 0; i < kMos4FieldKeys; ++i) m_statement.values[i] = m_fields[i + 1]->text().toStdWString();
    m_value = BuildMos4Statement(m_statement);
    textResult->setText(QString::fromStdWString(m_value));
}

} // namespace tarvex

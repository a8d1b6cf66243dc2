// The sheet a right click opens on a four-terminal MOSFET: the whole statement
// and one field each for the model and l, w, ad, as, pd, ps and m, kept in step.
// It ends with 1 when the statement changed (the opener writes m_commit) and 0
// otherwise; the text rules live in documents/data/mos4_statement.
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/mos4_statement.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex {

struct sComp;

class MOS4editor : public SmallSheet {
public:
    explicit MOS4editor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    sComp* m_comp = nullptr;
    std::wstring m_value, m_origValue;
    Mos4Statement m_statement;
    Mos4Commit m_commit;
    QLabel* title = nullptr;
    QLineEdit* textResult = nullptr;
    // model, l, w, ad, as, pd, ps, m
    std::array<QLineEdit*, 8> m_fields{};
    QPushButton* m_OKbutton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;

private:
    void OnChangeMosStatement();
    void OnChangeIndividualValue();
};

} // namespace tarvex

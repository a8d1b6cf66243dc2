// Two text views with keys of their own: the one-expression field of a sheet,
// where Return is the sheet's OK and Escape its Cancel, and the read-only view
// of a log, which Escape closes and whose tab stops line up the log's columns.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <vector>

namespace tarvex {

class TVtextView : public QPlainTextEdit {
public:
    explicit TVtextView(QWidget* parent = nullptr);
    // What Return (or Enter) and Escape do: the owning sheet's OK and Cancel.
    std::function<void()> onOK;
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class ESCtextView : public QPlainTextEdit {
public:
    explicit ESCtextView(QWidget* parent = nullptr);
    // Eight left tab stops 120 points apart (120 ... 960), set once.
    void SetTabs();
    bool TabsSet() const { return m_tabsSet; }
    // The stops in points, as set.
    std::vector<double> TabStopPoints() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_tabsSet = false;
};

} // namespace tarvex

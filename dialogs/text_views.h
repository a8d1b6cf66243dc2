// Two text views with keys of their own: the one-expression field of a sheet,
// where Return is the sheet's OK and Escape its Cancel, and the read-only view
// of a log, which Escape closes and whose tab stops line up the log's columns;
// and a window of its own around such a log view.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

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

// A read-only text (a run's error log) in a window of its own that stays with
// its owner: the text scrolls, Escape or Close closes the window, and it opens
// sized to the text but never beyond the screen it is shown on, so however
// long the text, the window and its Close button stay in reach.
class TextWindow : public QWidget {
public:
    TextWindow(QWidget* owner, const QString& objectName);
    // Replaces the text, titles the window, fits it to the screen and shows it.
    void ShowText(const QString& title, const QString& text);
    ESCtextView* View() const { return m_view; }

private:
    ESCtextView* m_view = nullptr;
};

} // namespace tarvex

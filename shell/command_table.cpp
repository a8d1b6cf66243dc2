/*
 * Turns a table of command rows into the actions of menus, toolbars and context menus, and routes
 * each choice back to its row's handler. Layouts name commands; a name is resolved to a row index,
 * and the row's action is made at its first place and reused at later ones. Rows must therefore be
 * added before a layout that names them is filled in. Clicks, shortcuts and view keys all end in
 * Choose, while the refreshes ask the rules again for the actions and copies made so far.
 */
#include "shell/command_table.h"

#include "shell/toolbar_icons.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QToolBar>
#include <QWidget>

#include <cstring>
#include <set>
#include <utility>

namespace tarvex {

namespace {

QKeySequence Key(const char* text) { return QKeySequence(QString::fromLatin1(text)); }

// The window's key table on its view: a key press that holds at least the
// modifiers of a command's view key goes to the first such command.
class ViewKeyTable : public QObject {
public:
    ViewKeyTable(QObject* parent, std::function<void(int key, int modifiers, bool& taken)> choose)
        : QObject(parent), m_choose(std::move(choose)) {}

protected:
    // Returning true ends the event here, so the view never sees a key press that a command took.
    // A press no command wants, and every other kind of event, goes on to the view.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        bool taken = false;
        m_choose(key->key(), static_cast<int>(key->modifiers()), taken);
        return taken;
    }

private:
    std::function<void(int, int, bool&)> m_choose;
};

// Goes down into submenus, so a menu's scope covers nested commands as well as the entries that
// open the submenus.
void CollectActions(const QMenu& menu, std::set<const QAction*>& found) {
    for (QAction* action : menu.actions()) {
        found.insert(action);
        if (QMenu* sub = action->menu()) CollectActions(*sub, found);
    }
}

} // namespace

CommandKeys::CommandKeys(std::initializer_list<const char*> keys) {
    for (const char* key : keys) shortcuts << Key(key);
}

// No shortcut is registered, only text to show, so Qt does not intercept the key and the view
// still receives it.
CommandKeys ShownKey(const char* key) {
    CommandKeys keys;
    keys.shown = QString::fromLatin1(key);
    return keys;
}

// Each view key should be a single chord, since ChooseByKey compares only the first chord of a
// sequence.
CommandKeys WithViewKeys(CommandKeys keys, std::initializer_list<const char*> viewKeys) {
    for (const char* key : viewKeys) keys.viewKeys << Key(key);
    return keys;
}

// A null or empty name makes a separator, which is how kSeparator works inside a plain list of
// names.
CommandPlace::CommandPlace(const char* command)
    : kind(command && *command ? Kind::Command : Kind::Separator), name(command) {}

CommandPlace WithToolTip(const char* command, const char* toolTip) {
    CommandPlace place(command);
    place.toolTip = toolTip;
    return place;
}

CommandPlace CopyOf(const char* command) {
    CommandPlace place(command);
    place.kind = CommandPlace::Kind::Copy;
    return place;
}

// Starts as a separator because the constructor needs a name; the kind and the title are then put
// in its place.
CommandPlace Submenu(const char* title, CommandLayout places, const char* objectName) {
    CommandPlace place(kSeparator);
    place.kind = CommandPlace::Kind::Submenu;
    place.name = title;
    place.objectName = objectName;
    place.places = std::move(places);
    return place;
}

// The key tables are children of their views and call back into this set, so they must go before
// it does. One already deleted along with its view reads as null here, and deleting null does
// nothing.
CommandSet::~CommandSet() {
    for (const QPointer<QObject>& table : m_keyTables) delete table.data();
}

// Keeps m_actions parallel to m_rows, with an empty slot per new row. Rows are only appended, so
// the indices held by existing actions stay valid.
void CommandSet::Add(CommandTable rows) {
    for (Command& row : rows) {
        m_rows.push_back(std::move(row));
        m_actions.emplace_back();
    }
}

// The first row of that name wins. An unknown name is noted once, however many places use it, and
// the callers skip that place.
std::optional<std::size_t> CommandSet::RowNamed(const char* name) {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (std::strcmp(m_rows[i].name, name) == 0) return i;
    if (!m_unknown.contains(QString::fromLatin1(name))) m_unknown << QString::fromLatin1(name);
    return std::nullopt;
}

void CommandSet::Track(QAction* action, std::size_t row) {
    m_made.push_back({action, row});
    // Listens to triggered rather than toggled, so a check mark set by Apply does not run the
    // handler. The row index is captured, not a pointer, because adding rows may move them in
    // memory.
    QObject::connect(action, &QAction::triggered, action, [this, row] { Choose(row); });
}

QAction* CommandSet::ActionOfRow(std::size_t row, QWidget* parent) {
    // The slot is a QPointer: if the action was deleted with the menu or toolbar that first held
    // it, the slot reads null and a new action is made under the present parent.
    if (QAction* made = m_actions[row]) return made;
    const Command& command = m_rows[row];
    QString text = QString::fromUtf8(command.text);
    // Qt menus draw what follows a tab in the shortcut column, so a shown key lines up with real
    // shortcuts.
    if (!command.keys.shown.isEmpty()) text += QLatin1Char('\t') + command.keys.shown;
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(command.name));
    if (!command.keys.shortcuts.isEmpty()) action->setShortcuts(command.keys.shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    if (command.checked) action->setCheckable(true);
    m_actions[row] = action;
    Track(action, row);
    return action;
}

// The copy is tracked for clicks and refreshes but not stored in m_actions, so Action and later
// places still find the shared action. It gets no shortcuts, as the same key on two actions of a
// window would be ambiguous to Qt.
QAction* CommandSet::MakeCopy(std::size_t row, QMenu* menu) {
    const Command& command = m_rows[row];
    const QString text = QString::fromUtf8(command.text);
    auto* copy = new QAction(text, menu);
    if (command.image) SetItemImageFromBundle(copy, QString::fromLatin1(command.image), text);
    if (command.checked) copy->setCheckable(true);
    Track(copy, row);
    return copy;
}

// Each entry goes directly before the same action, which keeps the layout's order: A and B placed
// before X give A, B, X.
void CommandSet::Fill(QMenu* menu, const CommandLayout& places, QAction* before) {
    for (const CommandPlace& place : places) {
        switch (place.kind) {
        case CommandPlace::Kind::Separator:
            menu->insertSeparator(before);
            break;
        case CommandPlace::Kind::Submenu: {
            auto* sub = new QMenu(QString::fromUtf8(place.name), menu);
            if (place.objectName) sub->setObjectName(QString::fromLatin1(place.objectName));
            menu->insertMenu(before, sub);
            Fill(sub, place.places);
            break;
        }
        case CommandPlace::Kind::Command:
            if (const std::optional<std::size_t> row = RowNamed(place.name))
                menu->insertAction(before, ActionOfRow(*row, menu));
            break;
        case CommandPlace::Kind::Copy:
            if (const std::optional<std::size_t> row = RowNamed(place.name))
                menu->insertAction(before, MakeCopy(*row, menu));
            break;
        }
    }
}

void CommandSet::AskRules(QMenu* menu, MenuRules rules) {
    switch (rules) {
    case MenuRules::None:
        return;
    case MenuRules::WindowOnOpen:
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { Refresh(); });
        return;
    case MenuRules::OwnOnOpen:
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { Refresh(*menu); });
        return;
    case MenuRules::OwnWhileOpen:
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { Refresh(*menu); });
        // Only commands with an enabling rule are turned on again; one without a rule is left as
        // it stands, since the refresh on opening never disabled it.
        QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu] {
            std::set<const QAction*> inside;
            CollectActions(*menu, inside);
            for (const Made& made : m_made)
                if (made.action && m_rows[made.row].enabled && inside.count(made.action))
                    made.action->setEnabled(true);
        });
        return;
    }
}

QToolBar* CommandSet::MakeToolBar(QMainWindow& window, const char* title, const char* objectName,
                                  const CommandLayout& places) {
    QToolBar* bar = AddDocumentToolBar(window, QString::fromUtf8(title), QString::fromLatin1(objectName));
    for (const CommandPlace& place : places) {
        if (place.kind == CommandPlace::Kind::Separator) {
            bar->addSeparator();
            continue;
        }
        const std::optional<std::size_t> row = RowNamed(place.name);
        if (!row) continue;
        // The toolbar becomes the action's parent only if no earlier place made it, so the order
        // in which menus and toolbars are built decides who owns it.
        QAction* action = ActionOfRow(*row, bar);
        const Command& command = m_rows[*row];
        SetItemImageFromBundle(action, QString::fromLatin1(command.image ? command.image : ""),
                               place.toolTip ? QString::fromUtf8(place.toolTip) : action->text());
        bar->addAction(action);
    }
    return bar;
}

QMenu* CommandSet::MakeContextMenu(QWidget* parent, const char* objectName, const CommandLayout& places) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(objectName));
    Fill(menu, places);
    return menu;
}

// Only looks up actions and makes none: a command not placed yet is left out of the list. Every
// place that is not a plain command, submenus and copies included, yields null.
QList<QAction*> CommandSet::Actions(const CommandLayout& places) {
    QList<QAction*> actions;
    for (const CommandPlace& place : places) {
        if (place.kind != CommandPlace::Kind::Command) {
            actions << nullptr;
            continue;
        }
        const std::optional<std::size_t> row = RowNamed(place.name);
        if (row && m_actions[*row]) actions << m_actions[*row].data();
    }
    return actions;
}

void CommandSet::TakeViewKeys(QWidget* view) {
    auto* table = new ViewKeyTable(view, [this](int key, int modifiers, bool& taken) {
        ChooseByKey(key, modifiers, taken);
    });
    view->installEventFilter(table);
    m_keyTables.emplace_back(table);
}

void CommandSet::ChooseByKey(int key, int modifiers, bool& taken) {
    // Rows are tried in the order added and the first match ends the search. A row with plain K
    // ahead of one with Ctrl+K would therefore also take Ctrl+K.
    for (std::size_t row = 0; row < m_rows.size() && !taken; ++row)
        for (const QKeySequence& viewKey : m_rows[row].keys.viewKeys) {
            const QKeyCombination combination = viewKey[0];
            const int held = static_cast<int>(combination.keyboardModifiers().toInt());
            // The key must be equal, but extra modifiers are allowed: a view key Ctrl+K matches
            // Ctrl+Shift+K, because masking the held modifiers with Ctrl leaves Ctrl. Shift+K
            // fails, as the mask leaves nothing.
            if (combination.key() != key || (modifiers & held) != held) continue;
            taken = true;
            Choose(row);
            break;
        }
}

void CommandSet::Choose(std::size_t row) {
    // A copy: the handler may close the window, and the document with this set.
    const std::function<void()> run = m_rows[row].run;
    // A row without a handler can be chosen and does nothing.
    if (run) run();
}

void CommandSet::Apply(const Made& made) {
    // Entries of deleted actions stay in m_made with a null pointer, so they are passed over here.
    if (!made.action) return;
    const Command& command = m_rows[made.row];
    if (command.enabled)
        if (const std::optional<bool> enabled = command.enabled()) made.action->setEnabled(*enabled);
    // Qt flips a checkable action's mark on a click by itself; asking the rule here brings the
    // mark back in line with the actual state.
    if (command.checked)
        if (const std::optional<bool> checked = command.checked()) made.action->setChecked(*checked);
}

void CommandSet::Refresh() {
    for (const Made& made : m_made) Apply(made);
}

// Reaches only actions inside this menu, so a shared command is updated everywhere it stands, but
// its copies in other menus are not.
void CommandSet::Refresh(const QMenu& scope) {
    std::set<const QAction*> inside;
    CollectActions(scope, inside);
    for (const Made& made : m_made)
        if (inside.count(made.action)) Apply(made);
}

void CommandSet::Refresh(std::initializer_list<const char*> names) {
    for (const Made& made : m_made)
        for (const char* name : names)
            if (std::strcmp(m_rows[made.row].name, name) == 0) Apply(made);
}

QAction* CommandSet::Action(const char* name) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (std::strcmp(m_rows[i].name, name) == 0) return m_actions[i];
    return nullptr;
}

const Command* CommandSet::CommandOf(const QAction* action) const {
    // Without the test for null, a null argument would match the entry of a deleted action. The
    // result points into the row list, so adding rows later may invalidate it.
    for (const Made& made : m_made)
        if (action && made.action == action) return &m_rows[made.row];
    return nullptr;
}

} // namespace tarvex

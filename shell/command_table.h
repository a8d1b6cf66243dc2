// A window's commands declared once, one row each: the name layouts and tests
// find it by, its menu text, its keys, its toolbar image, the rule that enables
// it (and checks it, for a toggle) and what it does. The window's menus, toolbar,
// context menus and key table are laid out from the rows by name, so a command
// reads and acts the same wherever it is chosen: a menu entry, a toolbar button
// and a key of one command are one action, which runs the row's handler.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QToolBar;
class QWidget;

namespace tarvex {

// Asked when the window refreshes its commands; no answer leaves the command as it was.
using CommandRule = std::function<std::optional<bool>()>;

// The keys of a command. Shortcuts belong to the window (the first one shows
// beside the menu text and in the tooltip); a key the view reads itself is only
// shown after the menu text; keys of the window's key table (TakeViewKeys) are
// not shown and go from the view to the handler with their modifiers held (and
// any more), also while the command is disabled.
struct CommandKeys {
    CommandKeys() = default;
    CommandKeys(QKeySequence::StandardKey key) : shortcuts{QKeySequence(key)} {}
    CommandKeys(const char* key) : shortcuts{QKeySequence(QString::fromLatin1(key))} {}
    CommandKeys(std::initializer_list<const char*> keys);

    QList<QKeySequence> shortcuts;
    QString shown;
    QList<QKeySequence> viewKeys;
};
// A key the view reads itself ("Space"), shown after the menu text.
CommandKeys ShownKey(const char* key);
// `keys` with keys of the window's key table besides.
CommandKeys WithViewKeys(CommandKeys keys, std::initializer_list<const char*> viewKeys);

inline constexpr const char* kNoImage = nullptr;
inline constexpr std::nullptr_t kAlways = nullptr;

// One command. `image` names a toolbar image (shell/icons), shown where the
// command stands on a toolbar or in a context menu as a copy.
struct Command {
    const char* name;
    const char* text;
    CommandKeys keys;
    const char* image;
    CommandRule enabled;
    std::function<void()> run;
    // A toggle's check mark; none for a command that is no toggle.
    CommandRule checked = nullptr;
};
using CommandTable = std::vector<Command>;

// One place of a menu, a toolbar or a context menu: a command of the table by
// name (kSeparator, a separator), a submenu of places, or a copy of a command:
// an entry of its own that shows the command's image and its text without a
// key, and runs and follows the command's rules.
struct CommandPlace {
    enum class Kind { Command, Copy, Separator, Submenu };
    CommandPlace(const char* command);

    Kind kind = Kind::Separator;
    const char* name = nullptr;       // the command's; a submenu's title
    const char* toolTip = nullptr;    // on a toolbar, in place of the command's text
    const char* objectName = nullptr; // a submenu's
    std::vector<CommandPlace> places; // a submenu's
};
using CommandLayout = std::vector<CommandPlace>;
inline constexpr const char* kSeparator = "";
// The command on a toolbar, its tooltip that text (with the command's key).
CommandPlace WithToolTip(const char* command, const char* toolTip);
CommandPlace CopyOf(const char* command);
CommandPlace Submenu(const char* title, CommandLayout places, const char* objectName = nullptr);

// When a menu of the bar asks its rules: never (the window refreshes its
// commands itself), each time it opens (every command of the window's, or its
// own), or only while it is open: its own, enabled again once it closes, so
// that their keys act on whatever they find then.
enum class MenuRules { None, WindowOnOpen, OwnOnOpen, OwnWhileOpen };

// A menu of the bar: its title (placed in the bar's order) and its places.
struct MenuLayout {
    const char* title;
    CommandLayout places;
    MenuRules rules = MenuRules::None;
};

// The commands of one window made from its table: an action per command, made
// where it is first placed and shared by every later place, copies aside. The
// set is the document's and the actions are the window's; a chosen action runs
// its row's handler through the set.
class CommandSet {
public:
    CommandSet() = default;
    ~CommandSet();
    CommandSet(const CommandSet&) = delete;
    CommandSet& operator=(const CommandSet&) = delete;

    // Adds rows (the shell's, then the window's); names are unique in a window.
    void Add(CommandTable rows);

    // The places put into the menu, before `before` (the end when null).
    void Fill(QMenu* menu, const CommandLayout& places, QAction* before = nullptr);
    // The menu's rules asked as `rules` says.
    void AskRules(QMenu* menu, MenuRules rules);
    // A toolbar of the window holding the places, each command by its image alone.
    QToolBar* MakeToolBar(QMainWindow& window, const char* title, const char* objectName,
                          const CommandLayout& places);
    QMenu* MakeContextMenu(QWidget* parent, const char* objectName, const CommandLayout& places);
    // The commands of the places (null for a separator), for a menu made anew at each opening.
    QList<QAction*> Actions(const CommandLayout& places);
    // The view hands the commands' view keys to them (see CommandKeys).
    void TakeViewKeys(QWidget* view);

    // Asks the rules of every command, of those in the menu, or of those named.
    void Refresh();
    void Refresh(const QMenu& scope);
    void Refresh(std::initializer_list<const char*> names);

    // The action of that command once placed; null otherwise.
    QAction* Action(const char* name) const;
    // The row an action of the window (a copy included) was made from; null for any other.
    const Command* CommandOf(const QAction* action) const;
    // The rows, in the order added: a test may give them other handlers.
    std::vector<Command>& Rows() { return m_rows; }
    // Names the layouts used that no row has.
    const QStringList& UnknownNames() const { return m_unknown; }

private:
    struct Made {
        QPointer<QAction> action;
        std::size_t row;
    };
    std::optional<std::size_t> RowNamed(const char* name);
    QAction* ActionOfRow(std::size_t row, QWidget* parent);
    QAction* MakeCopy(std::size_t row, QMenu* menu);
    void Track(QAction* action, std::size_t row);
    void Choose(std::size_t row);
    void ChooseByKey(int key, int modifiers, bool& taken);
    void Apply(const Made& made);

    std::vector<Command> m_rows;
    std::vector<QPointer<QAction>> m_actions; // per row, once placed
    std::vector<Made> m_made;                 // every action and copy
    std::vector<QPointer<QObject>> m_keyTables;
    QStringList m_unknown;
};

} // namespace tarvex

// The toolbar images drawn for Tarvex (SVG files compiled into the shell as the
// resources ":/icons/NAME.svg") and how a command shows on a toolbar: the image
// alone, with the command's title and keys as its tooltip (the windows' command
// tables put their commands there, shell/command_table.h).
//
// A window builds its toolbar in the order its commands are used, most used
// first: where the window is too narrow for all of them, the toolbar's extension
// button takes the ones at the end.
#pragma once

#include <QString>

class QAction;
class QIcon;
class QKeySequence;
class QMainWindow;
class QToolBar;

namespace tarvex {

// The application's image of that name ("Run", "NoZoom", ...) drawn at the
// toolbar's sizes; a null icon when there is no such image or it cannot be read.
QIcon BundleImage(const QString& name);

// The tooltip of a command: its title, then its keys when it has any
// ("Zoom to Fit (Space)"); a trailing "..." and mnemonics are left out.
QString CommandToolTip(const QString& title, const QKeySequence& keys);

// Gives the item the image of that name and the tooltip (with the item's keys);
// on a toolbar the item shows its image only. Nothing for a null item.
void SetItemImageFromBundle(QAction* item, const QString& name, const QString& toolTip);

// A document window's toolbar, showing images only at the size they are drawn for.
QToolBar* AddDocumentToolBar(QMainWindow& window, const QString& title, const QString& objectName);

// The window's command of that object name ("zoomFitAction"); null when there is none.
QAction* WindowCommand(QMainWindow& window, const char* objectName);

} // namespace tarvex

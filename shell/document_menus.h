// The menus of a document window: New Schematic, New Netlist, New Symbol, Open,
// Close and Quit, with Linux shortcuts from the platform's key table; Control
// Panel and About Tarvex open the application's windows through the entries it
// installed (shell/application_windows.h).
#pragma once

class QMainWindow;

namespace tarvex {

void InstallDocumentMenus(QMainWindow& window);

} // namespace tarvex

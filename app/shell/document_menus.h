// The menus of a document window: New Schematic, New Netlist, New Symbol, Open,
// Close and Quit, with Linux shortcuts from the platform's key table.
#pragma once

class QMainWindow;

namespace tarvex {

void InstallDocumentMenus(QMainWindow& window);

} // namespace tarvex

// Installs what the lower floors reach on the floors above them: the device and
// analysis descriptor tables of the registry and the card readers of the netlist.
// Every program that runs decks calls InstallEngine once before it reads one;
// later calls change nothing.
#pragma once

namespace tarvex {

void InstallEngine();

} // namespace tarvex

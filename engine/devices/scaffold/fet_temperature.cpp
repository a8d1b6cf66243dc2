// The run-log lines of the temperature floors of a MOSFET model's junctions.
#include "engine/devices/scaffold/fet_temperature.h"

#include "engine/core/raise_format.h"

#include <string>

namespace tarvex {

void FetLogTemperatureFloor(InterfaceVars& log, FetTemperatureFloor floor, const wchar_t* name) {
    std::wstring capital(name);
    // Only ASCII a to z is shifted, so a name that is empty or starts with any other character
    // stays as it is; "cj" becomes "Cj".
    if (!capital.empty() && capital[0] >= L'a' && capital[0] <= L'z') capital[0] = capital[0] - L'a' + L'A';
    const wchar_t* format = L"";
    switch (floor) {
    case FetTemperatureFloor::GivenPotential:
        format = L"Given {:s} is less than 0.1. {:s} is set to 0.1.\n";
        break;
    case FetTemperatureFloor::NegativeCapacitance:
        format = L"Temperature effect has caused {:s} to be negative. {:s} is clamped to zero.\n";
        break;
    case FetTemperatureFloor::LowPotential:
        format = L"Temperature effect has caused {:s} to be less than 0.01. {:s} is clamped to 0.01.\n";
        break;
    }
    // The arguments fill the placeholders in order, so each format must name the parameter
    // mid-sentence first and at a sentence start second: "Given pb is less than 0.1. Pb is set to
    // 0.1."
    LogWrite(log, FormatWide(format, std::wstring_view(name), capital));
}

} // namespace tarvex

// One row per device type. IGBT shares the Z card with the MESFET, ODEV is read
// from cards beginning with U+00D6, the FRA source from cards beginning with '@'.
#include "engine/devices/registry/device_kind_table.h"

#include "engine/devices/registry/device_type_list.h"

namespace tarvex {

const DeviceKindRow DeviceKindTable[45] = {
    {L"URC", L'U', 0},
    {L"ASRC", L'B', 0},
    {L"BJT", L'Q', 0},
    {L"VBIC", L'Q', 0},
    {L"MEXTRAM", L'Q', 0},
    {L"BSIM1", L'M', 0},
    {L"BSIM2", L'M', 0},
    {L"BSIM3", L'M', 0},
    {L"BSIM4", L'M', 0},
    {L"B3SOI", L'M', 0},
    {L"EKV", L'M', 0},
    {L"Mos1", L'M', 0},
    {L"Mos2", L'M', 0},
    {L"Mos3", L'M', 0},
    {L"Mos6", L'M', 0},
    {L"Vdmos1", L'M', 0},
    {L"Capacitor", L'C', 0},
    {L"NLC", L'C', 0},
    {L"CCCS", L'F', 0},
    {L"CCVS", L'H', 0},
    {L"CSwitch", L'W', 0},
    {L"Diode", L'D', 0},
    {L"Fowler-Nordheim Diode", L'D', 0},
    {L"Inductor", L'L', 0},
    {L"mutual", L'K', 0},
    {L"Isource", L'I', 0},
    {L"JFET", L'J', 0},
    {L"LTRA", L'O', 0},
    {L"MES", L'Z', 0},
    {L"Resistor", L'R', 0},
    {L"Switch", L'S', 0},
    {L"Switch2", L'S', 0},
    {L"Tranline", L'T', 0},
    {L"VCCS", L'G', 0},
    {L"VCVS", L'E', 0},
    {L"Vsource", L'V', 0},
    {L"Corvane Proprietary SPICE devices", L'A', 0},
    {L"TransLine", L'Y', 0},
    {L"CplLines", L'P', 0},
    {L"COSIM", 0x00C5, 0},
    {L"HiSIMHV", L'M', 0},
    {L"Machine", 0, 0},
    {L"IGBT", L'Z', 0},
    {L"ODEV", 0x00D6, 0},
    {L"Spect", L'@', 0},
};

const wchar_t* DEVtypeName(std::uint32_t type) {
    return type < static_cast<std::uint32_t>(kDeviceTypeCount) ? DeviceKindTable[type].name : L"";
}

std::uint32_t DEVtypeLetter(std::uint32_t type) {
    return type < static_cast<std::uint32_t>(kDeviceTypeCount) ? DeviceKindTable[type].letter : 0;
}

} // namespace tarvex

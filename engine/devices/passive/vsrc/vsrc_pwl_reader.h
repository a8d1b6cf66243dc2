// Where the netlist reader finds the parameter value reader (ParsePWL); the
// reader itself lives with the other source-value code.
#pragma once

#include "engine/devices/passive/param_value_reader.h"

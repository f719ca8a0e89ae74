#pragma once

#include "platform/control_help.h"

#include <vector>

class TBrownianForm;

// What each control of the Brownian path window means: its tooltip, and its name on the help
// page and in captions.
std::vector<ControlHelp> brownian_help_table(TBrownianForm& form);

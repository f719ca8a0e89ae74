#pragma once

#include "platform/control_help.h"

#include <vector>

class TCorrelationForm;
class TMeanVarForm;
class TPieForm;

// What each control of the portfolio windows means: its tooltip, and its name on the help page
// and in captions.
std::vector<ControlHelp> mean_var_help(TMeanVarForm& f);
std::vector<ControlHelp> pie_help(TPieForm& f);
std::vector<ControlHelp> correlation_help(TCorrelationForm& f);

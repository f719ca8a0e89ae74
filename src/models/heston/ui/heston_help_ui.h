#pragma once

#include <QString>

#include <vector>

class THestonForm;
struct ControlHelp;

// What each control of the Heston window means, for its tooltip, the help page and the captions
// of saved pictures. A track bar's caption value is the grid coordinate it stands for.
std::vector<ControlHelp> heston_help_table(THestonForm& form);

// What the track bars are, also the end of their hints, which lead with the value they stand
// for.
QString heston_rho_track_text();
QString heston_gamma_track_text();

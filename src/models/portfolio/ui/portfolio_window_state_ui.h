#pragma once

#include "platform/window_state.h"

class TCorrelationForm;
class TMeanVarForm;
class TPieForm;

// What a lesson keeps of each portfolio window: its controls, and the session's tables as the
// window that shows them saves and loads them. The program loads the plane first (assets, then
// portfolios), then the weights window (its portfolio, which may be a position of the list),
// then the correlation table.
WindowState mean_var_window_state(TMeanVarForm& f);
WindowState pie_window_state(TPieForm& f);
WindowState correlation_window_state(TCorrelationForm& f);

#pragma once

class THestonForm;

// The Heston window's part of a lesson: its boxes, track bars, check box and option type, and
// the sweep it last ran (its tables are made again from the sweep's seed, model, grid and bins
// after the load, the track bars' limits coming with them before their positions).
void set_heston_window_state(THestonForm& form);

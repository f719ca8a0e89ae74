#pragma once

class TBrownianForm;

// Declares what the Brownian path window keeps in a lesson and in its settings: the kind of walk,
// the four number boxes (each stepped live) and the seed the path on the screen was drawn from.
void declare_brownian_window_state(TBrownianForm& form);

#pragma once

// A Brownian path: its parameters as last applied, the random numbers it was drawn from.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class BrownianSession {
  public:
};

#pragma once

// The short-rate model: the paths and price curves made so far, the central tendency, the
// driving increments and the random state that reproduces them.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class RateSession {
  public:
};

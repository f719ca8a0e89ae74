#pragma once

// The binomial lattice: its parameters as last applied and the terminal distribution it gave.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class BinomialSession {
  public:
};

#pragma once

// The finite-difference grid: its parameters as last applied and what the grid gave.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class FdmSession {
  public:
};

#pragma once

// The Heston sweep: the parameters the last sweep read, its frequency tables and its record.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class HestonSession {
  public:
};

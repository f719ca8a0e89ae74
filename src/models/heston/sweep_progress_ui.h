#pragma once

#include <memory>

class HestonSweep;
class QWidget;

// While it lives, no other handler runs that could draw random numbers or touch the tables:
// window resizes and shows (which repaint) are held back and delivered when it ends, and the
// program's timers skip their ticks. Every window still moves and shows its last picture.
class HeldEvents {
  public:
    HeldEvents();
    ~HeldEvents();
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;

  private:
    class Gate;
    std::unique_ptr<Gate> gate_;
};

// Waits for a started sweep behind a dialog that is modal to the whole program, showing the runs
// done of all and the time left; its "Cancel" (or closing it) asks the workers to stop. Returns
// when the workers have finished.
void run_with_progress(QWidget* parent, HestonSweep& sweep);

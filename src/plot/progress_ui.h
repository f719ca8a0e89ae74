#pragma once

#include <QString>

#include <functional>
#include <memory>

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

// Work running on worker threads, as the progress dialog sees it.
struct ProgressWork {
    QString title;      // the dialog's caption
    QString count_text; // what is counted, with %1 for the done and %2 for all: "Run %1 of %2"
    std::function<long long()> done;
    std::function<long long()> all;
    std::function<bool()> finished;
    // Asks the workers to stop; they may take a moment.
    std::function<void()> cancel;
};

// Waits for started work behind a dialog that is modal to the whole program, showing how much
// of it is done and the time left; its "Cancel" (or closing it) asks the workers to stop.
// Returns when the work has finished.
void run_with_progress(QWidget* parent, const ProgressWork& work);

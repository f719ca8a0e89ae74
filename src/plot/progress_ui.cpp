/*
 * Shows a modal dialog that polls running work through its callbacks, and holds back resizes,
 * shows and timer ticks through an application-wide event filter while a HeldEvents lives. The two
 * meet in the poll timer's object name: the filter lets that timer through, and without it the
 * dialog would not notice the end of the work. run_with_progress creates no HeldEvents, so a
 * caller that wants events held keeps one alive around the call.
 */
#include "plot/progress_ui.h"

#include "platform/form.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {
// The progress dialog's own timer, the one timer that keeps ticking.
const QString poll_timer_name = QStringLiteral("progress poll");
} // namespace

// Holds back the events through which a window's handlers would run: a client area's resize
// (which repaints), a window's show (which repaints) and the ticks of the program's timers.
class HeldEvents::Gate : public QObject {
  public:
    Gate() { qApp->installEventFilter(this); }
    ~Gate() override {
        // The filter goes first; otherwise it would catch the events sent below and hold them
        // again.
        qApp->removeEventFilter(this);
        for (Form* form : shown_) {
            QShowEvent show;
            QApplication::sendEvent(form, &show);
        }
        for (Form* form : resized_) {
            // The swallowed events are gone, so a new one is made with the client's present size,
            // as both old and new size.
            QResizeEvent resize(form->client()->size(), form->client()->size());
            QApplication::sendEvent(form->client(), &resize);
        }
    }

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
            if (Form* form = form_of_client(target)) {
                resized_.insert(form);
                return true;
            }
            break;
        case QEvent::Show:
            if (Form* form = qobject_cast<Form*>(target)) {
                shown_.insert(form);
                return true;
            }
            break;
        case QEvent::Timer:
            // Only QTimer objects are stopped; timer events aimed at other objects, such as a
            // widget's own, pass. Swallowed ticks are not made up for later.
            return qobject_cast<QTimer*>(target) != nullptr &&
                   target->objectName() != poll_timer_name;
        default:
            break;
        }
        return false;
    }

  private:
    static Form* form_of_client(QObject* target) {
        if (!target->isWidgetType())
            return nullptr;
        Form* form = qobject_cast<Form*>(static_cast<QWidget*>(target)->window());
        return form != nullptr && form->client() == target ? form : nullptr;
    }

    // Sets, so a form is told once however many events were held. They store plain pointers: a
    // form recorded here has to outlive the gate.
    std::set<Form*> resized_;
    std::set<Form*> shown_;
};

HeldEvents::HeldEvents() : gate_(std::make_unique<Gate>()) {}
// Defined here because unique_ptr needs the complete Gate to delete it.
HeldEvents::~HeldEvents() = default;

namespace {

// The dialog: closing it asks for a cancel and waits for the workers like "Cancel" does.
class ProgressDialog : public QDialog {
  public:
    ProgressDialog(QWidget* parent, const ProgressWork& work) : QDialog(parent), work_(work) {
        setWindowTitle(work.title);
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        status_ = new QLabel(this);
        status_->setMinimumWidth(280);
        bar_ = new QProgressBar(this);
        bar_->setRange(0, bar_value(work.all()));
        cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(status_);
        layout->addWidget(bar_);
        layout->addWidget(cancel_, 0, Qt::AlignRight);
        connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
        poll_.setObjectName(poll_timer_name);
        poll_.setInterval(40);
        connect(&poll_, &QTimer::timeout, this, [this] { update_status(); });
        clock_.start();
        update_status();
        // Comes after the first update, which stops the timer if the work has already finished.
        // Its accept then came before exec and closed nothing, so the next tick has to close the
        // dialog.
        poll_.start();
    }
    // Leaves out QDialog::reject, so the dialog stays open until the work reports its end. Escape
    // and the close box come here too, even with the button disabled, so `cancel` may be called
    // more than once.
    void reject() override {
        work_.cancel();
        cancel_->setEnabled(false);
        status_->setText(QStringLiteral("Cancelling..."));
    }

  private:
    void update_status() {
        // Checked before the cancelled state, so that a cancelled run still closes the dialog.
        if (work_.finished()) {
            poll_.stop();
            accept();
            return;
        }
        if (!cancel_->isEnabled())
            return;
        const long long done = work_.done();
        const long long all = work_.all();
        const QLocale locale;
        QString text = work_.count_text.arg(locale.toString(done), locale.toString(all));
        if (done > 0) {
            // Assumes the pace so far goes on: 200 of 1000 done in 10 s leaves 10 * 800 / 200 = 40
            // s.
            const double left = clock_.elapsed() / 1000.0 * (all - done) / done;
            text +=
                QStringLiteral(", about %1 s left").arg(locale.toString(std::ceil(left), 'f', 0));
        }
        status_->setText(text);
        bar_->setRange(0, bar_value(all));
        bar_->setValue(bar_value(done));
    }

    // A count as the bar holds it (an int).
    static int bar_value(long long n) {
        // Counts beyond the int range stay at its maximum instead of wrapping.
        return static_cast<int>(std::clamp<long long>(n, 0, std::numeric_limits<int>::max()));
    }

    const ProgressWork& work_;
    QLabel* status_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer poll_;
    QElapsedTimer clock_;
};
} // namespace

void run_with_progress(QWidget* parent, const ProgressWork& work) {
    ProgressDialog dialog(parent, work);
    // A cancelled run ends in accept as well, so the dialog's result says nothing about a cancel
    // and is not passed on.
    dialog.exec();
}

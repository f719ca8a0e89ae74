/*
 * Shows a form and waits in a nested event loop; an event filter on the form ends the loop when
 * the form hides.
 */
#include "dialogs/modal_ui.h"

#include "platform/form.h"

#include <QEvent>
#include <QEventLoop>
#include <QObject>

namespace {
// Ends the local event loop when the watched window is hidden.
class HideWatcher : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop& loop_;
};
} // namespace

void run_modal(Form& form) {
    QEventLoop loop;
    HideWatcher watcher(loop);
    form.installEventFilter(&watcher);
    form.setWindowModality(Qt::ApplicationModal);
    form.show_form();
    // If the form is already hidden here, its quit() came before exec() and had no effect, so the
    // loop would never end.
    if (form.isVisible())
        loop.exec();
    form.removeEventFilter(&watcher);
    form.setWindowModality(Qt::NonModal);
}

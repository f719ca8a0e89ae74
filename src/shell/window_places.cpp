/*
 * Moves window rectangles between the forms, the user settings and an in-memory map of designed
 * places, and separately tracks the order in which windows were activated. Saved and designed
 * rectangles both reach a form through place_window(), which fits them to a screen. The designed
 * places must be noted before the saved ones are restored, or a reset would return to the restored
 * places.
 */
#include "shell/window_places.h"

#include "platform/form.h"
#include "platform/placement.h"
#include "platform/user_settings.h"
#include "shell/lesson.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <map>

namespace {

std::map<QString, QRect>& designed() {
    static std::map<QString, QRect> places;
    return places;
}

QString place_key(const QString& window) {
    return QStringLiteral("windows/") + window;
}

QRect outer_rect(const Form& form) {
    return {form.outer_left(), form.outer_top(), form.outer_width(), form.outer_height()};
}

// Only the top-left corner counts. With one 1920-pixel-wide screen at the origin, a place saved at
// x = 2000 is refused. A window with nothing saved yields an empty rectangle, refused by the size
// test, and so keeps its designed place.
bool on_a_screen(const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(r.topLeft()))
            return true;
    return false;
}

} // namespace

void place_window(Form& form, const QRect& place) {
    const QScreen* screen = QGuiApplication::screenAt(place.topLeft());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    ScreenRect r{place.left(), place.top(), place.width(), place.height()};
    // With no screen at all the rectangle is used unfitted.
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        r = fit_window(r, {area.left(), area.top(), area.width(), area.height()});
    }
    form.set_position(r.left, r.top);
    form.set_outer_width(std::max(1, r.width));
    form.set_outer_height(std::max(1, r.height));
}

void note_designed_places() {
    designed().clear();
    for (const LessonWindow& w : lesson_windows())
        designed()[w.key] = outer_rect(*w.form);
}

void restore_window_places() {
    const QSettings settings = user_settings();
    for (const LessonWindow& w : lesson_windows()) {
        const QRect saved = settings.value(place_key(w.key)).toRect();
        if (on_a_screen(saved))
            place_window(*w.form, saved);
    }
}

void save_window_places() {
    QSettings settings = user_settings();
    for (const LessonWindow& w : lesson_windows())
        settings.setValue(place_key(w.key), outer_rect(*w.form));
}

void reset_window_places() {
    QSettings settings = user_settings();
    for (const LessonWindow& w : lesson_windows()) {
        settings.remove(place_key(w.key));
        const auto it = designed().find(w.key);
        // A window that was never noted stays where it is, though its saved place is already gone.
        if (it == designed().end())
            continue;
        place_window(*w.form, it->second);
    }
}

namespace {
// Numbers each window's activation; the largest is the window activated last.
class ActivationOrder : public QObject {
  public:
    using QObject::QObject;
    // Keyed by address, so an entry is erased when its object is destroyed; a later window at the
    // same address would otherwise inherit its rank.
    std::map<const QObject*, long long> last;
    long long count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            last[watched] = ++count;
        else if (event->type() == QEvent::Destroy)
            last.erase(watched);
        // False lets every event go on to its receiver; the filter only watches.
        return false;
    }
};

ActivationOrder* activation_order = nullptr;
} // namespace

void watch_window_order() {
    // A second filter would replace the order recorded so far, so repeated calls do nothing.
    if (activation_order != nullptr || qApp == nullptr)
        return;
    activation_order = new ActivationOrder(qApp);
    qApp->installEventFilter(activation_order);
}

// Activation numbers start at 1, so 0 puts never-activated windows at the bottom, and the stable
// sort keeps their given order. For A, B, C with C activated and then A, the ranks are 2, 0, 1 and
// the result is B, C, A.
std::vector<Form*> bottom_to_top(std::vector<Form*> windows) {
    const auto rank = [](const Form* form) -> long long {
        if (activation_order == nullptr)
            return 0;
        const auto it = activation_order->last.find(form);
        return it == activation_order->last.end() ? 0 : it->second;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const Form* a, const Form* b) { return rank(a) < rank(b); });
    return windows;
}

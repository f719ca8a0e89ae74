// The shared main of every test program: an offscreen QApplication set up as the program sets
// itself up, and an error box that records its messages instead of showing them.

#include "test_support.h"

#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/form.h"
#include "platform/user_settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

std::vector<std::string>& recorded_errors() {
    static std::vector<std::string> errors;
    return errors;
}

void clear_recorded_errors() {
    recorded_errors().clear();
}

namespace {
void send_mouse(Form& form, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    QWidget* target = form.client();
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

void send_wheel(Form& form, QPoint pos, int delta) {
    QWidget* target = form.client();
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    // A plot window takes the queued wheel steps together from a call it posts to itself.
    QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
}

void post_wheel(Form& form, QPoint pos, int delta) {
    QWidget* target = form.client();
    QCoreApplication::postEvent(target,
                                new QWheelEvent(QPointF(pos), QPointF(target->mapToGlobal(pos)),
                                                QPoint(), QPoint(0, delta), Qt::NoButton,
                                                Qt::NoModifier, Qt::NoScrollPhase, false));
}

void send_key(QWidget& target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&target, &release);
}

void send_mouse_press(Form& form, QPoint pos, Qt::MouseButton button) {
    send_mouse(form, QEvent::MouseButtonPress, pos, button, button);
}

void send_mouse_move(Form& form, QPoint pos, Qt::MouseButtons buttons) {
    send_mouse(form, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

void send_mouse_release(Form& form, QPoint pos, Qt::MouseButton button) {
    send_mouse(form, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void send_drag(Form& form, QPoint from, QPoint to) {
    send_mouse_press(form, from);
    send_mouse_move(form, to, Qt::LeftButton);
    send_mouse_release(form, to);
}

int count_pixels(Form& form, int colour) {
    const Canvas& c = form.canvas();
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            n += c.pixel(x, y) == colour;
    return n;
}

namespace {
// Each test starts with no remembered habits (a theory line hidden, a folder, recent lessons),
// whatever the tests before it did.
class FreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { clear_user_settings_for_tests(); }
};
} // namespace

int main(int argc, char** argv) {
    use_offscreen_platform();
    prepare_platform_environment();
    QApplication app(argc, argv);
    configure_application(app);
    // Settings go to a folder of their own, never the user's, and one for each test program:
    // test programs run side by side must not clear each other's.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings_folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    app.setQuitOnLastWindowClosed(false);
    set_error_box([](const std::string& message) { recorded_errors().push_back(message); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}

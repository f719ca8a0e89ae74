#include "platform/dispatch.h"

#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>

namespace {
std::function<void(const std::string&)>& error_box() {
    static std::function<void(const std::string&)> box;
    return box;
}
} // namespace

void set_error_box(std::function<void(const std::string&)> box) {
    error_box() = std::move(box);
}

void show_error(const std::string& message) {
    if (error_box()) {
        error_box()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Quillon"),
                          QString::fromStdString(message));
}

namespace {
// What the stopped handler drew stays, and the user sees it behind the error box.
void show_drawing_so_far() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<Form*>(widget); form && form->isVisible())
            form->flush();
}
} // namespace

void dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        show_drawing_so_far();
        show_error(error.what());
    } catch (...) {
        show_drawing_so_far();
        show_error("Unknown error");
    }
}

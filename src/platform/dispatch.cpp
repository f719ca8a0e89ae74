#include "platform/dispatch.h"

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

void dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        show_error(error.what());
    } catch (...) {
        show_error("Unknown error");
    }
}

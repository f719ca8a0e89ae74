#include "platform/dispatch.h"

#include "numeric/errors.h"
#include "platform/bad_text.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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

namespace {
// Handlers run inside handlers (a group's click handler run by setting its item from another
// handler); the notes of edit box reads cover the outermost one.
int depth = 0;

// Takes the user to the box that held a text that is not a number: its window to the front,
// the focus in the box and its text selected, ready to be typed over. In a hidden window the box
// gets the focus when the window is shown.
void show_bad_box(EditBox* box) {
    if (box == nullptr || !box->isEnabled())
        return;
    if (box->isVisible())
        box->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}
} // namespace

void dispatch(const std::function<void()>& handler) {
    if (depth == 0)
        forget_edit_reads();
    ++depth;
    try {
        handler();
    } catch (const EConvertError& error) {
        const QPointer<EditBox> box = source_of_failed_text(error.what());
        show_drawing_so_far();
        show_error(error.what());
        show_bad_box(box);
    } catch (const std::exception& error) {
        show_drawing_so_far();
        show_error(error.what());
    } catch (...) {
        show_drawing_so_far();
        show_error("Unknown error");
    }
    --depth;
}

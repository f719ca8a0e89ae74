#include "dialogs/entry_form.h"

#include "dialogs/enter_key_ui.h"
#include "dialogs/modal_ui.h"
#include "dialogs/windows_1252.h"
#include "numeric/parse_number.h"
#include "platform/controls.h"

#include <QKeyEvent>
#include <QShortcut>

TEntryForm* EntryForm = nullptr;

namespace {
// The date the picker shows until a caller sets another.
const QDate design_date(2004, 1, 1);

void style_edit(EditBox* edit) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    edit->setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    edit->setFont(f);
}
} // namespace

TEntryForm::TEntryForm() : Form(QStringLiteral("EntryForm"), 216, 27) {
    set_borderless();
    set_client_size(216, 27);
    set_color(0);
    QWidget* c = client();
    Edit1 = new EditBox(c, 0, 0, 169, QStringLiteral("0"), 26);
    style_edit(Edit1);
    Button1 = new PushButton(c, 168, 0, 49, 27, QStringLiteral("OK"));
    Button1->OnClick = [this] { Button1Click(); };
    // Created after the edit box, so it lies over it.
    DateTimePicker1 = new DatePicker(c, 0, 0, 169, 24, design_date);
    // Without a caption bar Escape is the way to leave the box without a number.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
}

void TEntryForm::Button1Click() {
    // The text is read as Windows-1252 bytes, so a typed "£" or "€" is the currency mark and a
    // character with no such byte is refused.
    const std::string bytes = to_windows_1252(Edit1->text().toStdU16String());
    if (!is_number_text(bytes))
        return;
    int code = 0;
    entered_value = parse_number(bytes, code, 0);
    accepted_ = true;
    close();
}

void TEntryForm::keyPressEvent(QKeyEvent* event) {
    if (is_plain_enter(*event)) {
        event->accept();
        Button1->press();
        return;
    }
    Form::keyPressEvent(event);
}

bool TEntryForm::execute_number() {
    accepted_ = false;
    DateTimePicker1->hide();
    Edit1->setFocus();
    Edit1->selectAll();
    run_modal(*this);
    return accepted_;
}

#include "dialogs/error_form.h"

#include "dialogs/enter_key_ui.h"
#include "dialogs/modal_ui.h"
#include "platform/controls.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

Terror_form* error_form = nullptr;

namespace {
constexpr int folded_height = 142;
constexpr int unfolded_height = 254;
constexpr int min_width = 237;
// Room beside the message or check box: their left margin of 8 plus the frame and a margin.
constexpr int side_room = 30;
// The memo spans the window less its left margin and the frame on both sides, and reaches down
// to the same margin above the bottom of the unfolded window, so that all of it, its scroll
// bar included, is on the screen.
constexpr int memo_inset = 18;
constexpr int memo_top = 112;
constexpr int memo_bottom_margin = 8;

// Window managers draw the caption between a window icon and up to three buttons, whatever
// buttons the window asks for, each about as wide as the caption bar is high.
constexpr int caption_bar_items = 4;
constexpr int caption_bar_padding = 8; // between an item and the caption bar's text or edge
constexpr int caption_side_room = 16;  // the caption bar's margins at its two ends

const QString more_info = QStringLiteral("More Info");
const QString hide_info = QStringLiteral("Hide Info");
} // namespace

Terror_form::Terror_form() : Form(QStringLiteral("Quillon Information"), 242, 261) {
    // A fixed frame with a caption bar and no system buttons: "OK" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    set_color(button_face_colour());
    QWidget* c = client();
    Label1 = new Label(c, 8, 8, QStringLiteral("Label1"));
    Label1->set_bold(true);
    Label1->set_font_color(0);
    Label2 = new Label(c, 8, 32, QStringLiteral("Label2"));
    CheckBox1 = new CheckBox(c, 8, 52, QStringLiteral("CheckBox1"), 213);
    BitBtn1 = new BitmapButton(c, 8, 80, 75, 25, ButtonGlyph::Ok);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2 = new BitmapButton(c, 88, 80, 75, 25, ButtonGlyph::Help, more_info);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    Memo1 = new Memo(c, 8, memo_top, 209, 109, QStringLiteral("Memo1"));
    // The details are for reading: Enter in them confirms the dialog, long texts scroll.
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->hide();
}

void Terror_form::set_height(int height) {
    set_outer_height(height);
    // The frame is fixed: the user does not resize the window, only the program does.
    setFixedSize(size());
}

int Terror_form::caption_width() const {
    // In the desktop's title font, bold as most window managers draw captions.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int item = metrics.height() + caption_bar_padding;
    return metrics.horizontalAdvance(windowTitle()) + caption_bar_items * item +
           2 * caption_side_room;
}

void Terror_form::FormShow() {
    // Wide enough for the check box when it is visible and at least as wide as the message,
    // for the message otherwise; and for the whole caption in the caption bar.
    const bool fit_check_box = !CheckBox1->isHidden() && CheckBox1->width() >= Label2->width();
    const int width = (fit_check_box ? CheckBox1->width() : Label2->width()) + side_room;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    set_outer_width(std::max({width, min_width, caption_width()}));
    BitBtn2->set_caption(more_info);
    Memo1->hide();
    Memo1->clear();
    set_height(folded_height);
    BitBtn2->setEnabled(details_text != QStringLiteral("-"));
}

void Terror_form::BitBtn1Click() {
    close();
}

void Terror_form::BitBtn2Click() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (BitBtn2->caption() == more_info) {
        BitBtn2->set_caption(hide_info);
        Memo1->show();
        const int client_unfolded = unfolded_height - (outer_height() - client_height());
        Memo1->resize(outer_width() - memo_inset, client_unfolded - memo_top - memo_bottom_margin);
        Memo1->set_text(details_text);
        set_height(unfolded_height);
    } else {
        BitBtn2->set_caption(more_info);
        Memo1->hide();
        Memo1->clear();
        set_height(folded_height);
    }
}

void Terror_form::set_message(const QString& title, const QString& message, const QString& option,
                              const QString& details) {
    Label1->set_caption(title);
    Label2->set_caption(message);
    CheckBox1->set_caption(option);
    CheckBox1->set_checked(false);
    CheckBox1->setVisible(!option.isEmpty());
    details_text = details;
}

void Terror_form::keyPressEvent(QKeyEvent* event) {
    if (is_plain_enter(*event)) {
        event->accept();
        BitBtn1->press();
        return;
    }
    Form::keyPressEvent(event);
}

bool Terror_form::execute() {
    run_modal(*this);
    return CheckBox1->checked();
}

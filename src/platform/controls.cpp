/*
 * Controls built on Qt widgets that turn Qt's signals and events into calls of handler members
 * such as OnClick and OnChange. A handler is looked up when the event comes and run through
 * dispatch if it is set, so it can be assigned or replaced after construction. Some controls also
 * run their handler when code changes their state, while TrackBar's setters suppress it. A
 * RadioGroup too short for its items grows and asks the Panel holding it to grow too. Image shows
 * a Canvas and passes mouse events on.
 */
#include "platform/controls.h"

#include "platform/bad_text.h"
#include "platform/dispatch.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>

#include <climits>

namespace {
void run(const Handler& handler) {
    if (handler)
        dispatch(handler);
}
} // namespace

Label::Label(QWidget* parent, int left, int top, const QString& caption) : QLabel(parent) {
    move(left, top);
    set_caption(caption);
}

void Label::set_caption(const QString& caption) {
    setText(caption);
    adjustSize();
}

void Label::set_font_color(int colour) {
    QPalette p = palette();
    // The palette wants Qt's channel order, so the colour is converted: 255, pure red here,
    // becomes 0xFFFF0000.
    p.setColor(QPalette::WindowText, QColor::fromRgb(to_qrgb(colour)));
    setPalette(p);
}

void Label::set_bold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    adjustSize();
}

EditBox::EditBox(QWidget* parent, int left, int top, int width, const QString& text, int height)
    : QLineEdit(text, parent) {
    setGeometry(left, top, width, height);
    connect(this, &QLineEdit::textChanged, this, [this] { run(OnChange); });
}

// Hides QLineEdit::text, which is not virtual: a read through a QLineEdit pointer does not reach
// note_edit_read. The const_cast lets this const getter hand over the widget itself.
QString EditBox::text() const {
    QString typed = QLineEdit::text();
    note_edit_read(const_cast<EditBox*>(this), typed);
    return typed;
}

PushButton::PushButton(QWidget* parent, int left, int top, int width, int height,
                       const QString& caption)
    : QPushButton(caption, parent) {
    setGeometry(left, top, width, height);
    // An auto-default button in a dialog would become the default button and take Enter meant for
    // other controls.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { run(OnClick); });
}

// Runs the handler directly, without the clicked signal or the pressed look that click() gives.
void PushButton::press() {
    if (isEnabled())
        run(OnClick);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift and the keypad modifier are left out of the mask, so Shift+Enter and the keypad's
    // Enter still press the button.
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Auto-repeat goes to the base class, so holding Enter down clicks once, not over and over.
    if (!enter || held || event->isAutoRepeat()) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    click();
}

BitmapButton::BitmapButton(QWidget* parent, int left, int top, int width, int height,
                           ButtonGlyph glyph, const QString& caption)
    : PushButton(parent, left, top, width, height, caption) {
    // The Ok picture is the starting value, so the Ok case sets only its caption; with None no
    // icon is set at all.
    QStyle::StandardPixmap pixmap = QStyle::SP_DialogOkButton;
    QString standard_caption;
    switch (glyph) {
    case ButtonGlyph::Ok:
        standard_caption = QStringLiteral("OK");
        break;
    case ButtonGlyph::Cancel:
        pixmap = QStyle::SP_DialogCancelButton;
        standard_caption = QStringLiteral("Cancel");
        break;
    case ButtonGlyph::Help:
        pixmap = QStyle::SP_DialogHelpButton;
        standard_caption = QStringLiteral("Help");
        break;
    case ButtonGlyph::None:
        break;
    }
    if (glyph != ButtonGlyph::None)
        setIcon(style()->standardIcon(pixmap));
    // A caption from the caller replaces the standard one but keeps the glyph's icon.
    setText(caption.isEmpty() ? standard_caption : caption);
}

SpeedButton::SpeedButton(QWidget* parent, int left, int top, int width, int height)
    : QToolButton(parent) {
    setGeometry(left, top, width, height);
    setCheckable(true);
    // Qt emits clicked after flipping the checked state, so the handler sees the new state.
    // Checking the button from code does not emit it.
    connect(this, &QToolButton::clicked, this, [this] { run(OnClick); });
}

CheckBox::CheckBox(QWidget* parent, int left, int top, const QString& caption, int width,
                   int height)
    : QCheckBox(caption, parent) {
    setGeometry(left, top, width, height);
    // Connected to toggled, not clicked: a setChecked from code that changes the state runs
    // OnClick too.
    connect(this, &QCheckBox::toggled, this, [this] { run(OnClick); });
}

RadioGroup::RadioGroup(QWidget* parent, int left, int top, int width, int height,
                       const QString& caption, const QStringList& items, int item_index,
                       int columns)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
    setGeometry(left, top, width, height);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_.push_back(button);
        // Any way of checking an item counts: a click, the arrow keys, or an accessibility
        // tool's toggle, which checks the button without a click.
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            // Moving from one item to another toggles two buttons; only the one that became
            // checked is reported.
            if (checked)
                item_checked(i);
        });
    }
    // The buttons must exist before the height is worked out, and the height must be final before
    // they are placed. Placing them explicitly does not depend on a resize event, which Qt puts
    // off for a widget not yet shown.
    grow_to_hold_items();
    place_buttons();
    set_item_index(item_index);
}

QString RadioGroup::item(int index) const {
    if (index < 0 || index >= count())
        return {};
    return buttons_[index]->text();
}

// Selects an item, or none for -1 or an index out of range. Going from item 0 to item 2 unchecks
// button 0, whose toggle is ignored, then checks button 2, which reaches item_checked(2) and runs
// OnClick once. Selecting the item already chosen runs nothing.
void RadioGroup::set_item_index(int index) {
    if (index < -1 || index >= count())
        index = -1;
    // The others are unchecked first, so the handler that checking the new item runs sees the
    // group in its new state.
    for (int i = 0; i < count(); ++i) {
        if (i == index)
            continue;
        QRadioButton* button = buttons_[i];
        // An exclusive button cannot be unchecked while exclusive.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    // Clearing the choice produces no checked toggle, so item_checked has to be called by hand.
    if (index >= 0)
        buttons_[index]->setChecked(true); // runs item_checked when it was not checked yet
    else if (item_index_ != -1)
        item_checked(-1);
}

// Changes of the chosen item meet here, whether from the user or from set_item_index. The
// comparison limits OnClick to real changes, and the index is stored before the handler runs so
// that the handler reads the new one.
void RadioGroup::item_checked(int index) {
    if (index == item_index_)
        return;
    item_index_ = index;
    run(OnClick);
}

void RadioGroup::set_item_hint(int index, const QString& hint) {
    if (index < 0 || index >= count())
        return;
    buttons_[static_cast<std::size_t>(index)]->setToolTip(hint);
    buttons_[static_cast<std::size_t>(index)]->setAccessibleDescription(hint);
}

QWidget* RadioGroup::item_button(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void RadioGroup::click_item(int index) {
    if (index >= 0 && index < count())
        buttons_[index]->click();
}

int RadioGroup::item_height() const {
    // An item shows its indicator and one line of text side by side.
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    return std::max(indicator, fontMetrics().height());
}

void RadioGroup::grow_to_hold_items() {
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows.
    const int rows = (count() + columns_ - 1) / columns_;
    const QMargins frame = contentsMargins();
    const int needed = frame.top() + rows * item_height() + frame.bottom();
    if (height() >= needed)
        return;
    // Taken before the resize, because the panel needs both the old and the new bottom edge to
    // work out how much to add.
    const int old_bottom = y() + height();
    resize(width(), needed);
    if (auto* panel = dynamic_cast<Panel*>(parentWidget()))
        panel->grow_to_hold(old_bottom, y() + height());
}

void RadioGroup::place_buttons() {
    const int n = count();
    // Without items rows would be 0, and the divisions below would divide by zero.
    if (n == 0)
        return;
    // The items share the room inside the frame: rows of equal height, one or two pixels more
    // for the upper rows where the room does not divide evenly, each item centred in its row.
    const QRect inside = contentsRect();
    const int rows = (n + columns_ - 1) / columns_;
    const int left = inside.left() + item_indent;
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get the width.
    const int column_width = std::max(1, (inside.right() + 1 - left) / columns_);
    const int tall = item_height();
    const int row_room = inside.height() / rows;
    const int spare = inside.height() % rows;
    for (int i = 0; i < n; ++i) {
        // Items run down each column first: with 5 items in 3 rows, items 0 to 2 fill the first
        // column and items 3 and 4 the second.
        const int column = i / rows;
        const int row = i % rows;
        // With 50 pixels for 3 rows, row_room is 16 and spare is 2: the rows begin at 0, 17 and 34
        // and are 17, 17 and 16 high, which adds up to 50.
        const int row_top = inside.top() + row * row_room + std::min(row, spare);
        const int row_height = row_room + (row < spare ? 1 : 0);
        const int h = std::min(tall, row_height);
        buttons_[i]->setGeometry(left + column * column_width, row_top + (row_height - h) / 2,
                                 column_width, h);
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    place_buttons();
}

SpinEdit::SpinEdit(QWidget* parent, int left, int top, int width, int value, int min_value,
                   int max_value, int increment, int height)
    : QSpinBox(parent), min_value_(min_value), max_value_(max_value) {
    setGeometry(left, top, width, height);
    // A minimum and maximum both 0 mean no limits, not a range holding only 0.
    if (min_value == 0 && max_value == 0)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(min_value, max_value);
    setSingleStep(increment);
    // Set after the range, which would otherwise clamp it to Qt's default 0 to 99, and before the
    // connection, so the starting value does not run OnChange.
    setValue(value);
    connect(this, &QSpinBox::valueChanged, this, [this] { run(OnChange); });
}

TrackBar::TrackBar(QWidget* parent, int left, int top, int width, int height, int position, int min,
                   int max)
    : QSlider(Qt::Vertical, parent) {
    setGeometry(left, top, width, height);
    // A vertical slider has its minimum at the bottom; our track bars count from the top.
    setInvertedAppearance(true);
    setInvertedControls(true);
    setTickPosition(QSlider::TicksRight);
    setTickInterval(1);
    setPageStep(1);
    setRange(min, max);
    setValue(position);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!silent_)
            run(OnChange);
    });
}

// setValue emits valueChanged before it returns, so raising the flag around the call is enough to
// keep OnChange for changes made otherwise, such as by the user.
void TrackBar::set_position(int position) {
    silent_ = true;
    setValue(position);
    silent_ = false;
}

// Silenced as well, since a minimum above the current position moves the position. A minimum above
// the maximum raises the maximum with it.
void TrackBar::set_min(int min) {
    silent_ = true;
    setMinimum(min);
    silent_ = false;
}

void TrackBar::set_max(int max) {
    // Qt would pull the minimum down to a smaller maximum; here such a maximum is ignored and the
    // range stays.
    if (max < minimum())
        return;
    silent_ = true;
    setMaximum(max);
    silent_ = false;
}

Panel::Panel(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QFrame(parent), caption_(caption) {
    setGeometry(left, top, width, height);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette p = palette();
    // The frame takes the button colour as its background; it is painted only because
    // autoFillBackground is on.
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
}

// Adds only the growth that passes both the panel's height and the child's old bottom. At height
// 100, a child's bottom going from 90 to 110 adds 10. At height 80, where the child already stuck
// out by 10, the same move adds 20 and the overhang stays 10.
void Panel::grow_to_hold(int old_bottom, int new_bottom) {
    const int limit = std::max(height(), old_bottom);
    if (new_bottom > limit)
        resize(width(), height() + new_bottom - limit);
}

void Panel::set_caption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    // The controls on the panel hide the caption behind them.
    QRegion behind(rect());
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            behind -= child->geometry();
    QPainter painter(this);
    painter.setClipRegion(behind);
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

Timer::Timer(QObject* parent, int interval_ms, bool enabled) : QObject(parent) {
    timer_.setInterval(interval_ms);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    set_enabled(enabled);
}

void Timer::set_enabled(bool enabled) {
    // Starting a running QTimer would begin its interval again, so enabling it twice leaves the
    // current wait alone.
    if (enabled && !timer_.isActive())
        timer_.start();
    else if (!enabled)
        timer_.stop();
}

void Timer::tick() {
    run(OnTimer);
}

Memo::Memo(QWidget* parent, int left, int top, int width, int height, const QString& text)
    : QPlainTextEdit(text, parent) {
    setGeometry(left, top, width, height);
}

Image::Image(QWidget* parent, int left, int top, int width, int height, int background)
    : QWidget(parent), canvas_(width, height, background) {
    setGeometry(left, top, width, height);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover the widget; the canvas starts
    // out at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image());
}

void Image::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The lambda captures the event and the point by reference, so it is valid only until this
    // function returns.
    if (OnMouseDown)
        dispatch([&] {
            OnMouseDown(mouse_button_of(e->button()), shift_state_of(e->modifiers(), e->buttons()),
                        p.x(), p.y());
        });
}

void Image::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A move has no button of its own, so only the held buttons and modifiers are passed on.
    if (OnMouseMove)
        dispatch([&] { OnMouseMove(shift_state_of(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void Image::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (OnMouseUp)
        dispatch([&] {
            // On release, buttons() no longer includes the button let go; button() names it.
            OnMouseUp(mouse_button_of(e->button()), shift_state_of(e->modifiers(), e->buttons()),
                      p.x(), p.y());
        });
}

DatePicker::DatePicker(QWidget* parent, int left, int top, int width, int height, QDate date)
    : QDateEdit(date, parent) {
    setGeometry(left, top, width, height);
    setCalendarPopup(true);
    // Affects only how the date is shown and typed, in the default locale's short form; date()
    // returns the same QDate whatever the format.
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

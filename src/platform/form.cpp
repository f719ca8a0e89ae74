/*
 * Implements the top-level window: a client area widget shows the form's canvas and passes mouse
 * events, through dispatch(), to the window's handlers. Sizes are kept in two forms, the client
 * size that Qt lays out and an outer size worked out from fixed margins, and changes to either go
 * through set_client_size(). A new client size reaches client_resized(), which resizes the canvas,
 * runs FormResize and makes sure the window is painted once more. Painting draws into the canvas
 * first and then copies it to the screen, so an uncovered window needs no handler to run.
 */
#include "platform/form.h"

#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/placement.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {
constexpr int border_width = 8;   // outer width minus client width
constexpr int border_height = 34; // outer height minus client height, caption bar included
constexpr int menu_height = 20;   // what a main menu takes from the client height

} // namespace

// The client area: shows the canvas and hands mouse events to the window's handlers.
class ClientArea : public QWidget {
  public:
    explicit ClientArea(Form* form) : QWidget(form), form_(form) {
        // Without tracking, Qt sends move events only while a button is held, and FormMouseMove
        // would miss plain movement.
        setMouseTracking(true);
        // Tells Qt not to erase the background first, since paintEvent() draws the canvas picture
        // over it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, form_->canvas().image());
    }
    void resizeEvent(QResizeEvent*) override { form_->client_resized(); }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        dispatch([&] {
            form_->FormMouseDown(mouse_button_of(e->button()),
                                 shift_state_of(e->modifiers(), e->buttons()), p.x(), p.y());
        });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        dispatch([&] {
            form_->FormMouseMove(shift_state_of(e->modifiers(), e->buttons()), p.x(), p.y());
        });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        dispatch([&] {
            form_->FormMouseUp(mouse_button_of(e->button()),
                               shift_state_of(e->modifiers(), e->buttons()), p.x(), p.y());
        });
    }
    void wheelEvent(QWheelEvent* e) override {
        const int delta = e->angleDelta().y();
        // A purely horizontal scroll has no vertical delta and does not reach the handler.
        if (delta == 0)
            return;
        bool handled = false;
        dispatch([&] {
            form_->FormMouseWheel(shift_state_of(e->modifiers(), e->buttons()), delta,
                                  e->globalPosition().toPoint(), handled);
        });
        e->accept();
    }

  private:
    Form* form_;
};

Form::Form(const QString& caption, int outer_width, int outer_height) {
    setWindowTitle(caption);
    // An outer size of 640 by 480 gives a client area of 632 by 446. The floor of 1 keeps the
    // canvas from getting an empty or negative size.
    const int w = std::max(1, outer_width - border_width);
    const int h = std::max(1, outer_height - border_height);
    // The canvas comes before the client area, because the client area's resize events lead to
    // client_resized(), which uses it.
    canvas_ = std::make_unique<Canvas>(w, h, color_, devicePixelRatioF());
    client_ = new ClientArea(this);
    setCentralWidget(client_);
    resize(w, h);
    // The main window's layout has not placed the client area yet, so it gets its size here and
    // client_width() is right before the first show.
    client_->resize(w, h);
}

Form::~Form() = default;

void Form::create() {
    // FormCreate is virtual: called from the constructor it would run the base version, not the
    // derived window's.
    dispatch([this] { FormCreate(); });
}

int Form::frame_width_extra() const {
    return borderless_ ? 0 : border_width;
}
int Form::frame_height_extra() const {
    return (borderless_ ? 0 : border_height) + (menu_ ? menu_height : 0);
}

int Form::client_width() const {
    return client_->width();
}
int Form::client_height() const {
    return client_->height();
}

void Form::set_client_size(int width, int height) {
    // Qt counts the menu bar as part of the window's size, so its real height is added here. The
    // outer size reported by outer_height() uses the fixed menu_height instead.
    const int menu = menu_ ? menu_->sizeHint().height() : 0;
    resize(std::max(1, width), std::max(1, height) + menu);
    // A hidden window gets its resize event only when shown; follow the new size at once.
    if (!isVisible()) {
        client_->resize(std::max(1, width), std::max(1, height));
        // When the delayed resize event arrives with this same size, client_resized() finds the
        // canvas already matching and stops there.
        client_resized();
    }
}

int Form::outer_width() const {
    return client_width() + frame_width_extra();
}
int Form::outer_height() const {
    return client_height() + frame_height_extra();
}

void Form::set_outer_width(int width) {
    set_client_size(width - frame_width_extra(), client_height());
}

void Form::set_outer_height(int height) {
    set_client_size(client_width(), height - frame_height_extra());
}

int Form::outer_left() const {
    return frameGeometry().left();
}
int Form::outer_top() const {
    return frameGeometry().top();
}

void Form::set_position(int left, int top) {
    move(left, top);
}

void Form::set_borderless() {
    // The client size is read before the flag changes and applied again afterwards. Changing a
    // window flag hides a window that is showing, so it has to be shown again.
    const int w = client_width();
    const int h = client_height();
    borderless_ = true;
    setWindowFlag(Qt::FramelessWindowHint, true);
    set_client_size(w, h);
}

void Form::set_color(int colour) {
    // The canvas takes the new colour at the next repaint_now(); the palette passes it to child
    // controls that inherit their window colour.
    color_ = colour;
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(to_qrgb(colour)));
    client_->setPalette(p);
}

void Form::keep_on_screen() {
    const QRect frame = frameGeometry();
    // The position is that of the real frame, but the size uses the designed margins, whatever
    // frame the desktop draws.
    const ScreenRect designed{frame.left(), frame.top(), outer_width(), outer_height()};
    // The screen the window opens on: the one under its centre, else under its top-left
    // corner, else its own.
    const QPoint centre(designed.left + designed.width / 2, designed.top + designed.height / 2);
    QScreen* on = QGuiApplication::screenAt(centre);
    if (on == nullptr)
        on = QGuiApplication::screenAt(frame.topLeft());
    if (on == nullptr)
        on = screen();
    if (on == nullptr)
        return;
    const QRect area = on->availableGeometry();
    const ScreenRect fitted =
        fit_window(designed, {area.left(), area.top(), area.width(), area.height()});
    if (fitted == designed)
        return;
    // What the outer size loses comes off the client size: a height cut from 900 to 800 lowers the
    // client height by 100.
    if (fitted.width != designed.width || fitted.height != designed.height)
        set_client_size(client_width() - (designed.width - fitted.width),
                        client_height() - (designed.height - fitted.height));
    move(fitted.left, fitted.top);
}

bool Form::follow_device_pixel_ratio() {
    const double ratio = devicePixelRatioF();
    if (ratio == canvas_->device_pixel_ratio())
        return false;
    // This clears the picture, so a caller that gets true must repaint a visible window; a hidden
    // one is painted when shown.
    canvas_->set_device_pixel_ratio(ratio, color_);
    return true;
}

void Form::show_form() {
    keep_on_screen();
    show();
    raise();
    activateWindow();
}

void Form::repaint_now() {
    // Counted so that client_resized() can tell whether FormResize has already painted the window.
    ++paint_count_;
    canvas_->clear(color_);
    dispatch([this] { FormPaint(); });
    // Runs even after an error in FormPaint, since dispatch() does not let it out; what was drawn
    // up to then is shown.
    flush();
}

void Form::flush() {
    // repaint() draws at once instead of waiting for the event loop, so a long handler can show
    // its progress.
    if (client_->isVisible())
        client_->repaint();
}

QAction* Form::add_menu_item(const QString& caption, std::function<void()> on_click) {
    if (!menu_) {
        const int w = client_width();
        const int h = client_height();
        menu_ = menuBar();
        // The menu takes its height from the client area, so the outer size stays as designed.
        set_client_size(w, h - menu_height);
    }
    QAction* action = menu_->addAction(caption);
    connect(action, &QAction::triggered, this,
            [handler = std::move(on_click)] { dispatch(handler); });
    return action;
}

QMenu* Form::add_menu(const QString& title, QMenu* menu) {
    // Read before the bar exists, because adding it can change the layout of the client area.
    const int w = client_width();
    const int h = client_height();
    if (!menu_)
        menu_ = menuBar();
    if (menu) {
        menu->setTitle(title);
        // The menu bar does not take ownership of a menu passed in, so its creator keeps it alive;
        // a menu made in the other branch belongs to the bar.
        menu_->addMenu(menu);
    } else {
        menu = menu_->addMenu(title);
    }
    // The bar is as high as its items make it: the window grows by that, the client keeps its
    // size.
    set_client_size(w, h);
    return menu;
}

void Form::align_top(Panel* panel) {
    // Only the pointer is kept: the panel must live for as long as the form can be resized.
    top_panels_.push_back(panel);
    panel->setGeometry(0, 0, client_width(), panel->height());
}

QPoint Form::screen_to_client(QPoint screen) const {
    return client_->mapFromGlobal(screen);
}

void Form::client_resized() {
    const int w = client_->width();
    const int h = client_->height();
    // Done before the size check, so panels are laid out even when the canvas already has the
    // right size.
    for (Panel* panel : top_panels_)
        panel->setGeometry(0, 0, w, panel->height());
    if (w == canvas_->width() && h == canvas_->height())
        return;
    canvas_->resize(w, h, color_);
    // FormResize may call repaint_now() itself, which raises the count. Only when the count is
    // unchanged is the window painted here, which avoids drawing the picture twice.
    const unsigned before = paint_count_;
    dispatch([this] { FormResize(); });
    if (paint_count_ == before)
        repaint_now();
}

void Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The result can be ignored because repaint_now() below redraws in any case. FormShow runs
    // before that, so the first picture includes whatever it sets up.
    follow_device_pixel_ratio();
    dispatch([this] { FormShow(); });
    repaint_now();
}

void Form::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
}

bool Form::event(QEvent* event) {
    // Moved to a screen of another scale: the canvas follows its device pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        || event->type() == QEvent::DevicePixelRatioChange
#endif
    ) {
        // If both events arrive for one move, the second finds the ratio already equal and does
        // not paint again.
        if (follow_device_pixel_ratio() && isVisible())
            repaint_now();
    } else if (event->type() == QEvent::WindowActivate)
        dispatch([this] { FormActivate(); });
    else if (event->type() == QEvent::WindowDeactivate)
        dispatch([this] { FormDeactivate(); });
    return QMainWindow::event(event);
}

int button_face_colour() {
    // Read from the application's palette at each call, so the result follows a change of theme.
    return from_qrgb(QApplication::palette().color(QPalette::Button).rgb());
}

int dark_shadow_colour() {
    return from_qrgb(QApplication::palette().color(QPalette::Shadow).rgb());
}

#pragma once

#include "platform/canvas.h"
#include "platform/mouse.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class Panel;

// A top-level window. It owns a canvas the size of its client area and routes Qt's events to
// replaceable handlers named as the windows name them. Derived windows override what they handle
// and may call the base handler.
//
// Every handler is entered through dispatch(): an error stops it and shows the error box.
// Painting: a window is painted when it is shown and when its size changes (the canvas is
// cleared to the window's colour, then FormPaint draws into it); a window that is uncovered
// shows its last picture. Closing a window hides it and keeps its data.
class Form : public QMainWindow {
    Q_OBJECT

  public:
    // The designed outer size. The window layouts give outer sizes and assume a client area 8
    // pixels narrower and 34 lower (a further 20 lower with a main menu), whatever frame the
    // desktop draws; so the client area is sized from those fixed margins.
    Form(const QString& caption, int outer_width, int outer_height);
    ~Form() override;

    // Runs FormCreate. Called by the code that creates the window, right after construction.
    void create();

    Canvas& canvas() { return *canvas_; }
    // The client area, parent of the window's controls.
    QWidget* client() const { return client_; }

    int client_width() const;
    int client_height() const;
    void set_client_size(int width, int height);
    int outer_width() const;
    int outer_height() const;
    void set_outer_width(int width);
    void set_outer_height(int height);
    int outer_left() const;
    int outer_top() const;
    // Places the outer frame's top-left corner on the screen.
    void set_position(int left, int top);
    // Without a border or caption bar: the outer size is the client size.
    void set_borderless();

    int color() const { return color_; }
    void set_color(int colour);

    // Shows the window (if hidden) and brings it to the front, first kept on its screen.
    void show_form();
    // Moves, then shrinks, the window so that it lies within the available area of the screen
    // it opens on.
    void keep_on_screen();

    // Clears the canvas to the window's colour, runs FormPaint and shows the result before
    // returning.
    void repaint_now();
    // Shows what has been drawn on the canvas so far.
    void flush();

    // A main menu item above the client area.
    QAction* add_menu_item(const QString& caption, std::function<void()> on_click);
    // A drop-down menu in the menu bar (`menu` when given, else a new one titled `title`). The
    // first one keeps the client area's size: the window grows by the menu bar's height.
    QMenu* add_menu(const QString& title, QMenu* menu = nullptr);

    // Panels aligned along the top follow the client width.
    void align_top(Panel* panel);

    // Client coordinates of a screen point.
    QPoint screen_to_client(QPoint screen) const;

    // Replaceable event handlers; the base versions do nothing.
    virtual void FormCreate() {}
    virtual void FormPaint() {}
    virtual void FormResize() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormMouseDown(MouseButton, ShiftState, int /*X*/, int /*Y*/) {}
    virtual void FormMouseMove(ShiftState, int /*X*/, int /*Y*/) {}
    virtual void FormMouseUp(MouseButton, ShiftState, int /*X*/, int /*Y*/) {}
    virtual void FormMouseWheel(ShiftState, int /*wheel_delta*/, QPoint /*screen_pos*/,
                                bool& /*handled*/) {}

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class ClientArea;
    void client_resized();
    // Gives the canvas the window's device pixel ratio; true when it changed (the picture is
    // then cleared).
    bool follow_device_pixel_ratio();
    int frame_width_extra() const;
    int frame_height_extra() const;

    QWidget* client_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    QMenuBar* menu_ = nullptr;
    std::vector<Panel*> top_panels_;
    int color_ = 0;
    bool borderless_ = false;
    unsigned paint_count_ = 0;
};

// Creates a window of class T and runs its creation handler, as the program's start-up does.
template <class T, class... Args> T* create_form(Args&&... args) {
    T* form = new T(std::forward<Args>(args)...);
    form->create();
    return form;
}

// The platform's system colours as colour ints.
int button_face_colour();
int dark_shadow_colour();

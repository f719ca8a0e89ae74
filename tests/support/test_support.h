#pragma once

#include <QPoint>
#include <Qt>

#include <string>
#include <vector>

class Form;
class QWidget;

// The messages the error box would have shown since the last clear.
std::vector<std::string>& recorded_errors();
void clear_recorded_errors();

// User input sent through Qt's event system to a window's client area. send_wheel delivers the
// event and lets the window act on it, as the event loop would.
void send_wheel(Form& form, QPoint client_pos, int delta);
// Queues a wheel event, as the window system does while a handler runs; processing the
// application's events delivers it.
void post_wheel(Form& form, QPoint client_pos, int delta);
// A key pressed over the widget that has the focus (or the given one).
void send_key(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void send_mouse_press(Form& form, QPoint client_pos, Qt::MouseButton button = Qt::LeftButton);
void send_mouse_move(Form& form, QPoint client_pos, Qt::MouseButtons buttons = Qt::NoButton);
void send_mouse_release(Form& form, QPoint client_pos, Qt::MouseButton button = Qt::LeftButton);
void send_drag(Form& form, QPoint from, QPoint to);

// Counts the canvas pixels of one colour (an int red + 256 green + 65536 blue).
int count_pixels(Form& form, int colour);

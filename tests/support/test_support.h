#pragma once

#include <QPoint>

#include <string>
#include <vector>

class Form;
class QWidget;

// The messages the error box would have shown since the last clear.
std::vector<std::string>& recorded_errors();
void clear_recorded_errors();

// User input sent through Qt's event system to a window's client area.
void send_wheel(Form& form, QPoint client_pos, int delta);
void send_mouse_press(Form& form, QPoint client_pos, Qt::MouseButton button = Qt::LeftButton);
void send_mouse_move(Form& form, QPoint client_pos, Qt::MouseButtons buttons = Qt::NoButton);
void send_mouse_release(Form& form, QPoint client_pos, Qt::MouseButton button = Qt::LeftButton);
void send_drag(Form& form, QPoint from, QPoint to);

// Counts the canvas pixels of one colour (an int red + 256 green + 65536 blue).
int count_pixels(Form& form, int colour);

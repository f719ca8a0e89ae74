#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/mouse.h"

class QRadioButton;

// Thin wrappers over Qt's widgets with the few properties the windows use. Each is placed at its
// designed pixel position and size within its parent. Event handlers are plain functions; they
// run through dispatch(), so an error in one shows the error box and the program goes on.
using Handler = std::function<void()>;

class Label : public QLabel {
  public:
    Label(QWidget* parent, int left, int top, const QString& caption = {});
    QString caption() const { return text(); }
    // The label grows with its caption, as an auto-sized label does.
    void set_caption(const QString& caption);
    void set_font_color(int colour);
    void set_bold(bool bold);
};

class EditBox : public QLineEdit {
  public:
    EditBox(QWidget* parent, int left, int top, int width, const QString& text = {},
            int height = 21);
    // The text as typed. Each read is noted, so that a conversion error in the handler that read
    // it can take the user back to this box.
    QString text() const;
    void set_text(const QString& text) { setText(text); }
    void set_hint(const QString& hint) { setToolTip(hint); }
    Handler OnChange;
};

class PushButton : public QPushButton {
  public:
    PushButton(QWidget* parent, int left, int top, int width, int height, const QString& caption);
    QString caption() const { return text(); }
    void set_caption(const QString& caption) { setText(caption); }
    void set_hint(const QString& hint) { setToolTip(hint); }
    // Presses the button as a user would: runs OnClick when the button is enabled.
    void press();
    Handler OnClick;

  protected:
    // Enter or Return presses a focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
};

// A push button with one of the platform's standard glyphs and its standard caption (None: no
// glyph, the caption given).
enum class ButtonGlyph { Ok, Cancel, Help, None };
class BitmapButton : public PushButton {
  public:
    BitmapButton(QWidget* parent, int left, int top, int width, int height, ButtonGlyph glyph,
                 const QString& caption = {});
};

// A toggle button that stays down until pressed again.
class SpeedButton : public QToolButton {
  public:
    SpeedButton(QWidget* parent, int left, int top, int width, int height);
    bool down() const { return isChecked(); }
    void set_down(bool down) { setChecked(down); }
    void set_hint(const QString& hint) { setToolTip(hint); }
    Handler OnClick;
};

class CheckBox : public QCheckBox {
  public:
    CheckBox(QWidget* parent, int left, int top, const QString& caption, int width = 97,
             int height = 17);
    bool checked() const { return isChecked(); }
    // Every change of the state runs OnClick once, from code as from the user: the windows
    // react to the state, not to the click.
    void set_checked(bool checked) { setChecked(checked); }
    QString caption() const { return text(); }
    void set_caption(const QString& caption) { setText(caption); }
    Handler OnClick;
};

// A framed group of exclusive radio buttons laid out in columns, the items spread over the room
// inside the frame. A group too low for its items at its designed size grows by what they lack,
// and so does the panel it sits on where the group then reaches past the panel's bottom.
// item_index is -1 when none is selected. OnClick runs once whenever the selected item changes,
// whatever changed it: a click, the keyboard, an accessibility tool, or set_item_index from code.
class RadioGroup : public QGroupBox {
  public:
    RadioGroup(QWidget* parent, int left, int top, int width, int height, const QString& caption,
               const QStringList& items, int item_index = -1, int columns = 1);
    int item_index() const { return item_index_; }
    void set_item_index(int index);
    int count() const { return static_cast<int>(buttons_.size()); }
    QString item(int index) const;
    // Clicks item `index` as a user would.
    void click_item(int index);
    void set_hint(const QString& hint) { setToolTip(hint); }
    // The tooltip and accessible description of item `index`.
    void set_item_hint(int index, const QString& hint);
    QWidget* item_button(int index) const;
    Handler OnClick;

  private:
    // Item `index` has become the checked one (-1: none); runs OnClick when that is a change.
    void item_checked(int index);
    // The height one item needs: its indicator or a line of text, whichever is taller.
    int item_height() const;
    void grow_to_hold_items();
    void place_buttons();
    void resizeEvent(QResizeEvent* event) override;
    // The items' indent from the left of the room inside the frame.
    static constexpr int item_indent = 5;
    std::vector<QRadioButton*> buttons_;
    int item_index_ = -1;
    int columns_ = 1;
};

// A whole number with up and down arrows. min_value = max_value = 0 means unlimited.
class SpinEdit : public QSpinBox {
  public:
    SpinEdit(QWidget* parent, int left, int top, int width, int value, int min_value = 0,
             int max_value = 0, int increment = 1, int height = 22);
    int value() const { return QSpinBox::value(); }
    void set_value(int value) { setValue(value); }
    int min_value() const { return min_value_; }
    int max_value() const { return max_value_; }
    void set_hint(const QString& hint) { setToolTip(hint); }
    Handler OnChange;

  private:
    int min_value_;
    int max_value_;
};

// A vertical track bar with position 0 at the top. A maximum below the minimum is ignored.
// OnChange runs once per change of position that the user makes, by mouse, keyboard or an
// accessibility tool; setting the position or the range from code does not run it.
class TrackBar : public QSlider {
  public:
    TrackBar(QWidget* parent, int left, int top, int width, int height, int position, int min = 0,
             int max = 10);
    int position() const { return QSlider::value(); }
    void set_position(int position);
    int min() const { return minimum(); }
    int max() const { return maximum(); }
    void set_min(int min);
    void set_max(int max);
    void set_hint(const QString& hint) { setToolTip(hint); }
    Handler OnChange;

  private:
    bool silent_ = false;
};

// A raised panel; its caption is drawn in its middle, hidden behind its controls.
class Panel : public QFrame {
  public:
    Panel(QWidget* parent, int left, int top, int width, int height, const QString& caption = {});
    QString caption() const { return caption_; }
    void set_caption(const QString& caption);
    // A control on the panel whose bottom edge moved from old_bottom down to new_bottom: the
    // panel grows by what the control now reaches past both its old bottom and the panel's.
    void grow_to_hold(int old_bottom, int new_bottom);

  private:
    void paintEvent(QPaintEvent* event) override;
    QString caption_;
};

class Timer : public QObject {
  public:
    explicit Timer(QObject* parent, int interval_ms = 1000, bool enabled = false);
    bool enabled() const { return timer_.isActive(); }
    void set_enabled(bool enabled);
    int interval() const { return timer_.interval(); }
    void set_interval(int ms) { timer_.setInterval(ms); }
    // Runs OnTimer once, as a tick would.
    void tick();
    Handler OnTimer;

  private:
    QTimer timer_;
};

class Memo : public QPlainTextEdit {
  public:
    Memo(QWidget* parent, int left, int top, int width, int height, const QString& text = {});
    QString text() const { return toPlainText(); }
    void set_text(const QString& text) { setPlainText(text); }
};

// A picture the program draws on, with its own canvas and mouse events in picture pixels.
class Image : public QWidget {
  public:
    Image(QWidget* parent, int left, int top, int width, int height, int background = 0xFFFFFF);
    Canvas& canvas() { return canvas_; }
    // Shows what has been drawn on the picture's canvas.
    void flush() { repaint(); }
    std::function<void(MouseButton, ShiftState, int, int)> OnMouseDown;
    std::function<void(ShiftState, int, int)> OnMouseMove;
    std::function<void(MouseButton, ShiftState, int, int)> OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Canvas canvas_;
};

class DatePicker : public QDateEdit {
  public:
    DatePicker(QWidget* parent, int left, int top, int width, int height, QDate date);
};

/*
 * Runs a colour picker in which the picture itself is the working store. For spraying, the mouse
 * handlers only record the position and the held button; the timer tick does the painting, so
 * colour keeps building up while the pointer rests. A right click reads a pixel back into both the
 * spray colour and the chosen colour, so a shade just mixed can be sprayed again. The spin edits
 * alter the chosen colour alone. The result stays in chosen_colour, and execute reports whether it
 * was accepted.
 */
#include "dialogs/color2_form.h"

#include "dialogs/colour_mixer.h"
#include "dialogs/modal_ui.h"
#include "numeric/colour.h"
#include "platform/controls.h"

TColor2Form* Color2Form = nullptr;

namespace {
constexpr int white = 0xFFFFFF;
constexpr int grey = 128;
constexpr int spray_radius = 5; // the spray square is 2 * 5 + 1 = 11 pixels on a side
} // namespace

TColor2Form::TColor2Form() : Form(QStringLiteral("Color2Form"), 514, 275) {
    set_color(dark_shadow_colour());
    QWidget* c = client();
    Image1 = new Image(c, 8, 8, 489, 193, white);
    Image1->OnMouseDown = [this](MouseButton b, ShiftState s, int x, int y) {
        PaintBox1MouseDown(b, s, x, y);
    };
    Image1->OnMouseMove = [this](ShiftState s, int x, int y) { Image1MouseMove(s, x, y); };
    Image1->OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) {
        Image1MouseUp(b, s, x, y);
    };
    BitBtn1 = new BitmapButton(c, 422, 208, 75, 25, ButtonGlyph::Ok);
    BitBtn1->OnClick = [this] {
        accepted_ = true;
        close();
    };
    BitBtn2 = new BitmapButton(c, 8, 208, 75, 25, ButtonGlyph::Cancel);
    BitBtn2->OnClick = [this] {
        accepted_ = false;
        close();
    };
    Button1 = new PushButton(c, 344, 208, 75, 25, QStringLiteral("Wipe"));
    Button1->OnClick = [this] { Button1Click(); };
    Panel1 = new Panel(c, 88, 208, 177, 25);
    SpinEdit1 = new SpinEdit(Panel1, 0, 0, 56, 0, 0, 255, 15);
    SpinEdit2 = new SpinEdit(Panel1, 56, 0, 56, 0, 0, 255, 15);
    SpinEdit3 = new SpinEdit(Panel1, 112, 0, 56, 0, 0, 255, 15);
    SpinEdit1->OnChange = [this] { SpinEdit1Change(); };
    SpinEdit2->OnChange = [this] { SpinEdit2Change(); };
    SpinEdit3->OnChange = [this] { SpinEdit3Change(); };
    // Created stopped: ticks run only between activation and deactivation of the window.
    Timer1 = new Timer(this, 1, false);
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TColor2Form::FormCreate() {
    wipe();
}

void TColor2Form::FormDeactivate() {
    Timer1->set_enabled(false);
}

void TColor2Form::BitBtn3Click() {
    wipe();
    Timer1->set_enabled(true);
}

// The chosen colour and the spin edits keep their values; only the picture and the spray colour
// start afresh.
void TColor2Form::wipe() {
    Canvas& canvas = Image1->canvas();
    canvas.clear(white);
    brush_red = brush_green = brush_blue = grey;
    canvas.pen = Pen{};
    canvas.pen.color = 0;
    for (int i = 0; i < palette_squares; ++i) {
        // Square 20 lies in column 2, row 1, so its corner is (32, 16). The whole palette takes
        // 288 x 192 pixels of the 489 x 193 picture, leaving white to the right for mixing.
        const int left = (i % palette_columns) * palette_square_size;
        const int top = (i / palette_columns) * palette_square_size;
        canvas.brush.color = palette_square_colour(i);
        canvas.brush.style = BrushStyle::Solid;
        canvas.rectangle(left, top, left + palette_square_size, top + palette_square_size);
    }
    Image1->flush();
}

void TColor2Form::PaintBox1MouseDown(MouseButton button, ShiftState, int X, int Y) {
    if (button != MouseButton::Right) {
        // The position is stored here too, so a press without any movement sprays at the right
        // spot.
        spraying = true;
        spray_x = X;
        spray_y = Y;
        return;
    }
    chosen_colour = Image1->canvas().pixel(X, Y);
    // All three channels are taken before the spin edits are set, because the first change
    // overwrites chosen_colour with a mix of new and old channels.
    brush_red = red_of(chosen_colour);
    brush_green = green_of(chosen_colour);
    brush_blue = blue_of(chosen_colour);
    show_chosen_colour();
    // Each spin edit reports its change, which mixes the chosen colour from all three; after
    // the last one it is the picked colour again.
    SpinEdit1->set_value(brush_red);
    SpinEdit2->set_value(brush_green);
    SpinEdit3->set_value(brush_blue);
}

void TColor2Form::Image1MouseMove(ShiftState, int X, int Y) {
    spray_x = X;
    spray_y = Y;
}

void TColor2Form::Image1MouseUp(MouseButton, ShiftState, int, int) {
    spraying = false;
}

void TColor2Form::spin_edit_changed() {
    chosen_colour = rgb(SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value());
    show_chosen_colour();
}

void TColor2Form::show_chosen_colour() {
    set_color(chosen_colour);
    repaint_now();
}

void TColor2Form::Timer1Timer() {
    if (!spraying)
        return;
    Canvas& canvas = Image1->canvas();
    for (int px = spray_x - spray_radius; px <= spray_x + spray_radius; ++px)
        for (int py = spray_y - spray_radius; py <= spray_y + spray_radius; ++py) {
            // Pixels of the square outside the picture are left alone.
            if (px < 0 || py < 0 || px >= canvas.width() || py >= canvas.height())
                continue;
            // Each tick starts from the pixel's present colour, so repeated ticks bring it nearer
            // to the spray colour.
            canvas.set_pixel(
                px, py, spray_colour(canvas.pixel(px, py), brush_red, brush_green, brush_blue));
        }
    Image1->flush();
}

bool TColor2Form::execute() {
    // Cleared on each call, so an earlier "OK" cannot count for this one.
    accepted_ = false;
    run_modal(*this);
    return accepted_;
}

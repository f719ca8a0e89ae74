#pragma once

#include "platform/form.h"

class BitmapButton;
class PushButton;
class Image;
class Panel;
class SpinEdit;
class Timer;

// A colour chooser. A picture holds a palette of 216 squares on white; holding a mouse button
// (other than the right one) over it sprays the spray colour onto an 11 x 11 square on every
// tick of a 1-millisecond timer, mixing new shades. A right click picks a pixel's colour as the
// chosen colour and the spray colour; the spin edits set red, green and blue of the chosen
// colour. The window's background shows the chosen colour. Every activation wipes the picture.
class TColor2Form : public Form {
    Q_OBJECT

  public:
    TColor2Form();

    Image* Image1;
    BitmapButton* BitBtn1; // "OK"
    BitmapButton* BitBtn2; // "Cancel"
    PushButton* Button1;   // "Wipe"
    Panel* Panel1;
    SpinEdit* SpinEdit1; // red
    SpinEdit* SpinEdit2; // green
    SpinEdit* SpinEdit3; // blue
    Timer* Timer1;

    // The spray colour, 0..255 per channel; 128 each after a wipe.
    int brush_red = 128;
    int brush_green = 128;
    int brush_blue = 128;
    // The colour chosen by a pick or by the spin edits.
    int chosen_colour = 0;
    // The last mouse position over the picture, in picture pixels.
    int spray_x = 0;
    int spray_y = 0;
    // A button other than the right one is held over the picture.
    bool spraying = false;

    void FormCreate() override;
    void FormActivate() override { BitBtn3Click(); }
    void FormDeactivate() override;

    // Clears the picture to white, resets the spray colour to grey and draws the palette.
    void wipe();
    // Activation: wipe, then start spraying ticks.
    void BitBtn3Click();
    void PaintBox1MouseDown(MouseButton button, ShiftState shift, int X, int Y);
    void Image1MouseMove(ShiftState shift, int X, int Y);
    void Image1MouseUp(MouseButton button, ShiftState shift, int X, int Y);
    void SpinEdit1Change() { spin_edit_changed(); }
    void SpinEdit2Change() { spin_edit_changed(); }
    void SpinEdit3Change() { spin_edit_changed(); }
    void Button1Click() { wipe(); }
    void Timer1Timer();

    // Shows the window and waits until "OK" or "Cancel" closes it; true for "OK".
    bool execute();

  private:
    void spin_edit_changed();
    void show_chosen_colour();
    bool accepted_ = false;
};

extern TColor2Form* Color2Form;

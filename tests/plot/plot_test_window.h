#pragma once

#include "plot/abstract_form.h"

// A plot window over -1..11 x -0.35..0.45 on an 892 x 570 client area, the shape of the
// short-rate window.
class PlotTestWindow : public TAbstractForm {
  public:
    PlotTestWindow() : TAbstractForm(QStringLiteral("PlotTest"), 900, 604) {}
    void FormCreate() override {
        frame_left = 0;
        frame_right = 892;
        frame_top = 60;
        frame_bottom = 570;
        view_left = -1;
        view_right = 11;
        view_top = 0.45;
        view_bottom = -0.35;
        zoom_x = true;
        zoom_y = true;
        tick_spacing = 40;
    }
    void FormPaint() override { ++paints; }
    int paints = 0;
};

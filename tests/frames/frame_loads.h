#pragma once

#include <functional>
#include <vector>

class Form;

// The largest pictures of everyday use, each set up from fixed random numbers so that it is the
// same picture on every run: the frames that repaint speed is measured on and whose pixels are
// kept as reference images.
struct FrameLoad {
    const char* name;
    // Sets the load up in windows made by create_all_windows() and returns the windows whose
    // repaint draws it.
    std::function<std::vector<Form*>()> set_up;
    int windows = 1; // how many windows set_up returns
};

std::vector<FrameLoad> frame_loads();

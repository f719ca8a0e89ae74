/*
 * Computes palette and spray colours channel by channel, without keeping state.
 */
#include "dialogs/colour_mixer.h"

#include "numeric/colour.h"
#include "numeric/extended.h"
#include "numeric/rounding.h"

namespace {
constexpr int level_step = 51; // 255 / 5: six levels per channel
constexpr extended spray_weight = 0.03L;
} // namespace

int palette_square_colour(int i) {
    // Square 47 gives levels 1, 1, 5: red 51, green 51, blue 255.
    return rgb((i / 36) * level_step, ((i / 6) % 6) * level_step, (i % 6) * level_step);
}

int spray_channel(int channel, int brush) {
    // Rounding stops a channel within 16 of the brush: from 255 towards 128 it settles at 144.
    return static_cast<int>(round_even(brush * spray_weight + channel * (1 - spray_weight)));
}

int spray_colour(int colour, int brush_red, int brush_green, int brush_blue) {
    return rgb(spray_channel(red_of(colour), brush_red),
               spray_channel(green_of(colour), brush_green),
               spray_channel(blue_of(colour), brush_blue));
}

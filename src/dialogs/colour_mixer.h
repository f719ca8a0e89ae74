#pragma once

// The colour arithmetic of the colour mixer, apart from its window.

// The palette drawn on a wiped picture: 216 squares of 16 pixels in 12 rows of 18.
inline constexpr int palette_squares = 216;
inline constexpr int palette_columns = 18;
inline constexpr int palette_square_size = 16;

// Square i (0..215) mixes six levels 0, 51, ..., 255 per channel: red from i div 36, green from
// (i div 6) mod 6, blue from i mod 6, so every colour of the 6 x 6 x 6 cube appears once.
int palette_square_colour(int i);

// One spray step moves a channel 3 % of the way towards the brush:
// round(brush * 0.03 + channel * 0.97), halves to even.
int spray_channel(int channel, int brush);

// spray_channel applied to each channel of a colour int.
int spray_colour(int colour, int brush_red, int brush_green, int brush_blue);

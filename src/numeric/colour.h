#pragma once

// Colours are ints red + 256 green + 65536 blue, each channel 0..255.

int rgb(int red, int green, int blue);
int red_of(int colour);
int green_of(int colour);
int blue_of(int colour);

// A distinct colour for an index: the corners of the colour cube for 0..8, a scrambled
// multiple of the index beyond.
int palette_colour(int index);

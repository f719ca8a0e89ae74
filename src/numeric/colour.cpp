/*
 * Packs three channels into one int as base-256 digits, red lowest, and computes palette entries
 * from the index alone.
 */
#include "numeric/colour.h"

int rgb(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}
int red_of(int colour) {
    return colour % 256;
}
int green_of(int colour) {
    return (colour / 256) % 256;
}
int blue_of(int colour) {
    return colour / 65536;
}

int palette_colour(int index) {
    if (index > 8)
        return rgb((213 * index) % 256, (177 * index) % 256, (98 * index) % 256);
    // Indices 4 and 5 trade places so that 2, 3, 4 give blue, green, red.
    if (index == 4)
        index = 5;
    else if (index == 5)
        index = 4;
    // Index 3 gives b = 2, so green is 255 and the rest 0; index 8 gives b = 7 and white.
    const int b = index - 1;
    const int red = 255 * (b / 4);
    const int green = 255 * ((b - 4 * (b / 4)) / 2);
    const int blue = 255 * (1 - index % 2);
    return rgb(red, green, blue);
}

#pragma once

class Tfreq;
class TAbstractForm;

// The shown values of a table (Tfreq::smoothed, filled from the counts first if nothing has
// been smoothed) drawn on a plot window in world coordinates: prices along x, counts up y.

// A vertical line from 0 to the value at the left edge of every bin 0..N: with one bin per
// pixel column the lines fill the area under the distribution.
void draw_histogram(Tfreq& table, TAbstractForm& form);
// An orange line two pixels wide from (lo, 0) through the values at the left edges of bins
// 1..N.
void draw_curve(Tfreq& table, TAbstractForm& form);

#pragma once

#include <QString>

class TAbstractForm;
struct HestonSweepRecord;

// The notes the Heston window writes over its plot, above the histogram.

// "The sweep was cancelled after k of n runs." for a sweep that was, else empty.
QString heston_cancel_note(const HestonSweepRecord& sweep);

// A line of orange text on black at the plot's top left, row `top`, kept clear of the theory
// line; returns its height.
int draw_heston_note(TAbstractForm& form, int top, const QString& text);

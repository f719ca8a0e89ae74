/*
 * Draws a table's smoothed values through the form's pen, where each line starts at the point last
 * reached.
 */
#include "models/heston/ui/freq_plot_ui.h"

#include "models/heston/model/freq_table.h"
#include "numeric/colour.h"
#include "plot/abstract_form.h"

namespace {
double left_edge(const Tfreq& t, int i) {
    return static_cast<double>(t.lo + i * static_cast<extended>(t.bin_width));
}
} // namespace

void draw_histogram(Tfreq& table, TAbstractForm& form) {
    if (!table.is_smoothed)
        table.smooth(1);
    const int colour = rgb(150, 150, 250);
    const int n = table.last_bin();
    for (int i = 0; i <= n; ++i) {
        const double x = left_edge(table, i);
        // Without this move each line would start from the previous bin's top.
        form.moveto(x, 0);
        form.lineto(colour, 1, x, table.smoothed[i]);
    }
}

void draw_curve(Tfreq& table, TAbstractForm& form) {
    if (!table.is_smoothed)
        table.smooth(1);
    const int colour = rgb(240, 160, 100);
    const int n = table.last_bin();
    form.moveto(table.lo, 0);
    // Starts at 1 because bin 0's left edge is lo, where the curve already stands at 0.
    for (int i = 1; i <= n; ++i)
        form.lineto(colour, 2, left_edge(table, i), table.smoothed[i]);
}

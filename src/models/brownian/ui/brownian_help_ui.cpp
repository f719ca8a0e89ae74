/*
 * Builds the tooltip and help texts of the Brownian path window, one entry per input or button.
 * The form passes the table to set_control_help in FormCreate, after its constructor has made the
 * controls the entries point to. The texts restate rules that the walk and the rescaling carry out
 * elsewhere, so a change there has to be repeated here by hand.
 */
#include "models/brownian/ui/brownian_help_ui.h"

#include "models/brownian/ui/brownian_form.h"
#include "platform/controls.h"

std::vector<ControlHelp> brownian_help_table(TBrownianForm& form) {
    std::vector<ControlHelp> t;
    // The choices stand in the order of the radio items, where index 0 is the random walk. With
    // drift 0.1 and dx 1 its steps are 1.1 or −0.9.
    t.push_back({form.RadioGroup1,
                 QStringLiteral("Walk"),
                 QStringLiteral("the kind of step m = drift + dx e; a new choice draws a new "
                                "path"),
                 {QStringLiteral("random walk: e = +1 or −1 with equal chance, so every step is "
                                 "drift + dx or drift − dx"),
                  QStringLiteral("Gaussian walk: e is a standard normal number (Marsaglia's polar "
                                 "method), so every step is normal with mean drift and standard "
                                 "deviation dx")},
                 {},
                 true});
    // With So = 10 and m = 1.1 twice, the geometric path goes 10, 11.1, 12.321 and the arithmetic
    // one 10, 11.1, 12.2.
    t.push_back({form.CheckBox1,
                 QStringLiteral("Geometric"),
                 QStringLiteral("on: each step is a relative change of the starting level, "
                                "yₖ = yₖ₋₁ (1 + m / So); off: each step is added, "
                                "yₖ = yₖ₋₁ + m"),
                 {},
                 {},
                 true});
    // At the first view, whose right edge is 50, dt = 1 gives about 50 steps, and the limit is met
    // near dt = 0.000005.
    t.push_back({form.Edit1,
                 QStringLiteral("dt"),
                 QStringLiteral("time step dt, in the time units of the x axis, > 0: "
                                "tₖ = tₖ₋₁ + dt; the path takes about (right edge of the view) "
                                "/ dt steps, at most 10 000 000"),
                 {},
                 {},
                 true});
    t.push_back({form.Edit2,
                 QStringLiteral("dx"),
                 QStringLiteral("step size dx, in level units: m = drift + dx e, so |dx| is the "
                                "standard deviation of one step in either walk"),
                 {},
                 {},
                 true});
    // Being per step, 0.1 means 0.1 per unit time at dt = 1 but 0.2 at dt = 0.5, which is why
    // "halve" halves it too.
    t.push_back({form.Edit3,
                 QStringLiteral("drift"),
                 QStringLiteral("drift per step (not per unit time), in level units, any number: "
                                "the mean of one step, m = drift + dx e"),
                 {},
                 {},
                 true});
    t.push_back({form.Edit4,
                 QStringLiteral("So"),
                 QStringLiteral("starting level So at t = 0, in level units; with Geometric "
                                "each step is divided by it, so it must not be 0 there"),
                 {},
                 {},
                 true});
    t.push_back({form.Button1,
                 QStringLiteral("Refresh"),
                 QStringLiteral("draws a new path with the values in the boxes"),
                 {},
                 {},
                 false});
    // From dt 1, dx 1, drift 0.1 it gives 0.5, 0.7071..., 0.05: drift / dt stays 0.1 and dx² / dt
    // stays 1.
    t.push_back({form.Button2,
                 QStringLiteral("halve"),
                 QStringLiteral("Brownian scaling by ½: dt / 2, dx / √2, drift / 2, which keep "
                                "the drift per unit time drift / dt and the variance per unit "
                                "time dx² / dt; twice as many steps"),
                 {},
                 {},
                 false});
    t.push_back({form.Button3,
                 QStringLiteral("double"),
                 QStringLiteral("Brownian scaling by 2: dt × 2, dx × √2, drift × 2, which keep "
                                "drift / dt and dx² / dt; half as many steps"),
                 {},
                 {},
                 false});
    return t;
}

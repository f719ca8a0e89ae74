// The bad-input tour: every edit box of every window, with texts that are not numbers (and, where
// they matter, an empty text, an exponent beyond the double range, "nan", "-0" and huge values),
// read by each handler that reads it. Each must give its exact message, keep what the window
// stores, put no NaN or infinity into a label, and leave the window working.

#include "all_windows.h"

#include "dialogs/entry_form.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "numeric/colour.h"
#include "platform/controls.h"
#include "shell/start_form.h"
#include "test_support.h"

#include <functional>
#include <sstream>
#include <string_view>

namespace {

using BadInputTour = AllWindows;

// The bar after each widget keeps the boundaries in the snapshot: "1" and "23" give "1|23|", while
// "12" and "3" give "12|3|". A widget that is neither an edit box nor a label adds only its bar,
// so the positions of the others hold.
std::string texts(std::initializer_list<const QWidget*> widgets) {
    std::string s;
    for (const QWidget* w : widgets) {
        if (const auto* e = dynamic_cast<const QLineEdit*>(w))
            s += e->text().toStdString();
        else if (const auto* l = dynamic_cast<const QLabel*>(w))
            s += l->text().toStdString();
        s += '|';
    }
    return s;
}

// The three actions differ in how far they get with a bad text. The rows expect Button2 and
// Button3 to stop with the picture untouched, while Button1 may repaint the background but must
// leave no pixel in the model's colour.
TEST_F(BadInputTour, BrownianWindow) {
    StartForm->Button5->press();
    TBrownianForm& f = *BrownianForm;
    auto refresh = [&] { f.Button1->press(); };
    auto halve = [&] { f.Button2->press(); };
    auto twice = [&] { f.Button3->press(); };
    // The snapshot holds the input boxes themselves, so it catches a handler that writes a new
    // value into one box before it has managed to read the others. The box under test already
    // holds its bad text when the snapshot is taken and must still hold it afterwards.
    const TourWindow window{&f,
                            [&] {
                                return texts({f.Edit1, f.Edit2, f.Edit3, f.Edit4});
                            },
                            rgb(255, 255, 150)};
    // The dt rows separate three stages of refusal. "1e999" exceeds the largest double, about
    // 1.8e308, and fails as a number; "0", "-0" and "-1" are numbers but not positive; "1e-300" is
    // positive and is refused only because the view cannot show it. A new limit on dt has to keep
    // these messages apart.
    run_tour(
        window,
        {
            {"dt", f.Edit1, "abc", refresh, not_a_float("abc"), Picture::NoInk},
            {"dt", f.Edit1, "", halve, not_a_float(""), Picture::Unchanged},
            {"dt", f.Edit1, "1e999", twice, not_a_float("1e999"), Picture::Unchanged},
            {"dt", f.Edit1, "nan", refresh, not_a_float("nan"), Picture::NoInk},
            {"dt", f.Edit1, "0", refresh, "dt must be greater than 0", Picture::NoInk},
            {"dt", f.Edit1, "-0", refresh, "dt must be greater than 0", Picture::NoInk},
            {"dt", f.Edit1, "-1", refresh, "dt must be greater than 0", Picture::NoInk},
            {"dt", f.Edit1, "1e-300", refresh, "dt is too small for this view", Picture::NoInk},
            {"dx", f.Edit2, "abc", halve, not_a_float("abc"), Picture::Unchanged},
            {"dx", f.Edit2, "nan", refresh, not_a_float("nan"), Picture::NoInk},
            {"dx", f.Edit2, "1e999", twice, not_a_float("1e999"), Picture::Unchanged},
            {"drift", f.Edit3, "abc", twice, not_a_float("abc"), Picture::Unchanged},
            {"drift", f.Edit3, "", refresh, not_a_float(""), Picture::NoInk},
            {"drift", f.Edit3, "-1e999", halve, not_a_float("-1e999"), Picture::Unchanged},
            {"So", f.Edit4, "abc", refresh, not_a_float("abc"), Picture::NoInk},
            {"So", f.Edit4, "nan", refresh, not_a_float("nan"), Picture::NoInk},
            {"So", f.Edit4, "1e999", refresh, not_a_float("1e999"), Picture::NoInk},
            // Accepted: a level far off the view is clamped, a signed zero is zero.
            {"So", f.Edit4, "1e300", refresh, ""},
            {"So", f.Edit4, "-0", refresh, ""},
        });
}

TEST_F(BadInputTour, BinomialWindow) {
    StartForm->Button2->press();
    TBinomialForm& f = *BinomialForm;
    TDistributionForm& dist = *DistributionForm;
    // Option type and measure are fixed before the first refresh so that the labels in the
    // snapshot hold real results. The assertion after it shows that this starting state raises no
    // error, so a message in a later row comes from that row's text.
    f.RadioGroup2->click_item(0); // "Call"
    f.RadioGroup1->click_item(3); // "P measure": the statistics labels are shown
    f.Button1->press();
    ASSERT_EQ(recorded_errors(), std::vector<std::string>{});
    auto refresh = [&] { f.Button1->press(); };
    auto calc = [&] { f.Button2->press(); };
    const TourWindow window{
        &f,
        [&] {
            // Labels are compared as shown, but the three terminal tables are compared bit for
            // bit, so even a recalculation that differs only in the last digit counts as a change.
            // The size passed is a count of doubles, not of bytes.
            return texts({f.Edit2, f.Edit3, f.Label10, f.Label11, dist.Label1, dist.Label2}) +
                   fingerprint(dist.session.terminal().price, terminal_table_size) +
                   fingerprint(dist.session.terminal().p, terminal_table_size) +
                   fingerprint(dist.session.terminal().q, terminal_table_size);
        },
        rgb(120, 120, 120)};
    // Button2 rows demand an unchanged picture and Button1 rows only that no lattice is drawn. In
    // the overflow row the quoted product implies u = 1.13: S0 u = 1.695e308 still fits into a
    // double, and S0 u^2 = 1.5e308 * 1.2769 is the first power that does not.
    run_tour(window,
             {
                 {"T", f.Edit1, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"T", f.Edit1, "", calc, not_a_float(""), Picture::Unchanged},
                 {"T", f.Edit1, "1e999", refresh, not_a_float("1e999"), Picture::NoInk},
                 {"u", f.Edit2, "nan", refresh, not_a_float("nan"), Picture::NoInk},
                 {"u", f.Edit2, "1e999", refresh, not_a_float("1e999"), Picture::NoInk},
                 {"d", f.Edit3, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"d", f.Edit3, "", refresh, not_a_float(""), Picture::NoInk},
                 {"S0", f.Edit4, "", refresh, not_a_float(""), Picture::NoInk},
                 {"S0", f.Edit4, "1e999", refresh, not_a_float("1e999"), Picture::NoInk},
                 // S0 u^2 = 1.91535e308 is beyond the double range (1.7977e308): the
                 // evaluation stops at the first node.
                 {"S0", f.Edit4, "1.5e308", refresh, "Floating point overflow", Picture::NoInk},
                 {"r", f.Edit6, "nan", refresh, not_a_float("nan"), Picture::NoInk},
                 {"r", f.Edit6, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"K", f.Edit5, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"K", f.Edit5, "-1e999", refresh, not_a_float("-1e999"), Picture::NoInk},
                 {"L", f.Edit7, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"m", f.Edit8, "abc", calc, not_a_float("abc"), Picture::Unchanged},
                 {"m", f.Edit8, "nan", calc, not_a_float("nan"), Picture::Unchanged},
                 {"s", f.Edit9, "1e999", calc, not_a_float("1e999"), Picture::Unchanged},
                 {"s", f.Edit9, "", calc, not_a_float(""), Picture::Unchanged},
                 // A term of -0 is no term: an empty lattice, its statistics shown as "–".
                 {"T", f.Edit1, "-0", refresh, "", Picture::Any, Store::Changes},
             });
}

TEST_F(BadInputTour, InterestAndPriceWindows) {
    StartForm->Button1->press();
    TInterestRateForm& f = *InterestRateForm;
    f.Button3->press(); // "Price Form"
    // Five simulations are stored before the tour so that the snapshot has paths to compare. With
    // none stored, it would be just the count 0, and a handler that damaged a path could not be
    // noticed.
    f.Edit4->setText("5");
    f.Button2->press();
    ASSERT_EQ(f.sim_count(), 5);
    ASSERT_EQ(recorded_errors(), std::vector<std::string>{});
    auto sim = [&] { f.Button1->press(); };
    auto multiple = [&] { f.Button2->press(); };
    auto shift = [&] { f.Button5->press(); };
    auto fit = [&] { f.Button6->press(); };
    // A failed simulation stores nothing; the stored paths keep every value.
    const TourWindow window{&f, [&] {
                                std::ostringstream s;
                                s << f.sim_count() << ' ';
                                // Paths are numbered from 1 up to and including the count. The
                                // count is written first, so an added or dropped path shows as
                                // well as an altered one.
                                for (int k = 1; k <= f.sim_count(); ++k)
                                    s << fingerprint(f.store().rates(k).data(), column_count);
                                return s.str();
                            }};
    // Rows here make no claim about the picture, which is why the window is given no model colour.
    // The integer box is stricter than the others: "1e3" would pass as a double but not as an
    // integer, and "99999999999" is beyond the 32-bit limit of 2147483647. The same text "abc" in
    // the count box has two outcomes for the store, depending on whether the action reads the
    // count before or after saving a path, so the order inside those handlers is part of what is
    // tested.
    run_tour(window,
             {
                 // Accepted while lambda is 0: a deterministic path prices with no shift.
                 {"sigma", f.Edit3, "0", sim, "", Picture::Any, Store::Changes},
                 {"r0", f.Edit5, "abc", sim, not_a_float("abc")},
                 {"a", f.Edit1, "", sim, not_a_float("")},
                 {"b", f.Edit2, "nan", sim, not_a_float("nan")},
                 {"sigma", f.Edit3, "1e999", sim, not_a_float("1e999")},
                 {"sigma", f.Edit3, "abc", shift, not_a_float("abc")},
                 {"lambda", f.Edit8, "abc", sim, not_a_float("abc")},
                 {"lambda", f.Edit8, "nan", shift, not_a_float("nan")},
                 {"lambda", f.Edit8, "", fit, not_a_float("")},
                 {"nominal", f.Edit6, "abc", sim, not_a_float("abc")},
                 {"nominal", f.Edit6, "1e999", shift, not_a_float("1e999")},
                 {"price", f.Edit7, "abc", fit, not_a_float("abc")},
                 {"price", f.Edit7, "nan", fit, not_a_float("nan")},
                 {"count", f.Edit4, "abc", multiple, not_an_int("abc")},
                 {"count", f.Edit4, "", multiple, not_an_int("")},
                 {"count", f.Edit4, "1e3", multiple, not_an_int("1e3")},
                 {"count", f.Edit4, "99999999999", multiple, not_an_int("99999999999")},
                 // The count is read after the path is stored: the path stays.
                 {"count", f.Edit4, "abc", sim, not_an_int("abc"), Picture::Any, Store::Changes},
                 // Accepted: no simulations; a starting rate of -0.
                 {"count", f.Edit4, "-0", multiple, ""},
                 {"r0", f.Edit5, "-0", sim, "", Picture::Any, Store::Changes},
             });
}

TEST_F(BadInputTour, FiniteDifferenceWindow) {
    StartForm->Button3->press();
    TFDMform& f = *FDMform;
    // The same boxes are read on two routes, a direct repaint and the Refresh button, and the rows
    // mix both. A bad i shows the difference: the direct repaint may clear the picture, while the
    // button must leave it as it was.
    auto paint = [&] { f.repaint_now(); };
    auto refresh = [&] { f.Button1->press(); };
    // The rate label is the one stored result here. Except in the last row it must keep its text,
    // so a handler may not update it before it has read the boxes it needs.
    const TourWindow window{&f, [&] { return texts({f.Label8}); }, rgb(255, 255, 0)};
    run_tour(window,
             {
                 {"T", f.Edit1, "abc", paint, not_a_float("abc"), Picture::NoInk},
                 {"T", f.Edit1, "1e999", refresh, not_a_float("1e999"), Picture::NoInk},
                 {"dt", f.Edit8, "", paint, not_a_float(""), Picture::NoInk},
                 {"dt", f.Edit8, "nan", refresh, not_a_float("nan"), Picture::NoInk},
                 {"dt", f.Edit8, "-0", paint, "Floating point division by zero", Picture::NoInk},
                 {"S0", f.Edit4, "nan", paint, not_a_float("nan"), Picture::NoInk},
                 {"S0", f.Edit4, "abc", refresh, not_a_float("abc"), Picture::NoInk},
                 {"dS", f.Edit2, "abc", paint, not_a_float("abc"), Picture::NoInk},
                 {"dS", f.Edit2, "1e999", paint, not_a_float("1e999"), Picture::NoInk},
                 // "Refresh" reads i before it changes the label or the picture.
                 {"i", f.Edit6, "abc", refresh, not_a_float("abc"), Picture::Unchanged},
                 {"i", f.Edit6, "1e999", refresh, not_a_float("1e999"), Picture::Unchanged},
                 {"i", f.Edit6, "", paint, not_a_float(""), Picture::NoInk},
                 {"sigma", f.Edit3, "nan", paint, not_a_float("nan"), Picture::NoInk},
                 {"K", f.Edit5, "abc", paint, not_a_float("abc"), Picture::NoInk},
                 {"L", f.Edit7, "abc", paint, not_a_float("abc"), Picture::NoInk},
                 // A huge term saturates the step count; the grid refuses it before any node.
                 {"T", f.Edit1, "1e300", paint, "At most 100 time steps: T / dt gives 2147000000",
                  Picture::NoInk},
                 // i <= -1 has no logarithm: r reads 0.
                 {"i", f.Edit6, "-1", refresh, "", Picture::Any, Store::Changes},
             });
    // The last row left the label at r = 0 until its text was mended. This checks that the second
    // action really recalculated it: ln(1 + 0.05) = 0.04879.
    EXPECT_EQ(f.Label8->caption(), "r = 0.04879");
}

TEST_F(BadInputTour, PortfolioWindows) {
    StartForm->Button4->press();
    TMeanVarForm& f = *MeanVarForm;
    TCorrelationForm& corr = *CorrelationForm;
    // Three assets entered with the mouse, ten random portfolios over them.
    f.RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    // Assets are entered through the real mouse handler, with each (sd, mean) pair converted to a
    // point in the window. A point holds whole pixels, so an asset may land slightly off the
    // numbers written here; the tours therefore compare snapshots and not these values.
    for (auto [sd, mean] : {std::pair{15.0, 8.0}, {10.0, 5.0}, {25.0, 12.0}})
        send_mouse_press(f, QPoint(f.integerx(sd), f.integery(mean)));
    // Two batches of ten are made, the second with the check box on, so both settings are
    // represented in the stored list. The assertion on 20 portfolios shows that the second batch
    // was added to the first and did not replace it.
    f.SpinEdit1->set_value(10);
    f.Button2->press();
    f.CheckBox1->set_checked(true);
    f.Button2->press();
    ASSERT_EQ(f.portfolio_count(), 20);
    // The correlation window is painted once before the recorder is checked, so an error in its
    // drawing fails the setup here and is not blamed on the first row of a tour.
    corr.repaint_now();
    ASSERT_EQ(recorded_errors(), std::vector<std::string>{});

    auto repaint = [&] { f.repaint_now(); };
    auto random = [&] { f.Button1->press(); };
    auto multiple = [&] { f.Button2->press(); };
    auto evolve1 = [&] { f.Button4->press(); };
    auto tick = [&] { f.Timer1->tick(); };
    auto set_all = [&] { corr.Button2->press(); };
    // Both tours in this test pass no usable model colour, the first by an explicit -1 and the
    // second by the default. A row that asks for Picture::NoInk would need a real colour here
    // first.
    const TourWindow plane{&f,
                           [&] {
                               std::ostringstream s;
                               s << f.asset_count() << ' ' << f.portfolio_count() << ' ';
                               // Portfolios are numbered from 1. Mean and sd are written with the
                               // stream's default six significant digits, whereas the weights are
                               // compared bit for bit; the extra element in the count takes in
                               // index 0 along with the assets up to n_assets.
                               for (int i = 1; i <= f.portfolio_count(); ++i) {
                                   const Tportfolio& p = f.session.portfolios()[i];
                                   s << p.mean << ',' << p.sd << ','
                                     << fingerprint(p.weights, p.n_assets + 1) << ';';
                               }
                               return s.str();
                           },
                           -1};
    // The rate is read at different moments by different actions. Repaint, evolve and the timer
    // tick must leave every portfolio as it was, while Button1 and Button2 have already added
    // theirs when the bad rate stops them. Such additions, and those of the mended action, carry
    // over into later rows, which works because each row takes its own snapshot.
    run_tour(
        plane,
        {
            {"rate", f.Edit1, "abc", repaint, not_a_float("abc")},
            {"rate", f.Edit1, "1e999", evolve1, not_a_float("1e999")},
            {"rate", f.Edit1, "nan", tick, not_a_float("nan")},
            // The new portfolio stays in the list with its weights, not drawn.
            {"rate", f.Edit1, "", random, not_a_float(""), Picture::Any, Store::Changes},
            {"rate", f.Edit1, "abc", multiple, not_a_float("abc"), Picture::Any, Store::Changes},
            // Accepted: a signed zero, and a rate far off the plane.
            {"rate", f.Edit1, "-0", repaint, "", Picture::Any, Store::Changes},
            {"rate", f.Edit1, "1e300", repaint, "", Picture::Any, Store::Changes},
        });

    // The whole covariance array is fingerprinted from its first cell, including cells that the
    // three assets do not use. Dividing the sizes gives the number of doubles only while asset_cov
    // is a true array; as a pointer it would count one element and the check would miss almost
    // everything.
    const TourWindow table{&corr, [&] {
                               return fingerprint(&f.session.assets().asset_cov[0][0],
                                                  sizeof f.session.assets().asset_cov /
                                                      sizeof(double));
                           }};
    // This tour continues with the assets entered above. In the overflow row, sd values near 15
    // and 10 give 1e308 * 150 = 1.5e310, beyond the double range. Picture and store must both be
    // untouched, so the products have to be checked before any cell is written.
    run_tour(
        table,
        {
            {"corr", corr.Edit1, "abc", set_all, not_a_float("abc"), Picture::Unchanged},
            {"corr", corr.Edit1, "", set_all, not_a_float(""), Picture::Unchanged},
            {"corr", corr.Edit1, "nan", set_all, not_a_float("nan"), Picture::Unchanged},
            {"corr", corr.Edit1, "1e999", set_all, not_a_float("1e999"), Picture::Unchanged},
            // rho sqrt(var_i var_j) beyond the double range: stopped before the first cell.
            {"corr", corr.Edit1, "1e308", set_all, "Floating point overflow", Picture::Unchanged},
            {"corr", corr.Edit1, "-0", set_all, "", Picture::Any, Store::Changes},
        });
}

// What a Heston run stores: the track bars, the six result labels and every table's counts.
std::string heston_store(const THestonForm& f) {
    std::ostringstream s;
    // Ranges and positions of the track bars belong to the snapshot because a run with other grid
    // limits would have to reset them; a refused run may not leave bars that no longer fit the
    // tables.
    s << f.rhotrack->min() << ',' << f.rhotrack->max() << ',' << f.rhotrack->position() << ' '
      << f.gammatrack->min() << ',' << f.gammatrack->max() << ',' << f.gammatrack->position() << ' '
      << texts({f.Label16, f.Label17, f.Label18, f.Label19, f.Label20, f.Label21});
    // Grid points without a table are skipped, and the others carry their indices, so a table that
    // appears, vanishes or moves changes the text. The counts are hashed as raw bytes, which needs
    // counts to be an array. std::hash promises equal results only within one execution, so this
    // string must not be saved as an expected value.
    for (int i = 0; i < THestonForm::grid_size; ++i)
        for (int j = 0; j < THestonForm::grid_size; ++j)
            if (const Tfreq* t = f.session.table(i, j))
                s << i << ',' << j << ':' << t->total << ',' << t->below << ',' << t->above << ','
                  << std::hash<std::string_view>{}(std::string_view(
                         reinterpret_cast<const char*>(t->counts), sizeof t->counts))
                  << ';';
    return s.str();
}

TEST_F(BadInputTour, HestonWindow) {
    StartForm->Button6->press();
    THestonForm& f = *HestonForm;
    // A small sweep: 21 x 11 points of 91 steps, 20 runs.
    f.nedit->setText("20");
    // This first run gives the refresh rows something to show. It also sets the cost of the test,
    // since nearly every row repeats the full run after mending its text: 21 * 11 points * 20 runs
    // * 91 steps is about 420,000 steps each time. Raising n makes the whole tour slower in
    // proportion.
    f.Button1->press();
    ASSERT_EQ(recorded_errors(), std::vector<std::string>{});
    auto run = [&] { f.Button1->press(); };
    auto refresh = [&] { f.Button3->press(); };
    const TourWindow window{&f, [&] { return heston_store(f); }};
    // The name refers to the picture. That the stored results stay is already the default of each
    // row, and the one row that lets them change says so itself.
    const Picture kept = Picture::Unchanged;
    // A rejected parameter must stop the run before the old tables, labels or picture are touched,
    // which is why all boxes have to be read and the grid and step limits checked ahead of the
    // first simulation. The strike is the exception: it is read when the results are painted, so
    // an empty K is noticed only after the new tables are in place.
    run_tour(
        window,
        {
            {"rho from", f.rhofromedit, "abc", run, not_a_float("abc"), kept},
            {"rho to", f.rhotoedit, "", run, not_a_float(""), kept},
            {"rho step", f.rhostepedit, "nan", run, not_a_float("nan"), kept},
            {"gamma from", f.gammafromedit, "1e999", run, not_a_float("1e999"), kept},
            {"gamma to", f.gammatoedit, "abc", run, not_a_float("abc"), kept},
            {"gamma step", f.gammastepedit, "", run, not_a_float(""), kept},
            {"V0", f.V0edit, "abc", run, not_a_float("abc"), kept},
            {"S0", f.S0edit, "nan", run, not_a_float("nan"), kept},
            {"r", f.redit, "abc", run, not_a_float("abc"), kept},
            {"lambda", f.lambdaedit, "-1e999", run, not_a_float("-1e999"), kept},
            {"kappa", f.kappaedit, "1e999", run, not_a_float("1e999"), kept},
            {"theta", f.thetaedit, "", run, not_a_float(""), kept},
            {"h", f.hedit, "abc", run, not_a_float("abc"), kept},
            {"tau", f.tauedit, "nan", run, not_a_float("nan"), kept},
            {"n", f.nedit, "abc", run, not_an_int("abc"), kept},
            {"n", f.nedit, "1e5", run, not_an_int("1e5"), kept},
            {"n", f.nedit, "99999999999", run, not_an_int("99999999999"), kept},
            {"K", f.Kedit, "abc", refresh, not_a_float("abc")},
            {"K", f.Kedit, "1e999", refresh, not_a_float("1e999")},
            // The run itself is done; its repaint stops at the strike, labels unchanged.
            {"K", f.Kedit, "", run, not_a_float(""), Picture::Any, Store::Changes},
            // Huge values: a step so small or a time step so short is refused before
            // anything changes.
            {"rho step", f.rhostepedit, "1e-300", run, "At most 101 grid points per axis", kept},
            {"gamma to", f.gammatoedit, "1e300", run, "At most 101 grid points per axis", kept},
            {"h", f.hedit, "1e-300", run, "At most 10001 steps per run", kept},
            {"tau", f.tauedit, "1e300", run, "At most 10001 steps per run", kept},
        });
}

TEST_F(BadInputTour, EntryBox) {
    // The box refuses a text that is not a number silently: it stays open, the value kept.
    TEntryForm& f = *EntryForm;
    f.Edit1->setText("2.5");
    f.Button1->press();
    // The tour relies on this known value: it is what each refused text must leave behind, and
    // what the mended box gives again.
    ASSERT_EQ(f.entered_value, 2.5);
    auto ok = [&] { f.Button1->press(); };
    const TourWindow window{&f, [&] { return std::to_string(f.entered_value); }};
    // In the other tours an empty message means that the text was accepted; here it means refused
    // without a word. The proof of refusal is therefore the store check: the value must still read
    // "2.500000", where an accepted nan would read "nan". The focus check does not apply, because
    // it is tied to the two conversion messages.
    run_tour(window, {
                         {"entry", f.Edit1, "abc", ok, ""},
                         {"entry", f.Edit1, "", ok, ""},
                         {"entry", f.Edit1, "nan", ok, ""},
                         {"entry", f.Edit1, "1e999", ok, ""},
                     });
}

} // namespace

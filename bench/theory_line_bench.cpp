// What the theory line adds to a repaint (goal: under 1 ms in every window). Two measures per
// window: the whole repaint with the line shown and hidden (range 1 / 0), and the line's own work
// alone, as a paint does it: its text worked out from the window's parameters (the Black-Scholes
// values, the closed-form bond price with the mean of 2000 stored paths, the semi-analytic
// Heston integral, the efficient frontier and the portfolios' distances) and drawn.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/binomial_theory_ui.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/fdm/ui/fdm_theory_ui.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"
#include "models/heston/ui/heston_theory_ui.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/bond_theory_ui.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "plot/theory_line.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <random>

namespace {

void repaint(benchmark::State& state, TAbstractForm& form) {
    form.theory_line().set_shown(state.range(0) != 0);
    for (auto _ : state)
        form.repaint_now();
    form.theory_line().set_shown(true);
}

// The binomial window at n = 100 with "Auto adjust", a call, "Option price".
void binomial_set_up() {
    BinomialForm->RadioGroup2->set_item_index(0);
    BinomialForm->RadioGroup1->set_item_index(1);
    BinomialForm->CheckBox2->set_checked(true);
    BinomialForm->SpinEdit1->set_value(100);
}

void BM_BinomialRepaint(benchmark::State& state) {
    binomial_set_up();
    repaint(state, *BinomialForm);
}
BENCHMARK(BM_BinomialRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BinomialTheoryAlone(benchmark::State& state) {
    binomial_set_up();
    BinomialForm->repaint_now();
    LatticeParameters p;
    p.n = 100;
    p.option = OptionType::call;
    LatticeNode root;
    root.V = 16.12;
    for (auto _ : state)
        BinomialForm->theory_line().show(
            binomial_theory_text(p, QStringLiteral("0.2"), false, root));
}
BENCHMARK(BM_BinomialTheoryAlone)->Unit(benchmark::kMicrosecond);

void BM_FdmRepaint(benchmark::State& state) {
    repaint(state, *FDMform);
}
BENCHMARK(BM_FdmRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FdmTheoryAlone(benchmark::State& state) {
    FDMform->repaint_now();
    const FdmParameters p;
    const FdmNode root{0, 0, 0, 100, 4.52, true, 0.56, 0.04};
    for (auto _ : state)
        FDMform->theory_line().show(fdm_theory_text(p, 0, root));
}
BENCHMARK(BM_FdmTheoryAlone)->Unit(benchmark::kMicrosecond);

// The short-rate window with the most paths it stores, 2000 Vasicek paths.
void fill_paths() {
    if (InterestRateForm->sim_count() == 2000)
        return;
    InterestRateForm->Edit4->set_text(QStringLiteral("2000"));
    InterestRateForm->Button2->press();
}

void BM_InterestRepaint2000Paths(benchmark::State& state) {
    fill_paths();
    repaint(state, *InterestRateForm);
}
BENCHMARK(BM_InterestRepaint2000Paths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Range 1: the row sums kept from the last repaint, as the window keeps them; 0: every row read.
void BM_InterestTheoryAlone2000Paths(benchmark::State& state) {
    fill_paths();
    InterestRateForm->repaint_now();
    TInterestRateForm& f = *InterestRateForm;
    RateSums sums;
    for (auto _ : state) {
        BondTheoryInputs in;
        in.model = RateModel::Vasicek;
        in.r0 = f.Edit5->text();
        in.a = f.Edit1->text();
        in.b = f.Edit2->text();
        in.sigma = f.Edit3->text();
        in.nominal = f.Edit6->text();
        in.lambda = f.Edit8->text();
        in.dt = f.pixel_width();
        in.sums = state.range(0) != 0 ? &sums : nullptr;
        f.theory_line().show(bond_theory_text(in, f.store()));
    }
}
BENCHMARK(BM_InterestTheoryAlone2000Paths)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The Heston window after a sweep of the default grid with 2000 runs, at the middle point
// (rho = 0, gamma = 1).
void heston_sweep() {
    if (HestonForm->session.inputs().runs == 2000)
        return;
    HestonForm->nedit->set_text(QStringLiteral("2000"));
    HestonForm->Button1->press();
}

void BM_HestonRepaint(benchmark::State& state) {
    heston_sweep();
    repaint(state, *HestonForm);
}
BENCHMARK(BM_HestonRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HestonTheoryAlone(benchmark::State& state) {
    heston_sweep();
    HestonForm->repaint_now();
    THestonForm& f = *HestonForm;
    HestonTheoryInputs in;
    const HestonInputs& read = f.session.inputs();
    in.model = read.model;
    in.grid.rho_from = read.rho_from;
    in.grid.rho_step = read.rho_step;
    in.grid.gamma_from = read.gamma_from;
    in.grid.gamma_step = read.gamma_step;
    in.rho_index = f.rhotrack->position();
    in.gamma_index = f.gammatrack->position();
    in.strike = 106;
    const Tfreq& table = *f.session.table(in.rho_index, in.gamma_index);
    for (auto _ : state)
        f.theory_line().show(heston_theory_text(in, table));
}
BENCHMARK(BM_HestonTheoryAlone)->Unit(benchmark::kMicrosecond);

// The mean-variance window with 100 assets sharing one market factor and 1000 random portfolios.
void mean_var_set_up() {
    TMeanVarForm& f = *MeanVarForm;
    if (f.asset_count() == 100)
        return;
    std::mt19937 engine(18);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> beta(101, 0);
    for (int k = 1; k <= 100; ++k) {
        f.session.add_asset(5 + 40 * unit(engine), 2 + 18 * unit(engine));
        beta[k] = 0.9 * unit(engine);
    }
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100; ++j)
            if (i != j)
                f.session.assets().asset_cov[i][j] =
                    beta[i] * beta[j] * f.session.assets().sd(i) * f.session.assets().sd(j);
    f.SpinEdit1->set_value(1000);
    f.Button2->press();
}

void BM_MeanVarRepaint100Assets(benchmark::State& state) {
    mean_var_set_up();
    repaint(state, *MeanVarForm);
}
BENCHMARK(BM_MeanVarRepaint100Assets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A repaint right after an asset moved: the frontier is computed afresh.
void BM_MeanVarRepaintAfterAMove100Assets(benchmark::State& state) {
    mean_var_set_up();
    TMeanVarForm& f = *MeanVarForm;
    f.theory_line().set_shown(state.range(0) != 0);
    double mean = f.session.assets().asset_mean[1];
    for (auto _ : state) {
        mean = mean == 10 ? 11 : 10;
        f.session.move_asset(1, f.session.assets().sd(1), mean);
        f.repaint_now();
    }
    f.theory_line().set_shown(true);
}
BENCHMARK(BM_MeanVarRepaintAfterAMove100Assets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    reset_random_seed_for_tests();
    BinomialSession binomial_session; // shared by the lattice and distribution windows
    BinomialForm = create_form<TBinomialForm>(binomial_session);
    DistributionForm = create_form<TDistributionForm>(binomial_session);
    FdmSession fdm_session;
    FDMform = create_form<TFDMform>(fdm_session);
    RateSession rate_session; // shared by the short-rate and price windows
    InterestRateForm = create_form<TInterestRateForm>(rate_session);
    PriceForm = create_form<TPriceForm>(rate_session);
    HestonSession heston_session;
    HestonForm = create_form<THestonForm>(heston_session);
    PortfolioSession portfolio; // shared by the plane and the weights window, outlives both
    MeanVarForm = create_form<TMeanVarForm>(portfolio);
    PieForm = create_form<TPieForm>(portfolio);
    for (Form* f : std::initializer_list<Form*>{BinomialForm, FDMform, InterestRateForm, HestonForm,
                                                MeanVarForm})
        f->show();
    const int result = benchmarks.run();
    for (Form* f :
         std::initializer_list<Form*>{PieForm, MeanVarForm, HestonForm, PriceForm, InterestRateForm,
                                      FDMform, DistributionForm, BinomialForm})
        delete f;
    return result;
}

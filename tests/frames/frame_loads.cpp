#include "frame_loads.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/model/portfolio_search.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "numeric/random.h"
#include "platform/controls.h"

#include <QApplication>

namespace {

// Binomial lattice, n = 100, "Share price", factors calibrated ("Auto adjust"): the whole lattice
// lies in the view, so all 5151 node labels are drawn.
std::vector<Form*> binomial_labels() {
    TBinomialForm& f = *BinomialForm;
    f.show_form();
    f.RadioGroup1->set_item_index(0);
    f.CheckBox2->set_checked(true);
    f.SpinEdit1->set_value(99);
    f.SpinEdit1->set_value(100);
    return {&f};
}

// The explicit grid with dS = 1 at the defaults: 121 price nodes over 10 time steps.
std::vector<Form*> fdm_grid() {
    TFDMform& f = *FDMform;
    f.show_form();
    f.Edit2->set_text(QStringLiteral("1"));
    f.Button1Click();
    return {&f};
}

// 2000 stored short-rate paths and their bond price curves.
std::vector<Form*> short_rate_paths() {
    reset_random_seed_for_tests(1);
    TInterestRateForm& f = *InterestRateForm;
    f.show_form();
    f.Button3Click();
    f.Clear1Click();
    f.Edit4->setText(QStringLiteral("2000"));
    f.Button2Click();
    QApplication::processEvents();
    return {&f, PriceForm};
}

// Ten assets with every correlation 0.3 and 60 000 random portfolios over them.
std::vector<Form*> portfolios() {
    reset_random_seed_for_tests(2);
    TMeanVarForm& f = *MeanVarForm;
    f.show_form();
    AssetTable& t = f.session.assets();
    for (int k = 1; k <= 10; ++k)
        t.add_asset(4 + 3.5 * k, 2 + 1.4 * k);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j)
            if (i != j)
                t.asset_cov[i][j] = 0.3 * t.sd(i) * t.sd(j);
    for (int n = 0; n < 60000; ++n) {
        auto p = f.session.portfolios().append(150, 150, 150);
        random_weights(*p, 10, 0);
        calc_mean_var(*p, t, 5);
    }
    return {&f};
}

// A Gaussian Brownian path of 100 000 steps (dt = 0.001 across the default view).
std::vector<Form*> brownian_path() {
    TBrownianForm& f = *BrownianForm;
    f.show_form();
    f.Edit1->set_text(QStringLiteral("0.001"));
    f.RadioGroup1->set_item_index(1);
    reset_random_seed_for_tests(3);
    f.repaint_now();
    return {&f};
}

// The Heston histogram of the default grid's middle point after the default sweep (100 000 runs
// at each point), smoothed once.
std::vector<Form*> heston_histogram() {
    reset_random_seed_for_tests(4);
    THestonForm& f = *HestonForm;
    f.show_form();
    f.Button1->press();
    f.Button2Click();
    return {&f};
}

} // namespace

std::vector<FrameLoad> frame_loads() {
    return {{"binomial_labels", binomial_labels},      {"fdm_grid", fdm_grid},
            {"short_rate_paths", short_rate_paths, 2}, {"portfolios", portfolios, 1},
            {"brownian_path", brownian_path, 1},       {"heston_histogram", heston_histogram, 1}};
}

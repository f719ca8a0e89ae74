#pragma once

#include "models/portfolio/model/portfolio_list.h"
#include "numeric/random.h"

#include <vector>

// The searches that push portfolios towards the efficient frontier.

// Flags (index i - 1 for position i) the portfolios that another portfolio of the list beats
// strictly on both counts: a higher mean and a lower standard deviation, using the values of
// their last calc_mean_var. Equal means or equal standard deviations never dominate.
std::vector<char> dominated_portfolios(const PortfolioList& list);

// One pruning pass over values already computed: removes every dominated portfolio at once;
// the others keep their order.
void prune_dominated(PortfolioList& list);

// One step of the random local search. For every portfolio p in list order, a trial copy has
// each risky weight but the last shifted by u * 0.001 - 0.0005 (clipped at 0), the last asset
// takes what is left of 1 after the risk-free weight and the others, and when that last weight
// is not negative the trial is computed by `calc` and replaces p if it beats p strictly on both
// mean and standard deviation. The risk-free weight never changes. Draws n_assets - 1 uniforms
// per portfolio; `calc` may throw, which stops the step there.
template <class Calc> void evolve2_step(PortfolioList& list, Tportfolio& trial, Calc&& calc) {
    const int count = list.count();
    for (int k = 1; k <= count; ++k) {
        Tportfolio& p = list[k];
        copy_portfolio(trial, p);
        const int n = trial.n_assets;
        extended s = trial.weights[0];
        for (int j = 1; j <= n - 1; ++j) {
            const extended shifted = trial.weights[j] + uniform_real() * 0.001L - 0.0005L;
            trial.weights[j] = shifted < 0 ? 0.0 : static_cast<double>(shifted);
            s += trial.weights[j];
        }
        trial.weights[n] = static_cast<double>(1 - s);
        if (trial.weights[n] >= 0) {
            calc(trial);
            if (trial.mean > p.mean && trial.sd < p.sd)
                copy_portfolio(p, trial);
        }
    }
}

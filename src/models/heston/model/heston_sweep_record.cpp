/*
 * Run-length codes the presses of "Smooth" and the bins of the tables, and compares whole records
 * by exact equality, doubles included. Only neighbours are merged, so the coded lists keep the
 * order of the presses and tables.
 */
#include "models/heston/model/heston_sweep_record.h"

#include "models/heston/model/freq_table.h"

void HestonSweepRecord::add_smooth(int last_rho, int last_gamma) {
    // Passes over (5, 5), (5, 5), (3, 5), (5, 5) become entries of 2, 1 and 1 passes.
    if (!smooths.empty() && smooths.back().last_rho == last_rho &&
        smooths.back().last_gamma == last_gamma)
        ++smooths.back().passes;
    else
        smooths.push_back({last_rho, last_gamma, 1});
}

bool HestonSweepRecord::operator==(const HestonSweepRecord& o) const {
    const auto same_grid = [](const HestonGrid& a, const HestonGrid& b) {
        return a.rho_from == b.rho_from && a.rho_step == b.rho_step &&
               a.gamma_from == b.gamma_from && a.gamma_step == b.gamma_step &&
               a.last_rho == b.last_rho && a.last_gamma == b.last_gamma;
    };
    return seed == o.seed && model == o.model && same_grid(grid, o.grid) && runs == o.runs &&
           completed == o.completed && bins == o.bins && smooths == o.smooths;
}

std::vector<HestonSweepRecord::Bins> heston_table_bins(const std::vector<Tfreq*>& tables) {
    std::vector<HestonSweepRecord::Bins> bins;
    for (const Tfreq* t : tables) {
        const HestonSweepRecord::Bins b{t->lo, t->hi, t->bin_width, 1};
        // Only the last entry is compared, so bins that recur after different ones open a new
        // entry.
        if (!bins.empty() && bins.back().lo == b.lo && bins.back().hi == b.hi &&
            bins.back().width == b.width)
            ++bins.back().tables;
        else
            bins.push_back(b);
    }
    return bins;
}

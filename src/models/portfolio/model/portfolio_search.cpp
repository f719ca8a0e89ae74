#include "models/portfolio/model/portfolio_search.h"

#include <algorithm>
#include <numeric>

std::vector<char> dominated_portfolios(const PortfolioList& list) {
    // Sorted by standard deviation, a portfolio is dominated exactly when the best mean among
    // the portfolios of strictly smaller sd exceeds its own: O(n log n) in place of comparing
    // every pair, which a list of 60000 could not afford.
    const int n = list.count();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return list[a].sd < list[b].sd; });
    std::vector<char> marked(n, 0);
    bool have_best = false;
    double best_mean = 0;
    for (int g = 0; g < n;) {
        int end = g;
        double group_best = list[order[g]].mean;
        while (end < n && list[order[end]].sd == list[order[g]].sd) {
            const Tportfolio& p = list[order[end]];
            if (have_best && best_mean > p.mean)
                marked[order[end] - 1] = 1;
            group_best = std::max(group_best, p.mean);
            ++end;
        }
        // Only after the whole group of equal sd: equal sds never dominate each other.
        if (!have_best || group_best > best_mean)
            best_mean = group_best;
        have_best = true;
        g = end;
    }
    return marked;
}

void prune_dominated(PortfolioList& list) {
    list.remove_marked(dominated_portfolios(list));
}

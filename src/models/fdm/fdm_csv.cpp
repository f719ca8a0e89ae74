/*
 * Collects the nodes that solve_explicit passes to its callback, reorders them by time index and
 * writes one table row for each.
 */
#include "models/fdm/fdm_csv.h"

#include <algorithm>
#include <vector>

CsvTable fdm_grid_csv(const FdmParameters& p) {
    std::vector<FdmNode> nodes;
    // An exception from the solver leaves here before a table exists.
    solve_explicit(p, [&](const FdmNode& node) { nodes.push_back(node); });
    // The scheme steps back from expiry; a table reads forward in time.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const FdmNode& a, const FdmNode& b) { return a.k < b.k; });

    CsvTable table({"k", "j", "t", "S", "value", "delta", "gamma"});
    for (const FdmNode& node : nodes) {
        table.integer(node.k).integer(node.j).number(node.t).number(node.S).number(node.value);
        // Two blanks keep the row at the header's seven cells.
        if (node.has_greeks)
            table.number(node.delta).number(node.gamma);
        else
            table.blank().blank();
        table.end_row();
    }
    return table;
}

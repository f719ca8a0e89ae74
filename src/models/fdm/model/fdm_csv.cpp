/*
 * Gathers the solver's nodes through a visitor, sorts them by time and writes one row for each, a
 * branch without a number still writing its blanks so that later cells stay under their headings.
 */
#include "models/fdm/model/fdm_csv.h"

#include <algorithm>
#include <vector>

CsvTable fdm_grid_csv(const FdmParameters& p) {
    std::vector<FdmNode> nodes;
    // The stable sort below compares k alone: visits in the order k = 2, 1, 0 become 0, 1, 2, and
    // each column keeps the solver's order of j.
    solve_grid(p, [&](const FdmNode& node) { nodes.push_back(node); });
    // The methods step back from expiry; a table reads forward in time.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const FdmNode& a, const FdmNode& b) { return a.k < b.k; });

    CsvTable table({"k", "j", "t", "S", "value", "delta", "gamma", "std_error", "exercise",
                    "method", "theta", "runs", "american"});
    for (const FdmNode& node : nodes) {
        // t = k dt and S = S0 + j dS as the solvers form them: grid coordinates.
        table.integer(node.k).integer(node.j).coordinate(node.t).coordinate(node.S);
        table.number(node.value);
        if (node.has_greeks)
            table.number(node.delta).number(node.gamma);
        else
            table.blank().blank();
        if (node.has_std_error)
            table.number(node.std_error);
        else
            table.blank();
        // has_greeks is false on the expiry column, so an American grid leaves exercise blank
        // there, not 0.
        if (p.american && node.has_greeks)
            table.integer(node.exercised ? 1 : 0);
        else
            table.blank();
        table.text(method_name(p.method));
        if (p.method == FdmMethod::Implicit)
            table.number(p.theta);
        else
            table.blank();
        if (p.method == FdmMethod::MonteCarlo)
            table.integer(p.runs);
        else
            table.blank();
        table.integer(p.american ? 1 : 0);
        table.end_row();
    }
    return table;
}

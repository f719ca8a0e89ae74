#include "models/binomial/model/binomial_csv.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Keeps every node once its probabilities are known.
class NodeRecorder : public LatticeVisitor {
  public:
    void label(const LatticeNode& node) override { nodes.push_back(node); }
    std::vector<LatticeNode> nodes;
};
} // namespace

CsvTable lattice_csv(const LatticeParameters& p) {
    auto lattice = std::make_unique<Lattice>();
    NodeRecorder recorder;
    recorder.nodes.reserve(static_cast<std::size_t>(p.n + 1) * (p.n + 2) / 2);
    lattice->evaluate(p, recorder);
    // The evaluation walks from expiry back to time 0; a table reads forward in time.
    std::stable_sort(recorder.nodes.begin(), recorder.nodes.end(),
                     [](const LatticeNode& a, const LatticeNode& b) { return a.i < b.i; });

    CsvTable table({"i", "j", "t", "S", "option_value", "hedge_ratio", "P", "Q", "dQ/dP",
                    "american", "exercise"});
    const bool valued = p.option != OptionType::none;
    const double dt = p.T / p.n;
    for (const LatticeNode& node : recorder.nodes) {
        // The time of step i from its index, free of the noise that the evaluation's running
        // column time gathers.
        table.integer(node.i).integer(node.j).coordinate(node.i * dt).number(node.S);
        if (valued)
            table.number(node.V);
        else
            table.blank();
        if (valued && node.i < p.n)
            table.number(node.H);
        else
            table.blank();
        table.number(node.P).number(node.Q).number(node.R);
        table.integer(p.american ? 1 : 0);
        if (valued && node.i < p.n)
            table.integer(node.exercise ? 1 : 0);
        else
            table.blank();
        table.end_row();
    }
    return table;
}

CsvTable terminal_distribution_csv(const double* price, const double* p, const double* q, int n) {
    CsvTable table({"j", "S", "P", "Q"});
    for (int j = 0; j <= n; ++j)
        table.integer(j).number(price[j]).number(p[j]).number(q[j]).end_row();
    return table;
}

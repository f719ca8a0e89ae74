#pragma once

#include "models/binomial/model/binomial_convergence.h"
#include "models/binomial/model/lattice.h"
#include "models/binomial/model/terminal_distribution.h"
#include "numeric/csv_writer.h"

#include <memory>
#include <optional>
#include <string>

// What an operation of the session changed, for the windows to repaint from.
struct BinomialChanges {
    bool lattice = false;      // a lattice was evaluated (to its end or not)
    bool distribution = false; // what the distribution window shows: its tables or step count
};

// The binomial lattice: its parameters as last applied and the terminal distribution it gave.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
//
// The lattice window records here what its controls hold (the step count, and the numbers the
// convergence chart is computed from) whenever they change and at every paint, and evaluates
// the lattice through evaluate(). The distribution window and the convergence chart read only
// the session.
class BinomialSession {
  public:
    BinomialSession();
    ~BinomialSession();
    BinomialSession(const BinomialSession&) = delete;
    BinomialSession& operator=(const BinomialSession&) = delete;

    // The lattice window's step count, brought into 1..max_lattice_steps: the distribution shows
    // positions 0..n of its tables.
    int step_count() const { return step_count_; }
    BinomialChanges set_step_count(int n);

    // The inputs of the convergence chart as the lattice window's boxes hold them (N aside, the
    // chart's own), or the text of the error that reading them gave.
    void set_chart_inputs(const ConvergenceSetting& setting);
    void set_chart_inputs_error(const std::string& message);
    // The chart's setting for N: throws Exception with the recorded text when the boxes did not
    // read.
    ConvergenceSetting chart_setting(int N) const;

    // A paint has begun: until its lattice runs to its end there are no numbers to save.
    void forget_applied() { applied_.reset(); }

    // The convergence chart's values for `setting`, computed once and kept until the setting
    // changes: a repaint of the lattice window that changed none of its inputs (a zoom, a pan)
    // costs no new computation. A setting that gives no chart throws and keeps nothing.
    const ConvergenceResult& convergence(const ConvergenceSetting& setting);
    // The values of the last computation; none before it or after one that threw.
    const std::optional<ConvergenceResult>& convergence_result() const {
        return convergence_result_;
    }

    // Evaluates the lattice of p (p.n in 1..max_lattice_steps), handing every node to `visitor`
    // as soon as it is known. The terminal column goes into the distribution's tables as the
    // walk reaches it, so a walk stopped by a floating-point fault leaves what it wrote; only a
    // walk run to its end becomes the parameters as last applied.
    BinomialChanges evaluate(const LatticeParameters& p, LatticeVisitor& visitor);

    // The tables of the last evaluation, for a painter that needs a node not visited yet and for
    // the terminal statistics.
    const Lattice& lattice() const { return *lattice_; }

    // The parameters of the last evaluation that ran to its end; none while one is under way or
    // after one stopped by an error.
    const std::optional<LatticeParameters>& applied() const { return applied_; }

    // Every node of the lattice as last applied, for "Save numbers". Throws when there is none.
    CsvTable lattice_table() const;

    const TerminalTables& terminal() const { return terminal_; }
    // Some probability among positions 0..step_count(): false before any evaluation.
    bool has_distribution() const;
    // Positions 0..step_count() of the terminal tables. Throws when there is no distribution.
    CsvTable distribution_table() const;

  private:
    class TerminalRecorder;

    int step_count_ = LatticeParameters{}.n;
    std::optional<ConvergenceSetting> chart_inputs_ = ConvergenceSetting{};
    std::string chart_inputs_error_;
    std::optional<ConvergenceSetting> convergence_setting_;
    std::optional<ConvergenceResult> convergence_result_;
    // Sized for the largest step count, so kept rather than made for every paint.
    std::unique_ptr<Lattice> lattice_;
    std::optional<LatticeParameters> applied_;
    TerminalTables terminal_;
};

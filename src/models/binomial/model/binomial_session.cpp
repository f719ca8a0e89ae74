/*
 * Keeps one lattice, the terminal tables it fills, the chart's recorded inputs and a cached
 * convergence result, and tells callers what each operation changed. evaluate() puts a recorder
 * between the lattice and the caller's visitor, so one walk feeds both the tables and the
 * painting. Saving the lattice recomputes it from applied_, whereas the distribution is read from
 * terminal_ up to step_count_, which set_step_count() can move without refilling the tables.
 */
#include "models/binomial/model/binomial_session.h"

#include "models/binomial/model/binomial_csv.h"
#include "numeric/errors.h"

// Writes the terminal column into the tables and passes every node on to the painter.
class BinomialSession::TerminalRecorder : public LatticeVisitor {
  public:
    TerminalRecorder(TerminalTables& tables, LatticeVisitor& next) : tables_(tables), next_(next) {}

    void node(const LatticeNode& node) override { next_.node(node); }
    // The entry is stored before the visitor hears of it, so a visitor that throws here still
    // leaves it in the tables.
    void terminal(int j, double S, double P, double Q) override {
        tables_.price[j] = S;
        tables_.p[j] = P;
        tables_.q[j] = Q;
        written = true;
        next_.terminal(j, S, P, Q);
    }
    void label(const LatticeNode& node) override { next_.label(node); }

    bool written = false;

  private:
    TerminalTables& tables_;
    LatticeVisitor& next_;
};

BinomialSession::BinomialSession() : lattice_(std::make_unique<Lattice>()) {}

BinomialSession::~BinomialSession() = default;

BinomialChanges BinomialSession::set_step_count(int n) {
    const int clamped = clamp_step_count(n);
    BinomialChanges changes;
    // Compared before the old count is overwritten, and after clamping: with 100 stored, a request
    // for 150 becomes 100 and reports no change.
    changes.distribution = clamped != step_count_;
    step_count_ = clamped;
    return changes;
}

void BinomialSession::set_chart_inputs(const ConvergenceSetting& setting) {
    chart_inputs_ = setting;
    chart_inputs_error_.clear();
}

void BinomialSession::set_chart_inputs_error(const std::string& message) {
    chart_inputs_.reset();
    chart_inputs_error_ = message;
}

ConvergenceSetting BinomialSession::chart_setting(int N) const {
    if (!chart_inputs_)
        throw Exception(chart_inputs_error_);
    ConvergenceSetting s = *chart_inputs_;
    s.N = N;
    return s;
}

const ConvergenceResult& BinomialSession::convergence(const ConvergenceSetting& setting) {
    if (!convergence_result_ || !convergence_setting_ || !(*convergence_setting_ == setting)) {
        // Both are emptied before the computation, which may throw, so a failure cannot leave an
        // old result behind; the setting is stored last, once there is a result to match it.
        convergence_setting_.reset();
        convergence_result_.reset();
        convergence_result_ = binomial_convergence(setting);
        convergence_setting_ = setting;
    }
    return *convergence_result_;
}

BinomialChanges BinomialSession::evaluate(const LatticeParameters& p, LatticeVisitor& visitor) {
    applied_.reset();
    TerminalRecorder recorder(terminal_, visitor);
    // A fault throws from here: the tables keep what the walk wrote before it stopped.
    lattice_->evaluate(p, recorder);
    applied_ = p;
    BinomialChanges changes;
    changes.lattice = true;
    // With T <= 0 the walk visits no column, so the tables keep their earlier contents and this
    // stays false.
    changes.distribution = recorder.written;
    return changes;
}

CsvTable BinomialSession::lattice_table() const {
    if (!applied_)
        throw Exception("There are no numbers to save: the lattice has not been drawn completely");
    // lattice_csv walks a lattice of its own, so saving leaves lattice_ and the terminal tables
    // untouched.
    return lattice_csv(*applied_);
}

bool BinomialSession::has_distribution() const {
    return has_probability_mass(terminal_.p, terminal_.q, step_count_);
}

CsvTable BinomialSession::distribution_table() const {
    if (!has_distribution())
        throw Exception("There are no numbers to save: the lattice has not been evaluated yet");
    return terminal_distribution_csv(terminal_.price, terminal_.p, terminal_.q, step_count_);
}

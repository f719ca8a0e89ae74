// Speed of the short-rate window in a lesson: writing what it keeps, and opening it again (the
// text read, checked, the paths drawn again from their seeds, both windows painted), with the
// table full: 2000 paths following the panel at the first width and over the most columns a plot
// gives them; or 2000 Hull-White paths at the first width that keep their rates (about 30 MB).
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/window_state.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "interest_windows.h"

#include <stdexcept>
#include <string>

namespace {

QByteArray lesson_text() {
    return QJsonDocument(window_state(*InterestRateForm)->save()).toJson(QJsonDocument::Compact);
}

// The full table at a client width (892: 745 columns; 2182: 1819, the most a plot gives), Vasicek
// at the panel's values.
QByteArray full_table(int width) {
    TInterestRateForm& f = *InterestRateForm;
    f.set_client_size(width, f.client_height());
    QApplication::processEvents();
    f.Button7Click();
    f.RadioGroup1->set_item_index(1);
    f.Edit4->setText(QString::number(max_paths));
    f.Button2Click();
    return lesson_text();
}

// The full table of Hull-White paths at the first width, each run given its rates as a run
// whose level is not known keeps them.
QByteArray kept_rates() {
    TInterestRateForm& f = *InterestRateForm;
    f.set_client_size(892, f.client_height());
    QApplication::processEvents();
    f.Button7Click();
    f.RadioGroup1->set_item_index(3);
    f.Edit4->setText(QString::number(max_paths));
    f.Button2Click();
    QJsonObject controls = window_state(f)->save();
    QJsonArray runs = controls[QStringLiteral("paths")].toArray();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QJsonObject run = runs[i].toObject();
        const int first = run[QStringLiteral("grid")][4].toInt();
        const int last = run[QStringLiteral("grid")][5].toInt();
        QJsonArray rows;
        for (int k = 1; k <= run[QStringLiteral("count")].toInt(); ++k) {
            QJsonArray row;
            for (int c = first; c <= last; ++c)
                row.append(f.store().rates(k)[c]);
            rows.append(row);
        }
        run.insert(QStringLiteral("rates"), rows);
        runs[i] = run;
    }
    controls.insert(QStringLiteral("paths"), runs);
    return QJsonDocument(controls).toJson(QJsonDocument::Compact);
}

void open(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        const QJsonObject controls = QJsonDocument::fromJson(text).object();
        // The load ends by painting both windows.
        if (!window_state(*InterestRateForm)->load(controls).isEmpty())
            state.SkipWithError("the lesson was refused");
    }
    state.counters["paths"] = InterestRateForm->sim_count();
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_SaveFullTable(benchmark::State& state) {
    full_table(static_cast<int>(state.range(0)));
    QByteArray text;
    for (auto _ : state)
        text = lesson_text();
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_SaveFullTable)
    ->Arg(892)
    ->Arg(2182)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_OpenFullTable(benchmark::State& state) {
    open(state, full_table(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OpenFullTable)
    ->Arg(892)
    ->Arg(2182)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// For comparison: simulating the same table with "Multiple simulations".
void BM_SimulateFullTable(benchmark::State& state) {
    full_table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        InterestRateForm->Button7Click();
        InterestRateForm->Button2Click();
    }
}
BENCHMARK(BM_SimulateFullTable)
    ->Arg(892)
    ->Arg(2182)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_OpenKeptRates(benchmark::State& state) {
    open(state, kept_rates());
}
BENCHMARK(BM_OpenKeptRates)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return run_with_interest_windows(argc, argv);
}

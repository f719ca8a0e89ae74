#include "shell/app.h"

#include "dialogs/color2_form.h"
#include "dialogs/entry_form.h"
#include "dialogs/error_form.h"
#include "models/binomial/binomial_convergence_form.h"
#include "models/binomial/binomial_form.h"
#include "models/binomial/distribution_form.h"
#include "models/brownian/brownian_form.h"
#include "models/fdm/fdm_convergence_form.h"
#include "models/fdm/fdm_form.h"
#include "models/heston/heston_convergence_form.h"
#include "models/heston/heston_form.h"
#include "models/interest/interest_convergence_form.h"
#include "models/interest/interest_rate_form.h"
#include "models/interest/price_form.h"
#include "models/portfolio/correlation_form.h"
#include "models/portfolio/mean_var_form.h"
#include "models/portfolio/pie_form.h"
#include "plot/abstract_form.h"
#include "shell/lesson.h"
#include "shell/start_form.h"
#include "shell/window_places.h"

namespace {
template <class T> void destroy(T*& form) {
    delete form;
    form = nullptr;
}
} // namespace

void create_all_windows() {
    watch_window_order();
    StartForm = create_form<TStartForm>();
    InterestRateForm = create_form<TInterestRateForm>();
    AbstractForm = create_form<TAbstractForm>();
    AbstractForm->set_position(1082, 629);
    error_form = create_form<Terror_form>();
    Color2Form = create_form<TColor2Form>();
    EntryForm = create_form<TEntryForm>();
    PriceForm = create_form<TPriceForm>();
    BinomialForm = create_form<TBinomialForm>();
    FDMform = create_form<TFDMform>();
    DistributionForm = create_form<TDistributionForm>();
    MeanVarForm = create_form<TMeanVarForm>();
    PieForm = create_form<TPieForm>();
    CorrelationForm = create_form<TCorrelationForm>();
    BrownianForm = create_form<TBrownianForm>();
    HestonForm = create_form<THestonForm>();
}

void destroy_all_windows() {
    destroy(HestonForm);
    destroy(BrownianForm);
    destroy(CorrelationForm);
    destroy(PieForm);
    destroy(MeanVarForm);
    destroy(DistributionForm);
    destroy(FDMform);
    destroy(BinomialForm);
    destroy(PriceForm);
    destroy(EntryForm);
    destroy(Color2Form);
    destroy(error_form);
    destroy(AbstractForm);
    destroy(InterestRateForm);
    destroy(StartForm);
}

std::vector<LessonWindow> lesson_windows() {
    std::vector<LessonWindow> windows{{QStringLiteral("launcher"), StartForm},
                                      {QStringLiteral("interest"), InterestRateForm},
                                      {QStringLiteral("bond_price"), PriceForm},
                                      {QStringLiteral("binomial"), BinomialForm},
                                      {QStringLiteral("distribution"), DistributionForm},
                                      {QStringLiteral("finite_difference"), FDMform},
                                      {QStringLiteral("mean_variance"), MeanVarForm},
                                      {QStringLiteral("weights"), PieForm},
                                      {QStringLiteral("correlation"), CorrelationForm},
                                      {QStringLiteral("brownian"), BrownianForm},
                                      {QStringLiteral("heston"), HestonForm}};
    // The convergence charts, each beside its window (the finite-difference one is made here if
    // it has not been opened yet).
    const auto chart = [&](const char* key, Form* form) {
        if (form != nullptr)
            windows.push_back({QString::fromLatin1(key), form, true});
    };
    chart("short_rate_convergence", InterestRateForm ? &InterestRateForm->convergence() : nullptr);
    chart("binomial_convergence", BinomialForm ? BinomialForm->convergence_form() : nullptr);
    chart("finite_difference_convergence", FDMform ? &FDMform->convergence_form() : nullptr);
    chart("heston_convergence", HestonForm ? HestonForm->convergence.get() : nullptr);
    return windows;
}

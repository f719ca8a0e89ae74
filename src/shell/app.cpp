/*
 * Makes and deletes the program's windows, held in program-wide pointers, and lists those a lesson
 * stores. create_all_windows makes the model sessions before the windows that take them;
 * destroy_all_windows deletes the windows in reverse and the sessions last. lesson_windows pairs
 * windows with their keys in a lesson and has to be called between the two, because lesson.cpp
 * uses the pointers it gets without testing them for null.
 */
#include "shell/app.h"

#include "dialogs/color2_form.h"
#include "dialogs/entry_form.h"
#include "dialogs/error_form.h"
#include "models/binomial/ui/binomial_convergence_form.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_convergence_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_convergence_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "plot/abstract_form.h"
#include "shell/lesson.h"
#include "shell/model_sessions.h"
#include "shell/start_form.h"
#include "shell/window_places.h"

#include <memory>

namespace {
// Made with the windows and given back after them.
std::unique_ptr<ModelSessions> sessions;

// Takes the pointer by reference so that the program-wide one becomes null, which lesson_windows
// tests before it asks a window for its chart. Deleting a null pointer does nothing, so a second
// call has no effect.
template <class T> void destroy(T*& form) {
    delete form;
    form = nullptr;
}
} // namespace

void create_all_windows() {
    watch_window_order();
    // The sessions must exist before the lines below dereference them. Windows of one model get
    // the same session: InterestRateForm and PriceForm rate, BinomialForm and DistributionForm
    // binomial, and MeanVarForm, PieForm and CorrelationForm portfolio.
    sessions = std::make_unique<ModelSessions>();
    StartForm = create_form<TStartForm>();
    InterestRateForm = create_form<TInterestRateForm>(sessions->rate);
    AbstractForm = create_form<TAbstractForm>();
    AbstractForm->set_position(1082, 629);
    error_form = create_form<Terror_form>();
    Color2Form = create_form<TColor2Form>();
    EntryForm = create_form<TEntryForm>();
    PriceForm = create_form<TPriceForm>(sessions->rate);
    BinomialForm = create_form<TBinomialForm>(sessions->binomial);
    FDMform = create_form<TFDMform>(sessions->fdm);
    DistributionForm = create_form<TDistributionForm>(sessions->binomial);
    MeanVarForm = create_form<TMeanVarForm>(sessions->portfolio);
    PieForm = create_form<TPieForm>(sessions->portfolio);
    CorrelationForm = create_form<TCorrelationForm>(sessions->portfolio);
    BrownianForm = create_form<TBrownianForm>(sessions->brownian);
    HestonForm = create_form<THestonForm>(sessions->heston);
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
    sessions.reset();
}

std::vector<LessonWindow> lesson_windows() {
    // These keys are written into lesson files, so renaming one makes files saved earlier fail
    // with a missing window. AbstractForm, error_form, Color2Form and EntryForm have no key here,
    // so a lesson does not hold them.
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
        // A chart that does not exist is left out of the list. The others are marked optional, so
        // a lesson without their key hides them instead of being refused.
        if (form != nullptr)
            windows.push_back({QString::fromLatin1(key), form, true});
    };
    // The charts have to stay after the main windows: apply_lesson goes through the list in order,
    // so a chart that computes from its window when shown finds that window's controls already
    // set.
    chart("short_rate_convergence", InterestRateForm ? &InterestRateForm->convergence() : nullptr);
    chart("binomial_convergence", BinomialForm ? BinomialForm->convergence_form() : nullptr);
    chart("finite_difference_convergence", FDMform ? &FDMform->convergence_form() : nullptr);
    chart("heston_convergence", HestonForm ? HestonForm->convergence.get() : nullptr);
    return windows;
}

// libFuzzer target for the lesson reader: any bytes go through the parser and the check of every
// window's part; a lesson that passes is opened. Nothing may crash, hang or leak, and a lesson
// that passes the check must open without an error.
//
// The program's windows are stood in for by two small windows that declare a control of every
// kind, a data entry and a plot view, under the real windows' first two names, so that the
// fuzzer reaches every branch of the reader without the models' cost.
//
// Run with --write-seed=FILE to write a lesson of these windows (a seed for the corpus).

#include "numeric/number_step.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/window_state.h"
#include "plot/abstract_form.h"
#include "shell/lesson.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Form* launcher = nullptr;
TAbstractForm* plot = nullptr;
std::vector<double> weights;
bool failed = false;

void make_windows() {
    launcher = new Form(QStringLiteral("Launcher"), 300, 200);
    plot = new TAbstractForm(QStringLiteral("Plot"), 300, 200);
    plot->create();
    plot->theory_line();
    QWidget* c = plot->client();
    WindowState state;
    state
        .number(new EditBox(c, 0, 0, 50, QStringLiteral("0.2")), QStringLiteral("sigma"),
                NumberRange::positive())
        .number(new EditBox(c, 0, 30, 50, QStringLiteral("0.5")), QStringLiteral("rho"),
                NumberRange::between(-1, 1))
        .text(new EditBox(c, 0, 60, 50, QStringLiteral("name")), QStringLiteral("name"))
        .check(new CheckBox(c, 60, 0, QStringLiteral("American")), QStringLiteral("american"))
        .choice(new RadioGroup(c, 60, 30, 100, 60, QStringLiteral("Type"),
                               {QStringLiteral("Call"), QStringLiteral("Put")}, 0),
                QStringLiteral("type"))
        .whole(new SpinEdit(c, 170, 0, 50, 10, 1, 100), QStringLiteral("n"))
        .track(new TrackBar(c, 230, 0, 30, 100, 3, 0, 10), QStringLiteral("bar"))
        .data(QStringLiteral("weights"),
              {[] {
                   QJsonArray a;
                   for (double w : weights)
                       a.append(w);
                   return QJsonValue(a);
               },
               [](const QJsonValue& v) {
                   if (!v.isArray() || v.toArray().size() > 100)
                       return QStringLiteral("a list of at most 100 numbers is expected");
                   for (const QJsonValue& x : v.toArray())
                       if (!x.isDouble())
                           return QStringLiteral("a list of at most 100 numbers is expected");
                   return QString();
               },
               [](const QJsonValue& v) {
                   weights.clear();
                   for (const QJsonValue& x : v.toArray())
                       weights.push_back(x.toDouble());
               }});
    set_window_state(*plot, std::move(state));
}

// The windows and the application go before the leak check at exit, as at the end of a
// program's main: what they hold is freed, and what the font library keeps with it.
void tear_down() {
    delete plot;
    delete launcher;
    plot = nullptr;
    launcher = nullptr;
    delete qApp;
}

} // namespace

std::vector<LessonWindow> lesson_windows() {
    return {{QStringLiteral("launcher"), launcher}, {QStringLiteral("interest"), plot}};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int app_argc = 1;
    static char name[] = "lesson_fuzz";
    static char* app_argv[] = {name, nullptr};
    new QApplication(app_argc, app_argv);
    // An error box would wait for a click: errors are noted instead.
    set_error_box([](const std::string&) { failed = true; });
    make_windows();
    std::atexit(tear_down);
    for (int i = 1; i < *argc; ++i) {
        const char* flag = "--write-seed=";
        if (std::strncmp((*argv)[i], flag, std::strlen(flag)) == 0) {
            QFile seed(QString::fromLocal8Bit((*argv)[i] + std::strlen(flag)));
            if (!seed.open(QIODevice::WriteOnly))
                std::exit(1);
            seed.write(QJsonDocument(lesson_document()).toJson());
            std::exit(0);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString problem;
    const QJsonObject lesson = parse_lesson(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), problem);
    if (problem.isEmpty())
        problem = lesson_problem(lesson);
    if (!problem.isEmpty())
        return 0;
    failed = false;
    apply_lesson(lesson);
    // A lesson that passed the check opens without an error, and saving it gives a lesson that
    // passes again.
    if (failed || !lesson_problem(lesson_document()).isEmpty())
        std::abort();
    return 0;
}

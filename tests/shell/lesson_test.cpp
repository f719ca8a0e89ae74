/*
 * Checks that a lesson, the JSON record of the program's windows, comes back unchanged after
 * saving and opening, and that bad input leaves the program as it was. The fixture gives each test
 * real windows and a temporary folder; tests write files there, either through the program's own
 * save or by altering a saved document, and compare lesson_document() before and after. Errors are
 * collected in a list, so a test clears the list before a step and reads it afterwards. The
 * remaining tests cover the example lessons, the recent list, remembered window places and the
 * command line.
 */
#include "test_support.h"

#include "models/binomial/ui/binomial_convergence_form.h"
#include "models/binomial/ui/binomial_form.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/window_state.h"
#include "plot/abstract_form.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/example_lessons.h"
#include "shell/lesson.h"
#include "shell/lesson_menu.h"
#include "shell/start_form.h"
#include "shell/window_places.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class Lessons : public ::testing::Test {
  protected:
    void SetUp() override {
        create_all_windows();
        // Each test counts its own errors, so any recorded earlier must be gone.
        clear_recorded_errors();
    }
    void TearDown() override { destroy_all_windows(); }

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        // The file is flushed and closed when this object goes out of scope, so the bytes are on
        // disk before a test opens the file.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // GoogleTest makes a new fixture object for each test, so each has its own empty folder, which
    // is removed with the object.
    QTemporaryDir dir;
};

QJsonObject document_of(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Bytes that are not a JSON object give an empty object here, not an error.
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Edits one value deep inside a lesson: windows.<window>.<field>[.<key>].
QByteArray edited(QJsonObject lesson, const QString& window, const QString& field,
                  const std::function<void(QJsonValueRef)>& edit) {
    // toObject() returns a copy, so the changed window has to be put back into windows, and
    // windows back into the lesson. The lesson itself came by value, so the caller's document
    // stays as it was.
    QJsonObject windows = lesson.value(QStringLiteral("windows")).toObject();
    QJsonObject w = windows.value(window).toObject();
    // Indexing gives a reference into w: what the edit assigns to it lands in w directly.
    edit(w[field]);
    windows.insert(window, w);
    lesson.insert(QStringLiteral("windows"), windows);
    return QJsonDocument(lesson).toJson();
}

// Every control the window declares moved off its value: a number box stepped up one unit (or
// down where up is refused), a check turned, the next item chosen, a whole number one up.
void change_every_control(const WindowState& state) {
    using Kind = WindowState::Entry::Kind;
    // The kind of an entry tells the class of its control, and the casts below rely on that.
    for (const WindowState::Entry& e : state.entries()) {
        switch (e.kind) {
        case Kind::Number: {
            auto* box = static_cast<EditBox*>(e.control);
            const std::string text = box->QLineEdit::text().toStdString();
            const int end = static_cast<int>(text.size());
            auto stepped = step_number(text, end, +1, e.range);
            // A box already at its upper limit, such as a correlation of 1 in the range -1 to 1,
            // cannot go up and is stepped down instead.
            if (!stepped)
                stepped = step_number(text, end, -1, e.range);
            // Where neither step is possible the box keeps its text.
            if (stepped)
                box->set_text(QString::fromStdString(stepped->text));
            break;
        }
        case Kind::Check: {
            auto* box = static_cast<CheckBox*>(e.control);
            box->set_checked(!box->checked());
            break;
        }
        case Kind::Choice: {
            auto* group = static_cast<RadioGroup*>(e.control);
            // The remainder wraps the last item round to the first: of three items, 2 becomes (2 +
            // 1) % 3 = 0.
            group->set_item_index((group->item_index() + 1) % group->count());
            break;
        }
        case Kind::Whole: {
            auto* spin = static_cast<SpinEdit*>(e.control);
            // At the maximum the value goes down, as it could not change otherwise: in a range of
            // 1 to 100, 100 becomes 99 and 99 becomes 100.
            spin->set_value(spin->value() < spin->maximum() ? spin->value() + 1
                                                            : spin->value() - 1);
            break;
        }
        case Kind::Track: {
            auto* bar = static_cast<TrackBar*>(e.control);
            bar->set_position(bar->position() < bar->max() ? bar->position() + 1
                                                           : bar->position() - 1);
            break;
        }
        case Kind::Text:
            static_cast<EditBox*>(e.control)->set_text(QStringLiteral("changed"));
            break;
        // A data entry is read and written through functions and has no control to move.
        case Kind::Data:
            break;
        }
    }
}

} // namespace

// Each bad file is refused with an error that names the file and the problem, and nothing on
// screen changes.
TEST_F(Lessons, BadFilesAreRefusedAndChangeNothing) {
    // A lesson saved by the program itself is the base for most of the bad files, so that each of
    // those differs from a valid one in a single respect.
    ASSERT_TRUE(save_lesson_file(path(QStringLiteral("good.quillon"))));
    const QJsonObject good = document_of(path(QStringLiteral("good.quillon")));
    QJsonObject newer = good;
    newer.insert(QStringLiteral("version"), lesson_version + 1);
    const WindowState* binomial = window_state(*BinomialForm);
    ASSERT_NE(binomial, nullptr);
    // A number box with a lower bound, and a text below it.
    QString bounded;
    // Takes the first number box with a finite lower limit. The "outside" row needs one, since its
    // -1e9 is refused only by a box whose range stops above that value.
    for (const auto& e : binomial->entries())
        if (e.kind == WindowState::Entry::Kind::Number && std::isfinite(e.range.min)) {
            bounded = e.key;
            break;
        }
    ASSERT_FALSE(bounded.isEmpty());
    const QByteArray whole = QJsonDocument(good).toJson();

    // Each row holds the file's name, its bytes and a part of the message expected for it.
    const struct {
        const char* name;
        QByteArray bytes;
        QString problem;
    } cases[] = {
        {"text.quillon", "Dear class,\nplease read chapter 3.", "it is not JSON"},
        {"empty.quillon", "", "it ends too soon"},
        {"cut.quillon", whole.left(whole.size() / 2), "it ends too soon"},
        {"array.quillon", "[1, 2]", "it is not a Quillon lesson"},
        {"other.quillon", R"({"format": "Spreadsheet", "version": 1})",
         "it is not a Quillon lesson"},
        {"newer.quillon", QJsonDocument(newer).toJson(), "saved by a newer Quillon"},
        {"missing.quillon",
         edited(good, QStringLiteral("binomial"), QStringLiteral("controls"),
                [&](QJsonValueRef v) {
                    // The reference cannot be edited in depth: the object is copied out, changed
                    // and assigned back.
                    QJsonObject c = v.toObject();
                    c.remove(bounded);
                    v = c;
                }),
         "window \"binomial\": controls: " + bounded + ": missing"},
        {"wrong_type.quillon",
         edited(good, QStringLiteral("heston"), QStringLiteral("shown"),
                [](QJsonValueRef v) { v = QStringLiteral("yes"); }),
         "window \"heston\": \"shown\" is not true or false"},
        {"outside.quillon",
         edited(good, QStringLiteral("binomial"), QStringLiteral("controls"),
                [&](QJsonValueRef v) {
                    QJsonObject c = v.toObject();
                    c.insert(bounded, QStringLiteral("-1e9"));
                    v = c;
                }),
         "window \"binomial\": controls: " + bounded + ": '-1e9' is outside what the box accepts"},
        {"geometry.quillon",
         edited(good, QStringLiteral("launcher"), QStringLiteral("geometry"),
                [](QJsonValueRef v) {
                    // The third number is 0, which is refused although it is whole.
                    v = QJsonArray{1, 2, 0, 4};
                }),
         "window \"launcher\": \"geometry\" is not four whole numbers"},
    };
    const QJsonObject before = lesson_document();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(QString::fromLatin1(c.name), c.bytes);
        // Cleared for each file, so that exactly one error per refusal can be demanded below.
        clear_recorded_errors();
        EXPECT_FALSE(open_lesson_file(path(QString::fromLatin1(c.name))));
        ASSERT_EQ(recorded_errors().size(), 1u);
        const QString message = QString::fromStdString(recorded_errors().front());
        // The message shows the path with the platform's own separators, so the expected path is
        // converted in the same way.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path(QString::fromLatin1(c.name)))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.problem)) << message.toStdString();
        // Comparing the whole document catches a file that was applied in part before its problem
        // was found.
        EXPECT_EQ(lesson_document(), before);
    }
    // A file that does not exist is reported like a bad one, with a single error.
    clear_recorded_errors();
    EXPECT_FALSE(open_lesson_file(path(QStringLiteral("nowhere.quillon"))));
    EXPECT_EQ(recorded_errors().size(), 1u);
}

// A save that cannot be made says so, naming the file (the atomic writer keeps any previous
// file whole, as its own tests show).
TEST_F(Lessons, FailedSaveIsReported) {
    // The folder "no folder" is not there and saving does not create it, so the file cannot be
    // written.
    const QString file = path(QStringLiteral("no folder/class.quillon"));
    EXPECT_FALSE(save_lesson_file(file));
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_TRUE(QString::fromStdString(recorded_errors().front())
                    .contains(QStringLiteral("class.quillon")));
    // A failed save must not enter the recent list. The check counts on the list being empty when
    // the test starts.
    EXPECT_TRUE(recent_lessons().isEmpty());

    // A box holding what it does not accept would make a lesson that cannot be opened: the save
    // names it and writes nothing.
    clear_recorded_errors();
    // This box is declared under the key sigma, which is the name that the message below gives.
    BinomialForm->Edit9->set_text(QStringLiteral("0.20.3"));
    const QString unreadable = path(QStringLiteral("typo.quillon"));
    EXPECT_FALSE(save_lesson_file(unreadable));
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors().front(),
              "Cannot save the lesson \"" + QDir::toNativeSeparators(unreadable).toStdString() +
                  "\": window \"binomial\": controls: sigma: '0.20.3' is not a number. Correct "
                  "it and save again.");
    // The values are checked before anything is created on disk, so not even an empty file may be
    // left.
    EXPECT_FALSE(QFileInfo::exists(unreadable));
}

// Every window's controls moved off their values, saved, the program made afresh, the lesson
// opened: every control holds its saved value, every window stands where it stood and shows the
// same picture pixel for pixel, and the random source is where it was.
TEST_F(Lessons, ControlsPicturesPlacesAndRandomStateComeBack) {
    // These two handlers open model windows, so that there are plots to compare later.
    StartForm->Button2Click();
    StartForm->Button3Click();
    // Hidden windows are changed too, as a lesson holds their values as well. A window that
    // declares no state is passed over.
    for (const LessonWindow& w : lesson_windows())
        if (const WindowState* state = window_state(*w.form))
            change_every_control(*state);
    // The place has to differ from the one a new window gets, or a lost position would go
    // unnoticed.
    BinomialForm->set_position(300, 200);
    BinomialForm->convergence_form()->open();
    // The binomial window activated last stands on top, the launcher under it.
    for (Form* form : {static_cast<Form*>(StartForm), static_cast<Form*>(BinomialForm)}) {
        form->show_form();
        form->activateWindow();
        // Activation arrives later as an event. Without the wait the second window could be
        // activated before the first, and the stacking checked below would not be certain.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    std::map<QString, QImage> pictures;
    for (const LessonWindow& w : lesson_windows())
        if (w.form->isVisible() && dynamic_cast<TAbstractForm*>(w.form)) {
            // The picture must belong to the changed values, so it is redrawn first. copy() gives
            // it pixels of its own, which outlive the window destroyed further down.
            w.form->repaint_now();
            pictures[w.key] = w.form->canvas().image().copy();
        }
    // Guards the comparison at the end: with an empty map its loop would pass without comparing
    // anything.
    ASSERT_GE(pictures.size(), 3u);
    // Moves the random source away from its start. The seed is reset before the lesson is opened,
    // so the documents can match only if opening restores the position.
    skip_random(12345);
    const QJsonObject saved = lesson_document();
    const QJsonArray stacking = saved.value(QStringLiteral("stacking")).toArray();
    // An ASSERT, because the last two elements are read next. The list runs from the bottom window
    // to the top one.
    ASSERT_GE(stacking.size(), 4);
    EXPECT_EQ(stacking.last().toString(), "binomial");
    EXPECT_EQ(stacking[stacking.size() - 2].toString(), "launcher");
    EXPECT_TRUE(pictures.count(QStringLiteral("binomial_convergence")));
    const QString file = path(QStringLiteral("class.quillon"));
    ASSERT_TRUE(save_lesson_file(file));

    // These steps stand in for a new run of the program: the windows are gone, the random source
    // is back at its start, and the new windows hold their initial values.
    destroy_all_windows();
    reset_random_seed_for_tests();
    create_all_windows();
    clear_recorded_errors();
    ASSERT_TRUE(open_lesson_file(file));
    // One comparison covers what a lesson records: control values, places, stacking and random
    // state.
    EXPECT_EQ(lesson_document(), saved);
    for (const auto& [key, picture] : pictures) {
        SCOPED_TRACE(key.toStdString());
        for (const LessonWindow& w : lesson_windows())
            if (w.key == key) {
                EXPECT_TRUE(w.form->isVisible());
                EXPECT_TRUE(w.form->canvas().image() == picture);
            }
    }
    // value(0) gives an empty string for an empty list, so a missing entry fails the check and
    // does not crash.
    EXPECT_EQ(recent_lessons().value(0), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(QApplication::activeWindow(), BinomialForm);

    // A lesson saved before the convergence charts and the stacking were kept hides the charts.
    QJsonObject older = saved;
    older.remove(QStringLiteral("stacking"));
    QJsonObject windows = older.value(QStringLiteral("windows")).toObject();
    for (const char* key : {"short_rate_convergence", "binomial_convergence",
                            "finite_difference_convergence", "heston_convergence"})
        windows.remove(QLatin1String(key));
    older.insert(QStringLiteral("windows"), windows);
    write(QStringLiteral("older.quillon"), QJsonDocument(older).toJson());
    ASSERT_TRUE(open_lesson_file(path(QStringLiteral("older.quillon"))));
    EXPECT_FALSE(BinomialForm->convergence_form()->isVisible());
    EXPECT_TRUE(BinomialForm->isVisible());
}

// The examples that come with the program open without a problem.
TEST_F(Lessons, ExampleLessonsOpen) {
    // The list is taken from the program, so an example added later is tested without a change
    // here.
    const std::vector<ExampleLesson> examples = example_lessons();
    EXPECT_GE(examples.size(), 3u);
    for (const ExampleLesson& example : examples) {
        SCOPED_TRACE(example.path.toStdString());
        EXPECT_FALSE(example.title.isEmpty());
        EXPECT_FALSE(example.description.isEmpty());
        clear_recorded_errors();
        EXPECT_TRUE(open_lesson_file(example.path));
        EXPECT_TRUE(recorded_errors().empty());
    }
}

// The eight newest lessons are kept, newest first, each once.
TEST_F(Lessons, RecentLessonsKeepTheLastEight) {
    // Ten saves leave l9 down to l2 in the list; l0 and l1 have dropped out.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(save_lesson_file(path(QStringLiteral("l%1.quillon").arg(i))));
    // l5 is in the list already, so it moves to the front and is not entered twice. The list does
    // not grow, and l2 therefore stays as the last of the eight.
    ASSERT_TRUE(save_lesson_file(path(QStringLiteral("l5.quillon"))));
    QStringList expected;
    for (int i : {5, 9, 8, 7, 6, 4, 3, 2})
        expected << QFileInfo(path(QStringLiteral("l%1.quillon").arg(i))).absoluteFilePath();
    EXPECT_EQ(recent_lessons(), expected);
}

// Window places come back in the next run; "Reset window positions" restores the designed ones.
TEST_F(Lessons, WindowPlacesAreRememberedAndReset) {
    // Must run before the window is moved, since it takes the present places as the designed ones.
    note_designed_places();
    const QPoint designed(BinomialForm->outer_left(), BinomialForm->outer_top());
    BinomialForm->set_position(designed.x() + 40, designed.y() + 30);
    save_window_places();
    destroy_all_windows();
    create_all_windows();
    // The second run follows the same order: the designed places are noted first, because after
    // restoring, the moved place would be taken for the designed one.
    note_designed_places();
    restore_window_places();
    EXPECT_EQ(QPoint(BinomialForm->outer_left(), BinomialForm->outer_top()),
              designed + QPoint(40, 30));
    reset_window_places();
    EXPECT_EQ(QPoint(BinomialForm->outer_left(), BinomialForm->outer_top()), designed);
    // A third run, with no save after the reset: the designed place must come up again, so the
    // reset has to drop the remembered places as well as move the windows.
    destroy_all_windows();
    create_all_windows();
    restore_window_places();
    EXPECT_EQ(QPoint(BinomialForm->outer_left(), BinomialForm->outer_top()), designed);
}

// The command line: a file, --help, --version, and what is refused with status 2.
TEST(CommandLine, OptionsAndFiles) {
    // The first argument is the program's own name, as in argv. No window is needed, so this test
    // does without the fixture.
    const struct {
        QStringList arguments;
        bool run;
        int status;
        QString lesson;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"quillon"}, true, 0, "", "", ""},
        {{"quillon", "week3.quillon"}, true, 0, "week3.quillon", "", ""},
        {{"quillon", "--help"}, false, 0, "", "Usage: ", ""},
        {{"quillon", "--version"}, false, 0, "", "Quillon " QUILLON_TEST_VERSION "\n", ""},
        {{"quillon", "--frobnicate"}, false, 2, "", "", "Unknown option 'frobnicate'"},
        {{"quillon", "a.quillon", "b.quillon"}, false, 2, "", "", "Only one lesson file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = read_command_line(c.arguments);
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.exit_code, c.status);
        EXPECT_EQ(line.lesson, c.lesson);
        // output and errors are only looked for as parts of the text. An empty string is found in
        // any text, so a row with "" checks nothing here.
        EXPECT_TRUE(line.output.contains(QString::fromUtf8(c.output)));
        EXPECT_TRUE(line.errors.contains(QString::fromUtf8(c.errors)));
        // A refused command line also explains the usage, on the error side.
        if (c.status == 2) {
            EXPECT_TRUE(line.errors.contains(QStringLiteral("Usage: ")));
        }
        // --help and --version end the program without a failure, so they must leave the error
        // text empty.
        if (!c.run && c.status == 0) {
            EXPECT_TRUE(line.errors.isEmpty());
        }
    }
}

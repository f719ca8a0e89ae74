/*
 * Each test gets fresh windows and a save-path chooser that records its arguments and returns
 * `answer`. The save helpers set `answer`, send the shortcut, then read the result back from disk.
 * The image helpers bring saved picture and live canvas to one size and pixel format, so they
 * compare with ==.
 */
#include "export_fixture.h"

#include "numeric/random.h"
#include "platform/form.h"
#include "plot/export_ui.h"
#include "plot/picture_caption.h"
#include "shell/app.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QTest>

void ExportTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    reset_random_seed_for_tests();
    clear_recorded_errors();
    create_all_windows();
    set_export_folder(folder.path());
    set_caption_on_pictures(true);
    set_save_path_chooser(
        [this](QWidget*, const QString& title, const QString& suggested, const QString&) {
            ++dialog_calls;
            dialog_title = title;
            suggested_path = suggested;
            return answer;
        });
}

void ExportTest::TearDown() {
    // The chooser's lambda holds `this`, so it must not outlive the fixture.
    set_save_path_chooser({});
    destroy_all_windows();
    clear_recorded_errors();
}

void ExportTest::press(Form& form, const QKeySequence& keys) {
    form.show_form();
    QApplication::processEvents();
    QTest::keySequence(&form, keys);
}

QImage ExportTest::save_picture_to(Form& form, const QString& path) {
    answer = path;
    press(form, QKeySequence(QStringLiteral("Ctrl+S")));
    return path.isEmpty() ? QImage() : QImage(path);
}

std::string ExportTest::save_numbers_to(Form& form, const QString& path) {
    answer = path;
    press(form, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // A cancelled save has an empty path, which cannot be opened, so the result is "". After a
    // failed save this reads whatever already stood at the path.
    return read_file(path);
}

CsvRows ExportTest::numbers_of(Form& form) {
    const std::string text = save_numbers_to(form, file(QStringLiteral("numbers.csv")));
    // front() is evaluated only when the expectation fails, so the list is not empty then.
    EXPECT_TRUE(recorded_errors().empty()) << recorded_errors().front();
    return read_csv_with_header(text);
}

std::string read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

QImage picture_above_caption(const QImage& picture, Form& form) {
    const QSize plot = canvas_plot_area(form).size();
    return picture.copy(0, 0, plot.width(), plot.height()).convertToFormat(QImage::Format_RGB32);
}

QImage canvas_plot_area(Form& form) {
    // The canvas holds device pixels: the logical plot area scaled by its pixel ratio.
    const QRect area = plot_area(form);
    const double r = form.canvas().device_pixel_ratio();
    // The casts drop fractions: at ratio 1.5, a width of 101 gives 151.5 and so 151 pixels.
    const QRect device(static_cast<int>(area.x() * r), static_cast<int>(area.y() * r),
                       static_cast<int>(area.width() * r), static_cast<int>(area.height() * r));
    return form.canvas().image().copy(device).convertToFormat(QImage::Format_RGB32);
}

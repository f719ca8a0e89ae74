/*
 * Backs the cross-window tests with a fixture that builds and tears down the windows around each
 * test, and with helpers that turn program state into comparable text. The tour runner drives one
 * window through its rows, breaking one edit box, running the action and comparing errors, focus,
 * stored data and picture with snapshots taken just before. It then restores the box and repeats
 * the action. The error recorder is shared by all of this, so it is emptied before every action
 * whose messages are compared.
 */
#include "all_windows.h"

#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "shell/app.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <cstdint>
#include <cstring>
#include <sstream>

void AllWindows::SetUp() {
    // The seed comes first so that random draws start from the same point in each test; the
    // recorder is emptied before the windows are built, so errors raised while building them stay
    // visible.
    reset_random_seed_for_tests();
    clear_recorded_errors();
    create_all_windows();
}

void AllWindows::TearDown() {
    destroy_all_windows();
    clear_recorded_errors();
}

std::string not_a_float(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

std::string not_an_int(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

std::vector<std::string> non_finite_texts(const EditBox* skip) {
    // The word boundaries let "-nan" and "= inf" match while words such as "info" or "finance" do
    // not.
    static const QRegularExpression non_finite(QStringLiteral(R"(\b(nan|inf|infinity)\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    std::vector<std::string> found;
    auto check = [&](const QWidget* top, const QString& text) {
        if (non_finite.match(text).hasMatch())
            found.push_back(top->windowTitle().toStdString() + ": " + text.toStdString());
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QLabel* label : top->findChildren<QLabel*>())
            check(top, label->text());
        for (const QLineEdit* edit : top->findChildren<QLineEdit*>())
            if (edit != skip)
                check(top, edit->text());
    }
    return found;
}

std::string fingerprint(const double* values, std::size_t count) {
    // FNV-1a over the bytes: equal blocks give equal prints, and a changed bit changes it.
    std::uint64_t h = 1469598103934665603ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (std::size_t i = 0; i < count * sizeof(double); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ULL;
    }
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

void run_tour(const TourWindow& window, const std::vector<TourRow>& rows) {
    for (const TourRow& row : rows) {
        SCOPED_TRACE(std::string(row.box) + " = \"" + row.text.toStdString() + "\"");
        const QString good = row.edit->text();
        row.edit->setText(row.text);
        // Both snapshots are taken after the bad text is typed, because the stored data may
        // include the very box being edited, as in the Brownian tour.
        const std::string stored = window.stored();
        const QImage picture = window.form->canvas().image().copy();

        // With no box focused beforehand, the focus check below can pass only if the action itself
        // moved the focus.
        if (QWidget* focused = row.edit->window()->focusWidget())
            focused->clearFocus();
        clear_recorded_errors();
        row.act();
        const std::vector<std::string> expected =
            row.message.empty() ? std::vector<std::string>{} : std::vector{row.message};
        EXPECT_EQ(recorded_errors(), expected);
        // A text that is not a number: the user is taken to its box, the text selected (unless
        // the box is hidden, as a range's upper end is while the option type has none).
        if (!row.edit->isHidden() && (row.message == not_a_float(row.text.toStdString()) ||
                                      row.message == not_an_int(row.text.toStdString()))) {
            EXPECT_EQ(row.edit->window()->focusWidget(), row.edit) << "the focus is elsewhere";
            EXPECT_EQ(row.edit->selectedText(), row.text);
        }
        // Store::Changes makes no claim, so a row marked that way also passes when the data stays
        // the same.
        if (row.store == Store::Kept) {
            EXPECT_EQ(window.stored(), stored) << "the stored data changed";
        }
        switch (row.picture) {
        case Picture::Any:
            break;
        case Picture::Unchanged:
            EXPECT_TRUE(window.form->canvas().image() == picture) << "the picture changed";
            break;
        case Picture::NoInk:
            EXPECT_EQ(count_pixels(*window.form, window.model_ink), 0) << "the model drew";
            break;
        }
        EXPECT_EQ(non_finite_texts(row.edit), std::vector<std::string>{});

        // Mended: the same action works again.
        row.edit->setText(good);
        clear_recorded_errors();
        row.act();
        EXPECT_EQ(recorded_errors(), std::vector<std::string>{}) << "after mending the text";
        EXPECT_EQ(non_finite_texts(), std::vector<std::string>{});
    }
    clear_recorded_errors();
}

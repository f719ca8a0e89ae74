#pragma once

// The whole program's windows, a temporary folder and a save dialog replaced by one that answers
// with the path a test chose, for driving the plot windows' export shortcuts.

#include "strict_csv.h"

#include <QImage>
#include <QKeySequence>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

class Form;

class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Presses keys in the window as a user does (the window shown and active first).
    static void press(Form& form, const QKeySequence& keys);

    // Ctrl+S, the dialog answering `path`; returns the picture saved there (null when none).
    QImage save_picture_to(Form& form, const QString& path);
    // Ctrl+Shift+S, the dialog answering `path`; returns the file's text ("" when none).
    std::string save_numbers_to(Form& form, const QString& path);
    // Saves the numbers into the temporary folder and reads them back with the strict reader.
    CsvRows numbers_of(Form& form);

    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    // What the save dialog was last asked, and what it answers next ("" cancels).
    QString dialog_title;
    QString suggested_path;
    QString answer;
    int dialog_calls = 0;
};

// The file's whole content ("" when it does not exist).
std::string read_file(const QString& path);
// The part of a saved picture above its caption strip, in the format of canvas_plot_area.
QImage picture_above_caption(const QImage& picture, Form& form);
// The canvas pixels under the plot area, in the format of a saved picture.
QImage canvas_plot_area(Form& form);

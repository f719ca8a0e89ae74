#pragma once

#include <QRect>
#include <QString>

#include <functional>

class CsvTable;
class Form;
class QImage;
class QWidget;

// Pictures and numbers out of a plot window, from the keyboard:
//   Ctrl+S        save the picture: the plot area as it stands on screen, at the device's
//                 resolution, as a PNG file
//   Ctrl+C        copy the same picture to the clipboard
//   Ctrl+Shift+S  save the numbers: what the window computed last, as a CSV table
// None of them changes a control or the picture. A save dialog opens in the folder last saved to
// with a name made of the window's file stem and the date; the file is written to a temporary
// file and renamed, so a failed save leaves nothing behind. Errors go to the error box.
// A line of the plot's tooltip names the three keys.

// What a window gives: its table of numbers, built when the user asks for it. It throws
// Exception with a clear text when there is nothing to save.
using NumbersSource = std::function<CsvTable()>;

// Gives the window the three shortcuts. `file_stem` starts the suggested file names
// ("binomial_lattice" -> binomial_lattice_2026-12-15.png).
void add_plot_export(Form& form, const QString& file_stem, NumbersSource numbers);

// The shortcuts' actions.
void save_picture(Form& form);
void copy_picture(Form& form);
void save_numbers(Form& form);

// What Ctrl+S saves and Ctrl+C copies: the plot picture with its caption strip below it
// (plot/picture_caption.h), or without when the user turned captions off.
QImage saved_picture(Form& form);

// The plot area in client coordinates: the client area below the panels along its top.
QRect plot_area(const Form& form);
// The plot area as it stands on screen, in device pixels.
QImage plot_picture(Form& form);

// The tooltip line that names the shortcuts.
QString export_hint();

// The save dialog, replaceable for tests: from the window, a title, the suggested path and a
// file filter, the chosen path, or an empty text when the user cancels. An empty function
// restores the real dialog.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& title,
                                              const QString& suggested, const QString& filter)>;
void set_save_path_chooser(SavePathChooser chooser);

// The folder the dialog opens in: the one last saved to, remembered between runs (the user's
// documents folder at first, or when the remembered one is gone).
QString export_folder();
void set_export_folder(const QString& folder);

/*
 * Lets a plot window save or copy its picture and save its numbers. add_plot_export attaches a
 * child object holding the file stem and the numbers callback, and binds three shortcuts; each
 * action later finds that object again through export_of when it needs it. Pictures pass from
 * plot_area through plot_picture to saved_picture, which may add a caption strip. Both save
 * actions share choose_path and a remembered folder, which is updated after a file has been
 * written.
 */
#include "plot/export_ui.h"

#include "numeric/csv_writer.h"
#include "numeric/errors.h"
#include "platform/atomic_file.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/form.h"
#include "platform/user_settings.h"
#include "plot/picture_caption.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QStandardPaths>

#include <cmath>
#include <utility>

namespace {
const QString export_object_name = QStringLiteral("quillon_plot_export");

// What a window handed to add_plot_export, kept as a child object of the window.
class PlotExport : public QObject {
  public:
    // Making the form the parent ties this object's lifetime to the window and lets export_of find
    // it among the form's children.
    PlotExport(Form& form, QString stem, NumbersSource numbers)
        : QObject(&form), stem_(std::move(stem)), numbers_(std::move(numbers)) {
        setObjectName(export_object_name);
    }
    const QString& stem() const { return stem_; }
    CsvTable numbers() const { return numbers_(); }

  private:
    QString stem_;
    NumbersSource numbers_;
};

PlotExport& export_of(Form& form) {
    // The class has no meta-object of its own, so it is looked up by name as a plain QObject. The
    // cast below relies on no other direct child using that name. Only direct children count, so
    // an export attached to something nested is not picked up.
    auto* found = form.findChild<QObject*>(export_object_name, Qt::FindDirectChildrenOnly);
    if (found == nullptr)
        throw Exception("This window has nothing to save");
    return *static_cast<PlotExport*>(found);
}

SavePathChooser& chooser() {
    // Empty until set_save_path_chooser fills it; while it is empty, choose_path opens the file
    // dialog.
    static SavePathChooser replaced;
    return replaced;
}

QString& remembered_folder() {
    static QString folder;
    return folder;
}

// The path the user chose, with the suffix added when the name has none; empty when cancelled.
QString choose_path(Form& form, const QString& title, const QString& suffix,
                    const QString& filter) {
    const PlotExport& e = export_of(form);
    // The suggested name is the stem, the current date in ISO form and the suffix, placed in the
    // export folder.
    const QString name = QStringLiteral("%1_%2.%3")
                             .arg(e.stem(), QDate::currentDate().toString(Qt::ISODate), suffix);
    const QString suggested = QDir(export_folder()).filePath(name);
    QString path = chooser() ? chooser()(&form, title, suggested, filter)
                             : QFileDialog::getSaveFileName(&form, title, suggested, filter);
    if (path.isEmpty())
        return path;
    // "plot" becomes "plot.png", but a name that already has a suffix, even a different one, is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

// A shortcut of the window that runs its action through the dispatcher, so an error shows in
// the error box.
void add_shortcut(Form& form, const QKeySequence& keys, void (*action)(Form&)) {
    auto* shortcut = new QShortcut(keys, &form);
    shortcut->setContext(Qt::WindowShortcut);
    // The form is also the connection's context, so the captured reference is not used once the
    // form is gone.
    QObject::connect(shortcut, &QShortcut::activated, &form,
                     [&form, action] { dispatch([&] { action(form); }); });
}
} // namespace

void add_plot_export(Form& form, const QString& file_stem, NumbersSource numbers) {
    // The callback is only stored here; save_numbers calls it at each save, so the table reflects
    // the plot at that time.
    new PlotExport(form, file_stem, std::move(numbers));
    add_shortcut(form, QKeySequence(QStringLiteral("Ctrl+S")), save_picture);
    add_shortcut(form, QKeySequence(QStringLiteral("Ctrl+C")), copy_picture);
    add_shortcut(form, QKeySequence(QStringLiteral("Ctrl+Shift+S")), save_numbers);
    QWidget* client = form.client();
    const QString before = client->toolTip();
    client->setToolTip(before.isEmpty() ? export_hint()
                                        : before + QLatin1Char('\n') + export_hint());
}

QString export_hint() {
    return QStringLiteral(
        "Ctrl+S save picture \u00b7 Ctrl+C copy picture \u00b7 Ctrl+Shift+S save numbers (CSV)");
}

QRect plot_area(const Form& form) {
    const QWidget* client = form.client();
    int top = 0;
    // The panels along the top of the client area span its width from its left edge.
    for (const QObject* child : client->children()) {
        const auto* panel = dynamic_cast<const Panel*>(child);
        // isVisibleTo asks whether the panel would show if the client did, so the result is right
        // for a window not yet on screen.
        if (panel == nullptr || !panel->isVisibleTo(client))
            continue;
        const QRect r = panel->geometry();
        // A full-width panel 40 pixels high has its bottom at 39, hence the + 1 to start the plot
        // at 40. One directly beneath it then passes the test with its top at 40.
        if (r.left() == 0 && r.top() <= top && r.width() == client->width())
            top = std::max(top, r.bottom() + 1);
    }
    // The height stops at zero when panels fill the client, and plot_picture refuses the empty
    // area.
    return QRect(0, top, client->width(), std::max(0, client->height() - top));
}

QImage plot_picture(Form& form) {
    const QRect area = plot_area(form);
    if (area.isEmpty())
        throw Exception("The window has no plot area to save");
    // What the screen shows, rendered at the window's device pixel ratio.
    QImage picture = form.client()->grab(area).toImage();
    // A ratio of 1 gives 3780 dots per metre and a ratio of 2 gives 7559, so the denser image
    // keeps the same physical size.
    const qreal ratio = picture.devicePixelRatio();
    // 96 pixels per inch for each logical pixel, so a report places it at its size on screen.
    const int dots_per_metre = static_cast<int>(std::lround(96.0 * ratio / 0.0254));
    picture.setDotsPerMeterX(dots_per_metre);
    picture.setDotsPerMeterY(dots_per_metre);
    return picture;
}

QImage saved_picture(Form& form) {
    const QImage picture = plot_picture(form);
    return caption_on_pictures() ? add_caption_strip(picture, picture_caption(form)) : picture;
}

void save_picture(Form& form) {
    // Taken before the dialog opens, so the file shows the plot as it was when the user asked.
    const QImage picture = saved_picture(form);
    // The caption goes into the PNG as text too, besides the strip drawn on the picture; with
    // captions off it is empty.
    const QString caption = caption_on_pictures() ? picture_caption(form) : QString();
    const QString path = choose_path(form, QStringLiteral("Save picture"), QStringLiteral("png"),
                                     QStringLiteral("PNG image (*.png)"));
    if (path.isEmpty())
        return;
    const QByteArray png = png_with_text(picture, caption);
    if (png.isEmpty())
        throw Exception("The picture could not be encoded as PNG");
    // A short write makes the callback return false, which reports the failure to the atomic save.
    save_file_atomically(path, [&](QIODevice& device) { return device.write(png) == png.size(); });
    // Reached only after the save has returned, so a cancelled or throwing save leaves the folder
    // as it was.
    set_export_folder(QFileInfo(path).absolutePath());
}

void copy_picture(Form& form) {
    QApplication::clipboard()->setImage(saved_picture(form));
}

void save_numbers(Form& form) {
    // The table first: when there is nothing to save the user hears so before choosing a file.
    const CsvTable table = export_of(form).numbers();
    const QString path = choose_path(form, QStringLiteral("Save numbers"), QStringLiteral("csv"),
                                     QStringLiteral("CSV table (*.csv)"));
    if (path.isEmpty())
        return;
    const std::string& text = table.csv();
    save_file_atomically(path, [&](QIODevice& device) {
        const auto size = static_cast<qint64>(text.size());
        return device.write(text.data(), size) == size;
    });
    set_export_folder(QFileInfo(path).absolutePath());
}

void set_save_path_chooser(SavePathChooser replacement) {
    chooser() = std::move(replacement);
}

const QString folder_key = QStringLiteral("folders/pictures");

QString export_folder() {
    // The first call settles the folder: the saved one if it still exists, else the documents
    // folder, else the home folder. Later calls return it without reading the settings again.
    if (remembered_folder().isEmpty()) {
        const QString saved = user_settings().value(folder_key).toString();
        remembered_folder() =
            !saved.isEmpty() && QDir(saved).exists()
                ? saved
                : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (remembered_folder().isEmpty())
            remembered_folder() = QDir::homePath();
    }
    return remembered_folder();
}

void set_export_folder(const QString& folder) {
    // The folder is updated in memory for this run and in the settings for later ones.
    remembered_folder() = folder;
    QSettings s = user_settings();
    s.setValue(folder_key, folder);
}

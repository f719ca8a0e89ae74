/*
 * Builds the shortcut window on first use and brings the same one back afterwards. The launcher
 * owns the dialog as its Qt parent, and show_shortcuts finds it again among the launcher's
 * children by object name, so no pointer is kept here.
 */
#include "dialogs/shortcuts_ui.h"

#include "dialogs/shortcut_list.h"
#include "platform/form.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString dialog_name = QStringLiteral("quillon_shortcuts");

QDialog* make_dialog(Form& launcher) {
    auto* dialog = new QDialog(&launcher);
    dialog->setObjectName(dialog_name);
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    const auto& entries = program_shortcuts();
    auto* table = new QTableWidget(static_cast<int>(entries.size()), 3, dialog);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Keys"), QStringLiteral("Where"), QStringLiteral("What it does")});
    // Hidden from view only: its length() still gives the summed row heights for the minimum
    // height below, which is why that is computed after the rows are filled.
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < table->rowCount(); ++r) {
        const ShortcutEntry& e = entries[static_cast<std::size_t>(r)];
        table->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(e.keys)));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(e.where)));
        table->setItem(r, 2, new QTableWidgetItem(QString::fromUtf8(e.action)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // Tall enough for every row, so the list needs no scrolling.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            table->verticalHeader()->length() + 2 * table->frameWidth());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so it arrives as rejected. Closing merely hides the
    // dialog, as it is not set to delete itself, and the next call finds it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog->resize(560, dialog->sizeHint().height());
    return dialog;
}
} // namespace

QDialog* show_shortcuts(Form& launcher) {
    auto* dialog = launcher.findChild<QDialog*>(dialog_name, Qt::FindDirectChildrenOnly);
    // Only a new dialog is placed, so showing it again does not undo a move by the user.
    if (dialog == nullptr) {
        dialog = make_dialog(launcher);
        // Beside the launcher, below it.
        dialog->move(launcher.outer_left(), launcher.outer_top() + launcher.outer_height());
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

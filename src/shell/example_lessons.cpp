/*
 * Reads the lessons compiled into the program's resources and offers them in a dialog.
 * example_lessons takes the title and description from each file; the dialog's handlers use the
 * list's row as an index into that result and pass the chosen path to open_lesson_file. The dialog
 * is not modal and deletes itself when closed, so the returned pointer is good only until then.
 */
#include "shell/example_lessons.h"

#include "platform/form.h"
#include "shell/lesson_menu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::vector<ExampleLesson> example_lessons() {
    std::vector<ExampleLesson> lessons;
    const QDir folder(QStringLiteral(":/lessons"));
    for (const QString& name :
         folder.entryList({QStringLiteral("*.quillon")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Text that is not JSON gives an empty object here, so such a lesson is still listed, with
        // an empty title and description.
        const QJsonObject lesson = QJsonDocument::fromJson(file.readAll()).object();
        lessons.push_back({folder.filePath(name), lesson.value(QLatin1String("title")).toString(),
                           lesson.value(QLatin1String("description")).toString()});
    }
    return lessons;
}

QDialog* show_example_lessons(Form& launcher) {
    auto* dialog = new QDialog(&launcher);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Example lessons"));
    auto* list = new QListWidget(dialog);
    auto* description = new QLabel(dialog);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    description->setMinimumWidth(320);
    const std::vector<ExampleLesson> lessons = example_lessons();
    for (const ExampleLesson& lesson : lessons)
        list->addItem(lesson.title);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    // The handlers capture by value because they run after this function has returned and its
    // local vector is gone.
    QObject::connect(list, &QListWidget::currentRowChanged, dialog, [=](int row) {
        description->setText(row >= 0 ? lessons[static_cast<std::size_t>(row)].description
                                      : QString());
        open->setEnabled(row >= 0);
    });
    const auto open_chosen = [=] {
        const int row = list->currentRow();
        if (row < 0)
            return;
        // close() leaves the deletion to the event loop, so the captured lessons can still be read
        // on the next line.
        dialog->close();
        open_lesson_file(lessons[static_cast<std::size_t>(row)].path);
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, open_chosen);
    QObject::connect(list, &QListWidget::itemActivated, dialog, open_chosen);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addWidget(description, 2);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Selecting the first row fires the handler connected above, which fills in the description.
    // With no lessons the row stays at -1 and no signal comes, so the next line disables Open
    // itself.
    list->setCurrentRow(lessons.empty() ? -1 : 0);
    open->setEnabled(!lessons.empty());
    dialog->show();
    return dialog;
}

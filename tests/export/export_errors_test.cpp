// What goes wrong when saving, and what the user is told: nothing is left half written.

#include "export_fixture.h"

#include "dialogs/shortcut_list.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "platform/controls.h"
#include "plot/export_ui.h"
#include "plot/picture_caption.h"
#include "shell/start_form.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>

#if defined(__linux__)
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <set>
#include <string>
#include <vector>

namespace {
QStringList files_in(const QString& path) {
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

#if defined(__linux__)
// While it lives, the calling thread cannot write past file permissions even as root (which the
// tests may run as): the capability that overrides them is out of its effective set.
class PermissionsEnforced {
  public:
    PermissionsEnforced() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsEnforced() {
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// While it lives, no file of the process may grow beyond `bytes`, as on a full disk: a write
// past it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};
#endif
} // namespace

// A folder without write permission: the error box names the file and the reason, and the
// folder stays empty (no temporary file either).
TEST_F(ExportTest, ReadOnlyFolderReportsTheErrorAndLeavesNoFile) {
#if !defined(__linux__)
    GTEST_SKIP() << "needs Linux capabilities to enforce permissions for root";
#else
    BinomialForm->show_form();
    const QString locked = file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    {
        PermissionsEnforced enforced;
        QFile probe(QDir(locked).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "file permissions are not enforced for this process";
        }
        const QString csv = QDir(locked).filePath(QStringLiteral("lattice.csv"));
        const QString png = QDir(locked).filePath(QStringLiteral("lattice.png"));
        EXPECT_EQ(save_numbers_to(*BinomialForm, csv), "");
        EXPECT_TRUE(save_picture_to(*BinomialForm, png).isNull());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(recorded_errors().size(), 2u);
    for (const std::string& message : recorded_errors()) {
        EXPECT_EQ(message.rfind("Could not save \"" + locked.toStdString(), 0), 0u) << message;
        EXPECT_NE(message.find("no permission to write in the folder"), std::string::npos)
            << message;
    }
    EXPECT_EQ(files_in(locked), QStringList());
    // The folder was not taken as the one last saved to.
    EXPECT_EQ(export_folder(), folder.path());
#endif
}

// A write that fails part way (here a file size limit, as a full disk would) leaves the file
// that was there before untouched and no temporary file beside it.
TEST_F(ExportTest, FailedWriteKeepsTheOldFile) {
#if !defined(__linux__)
    GTEST_SKIP() << "needs a POSIX file size limit to imitate a full disk";
#else
    FDMform->show_form();
    const QString csv = file(QStringLiteral("grid.csv"));
    {
        QFile old(csv);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    {
        FileSizeLimit full(1000); // the default grid's table is several kilobytes
        save_numbers_to(*FDMform, csv);
    }

    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0].rfind("Could not save \"" + csv.toStdString() + "\": ", 0), 0u)
        << recorded_errors()[0];
    EXPECT_EQ(read_file(csv), "old\r\n");
    EXPECT_EQ(files_in(folder.path()), QStringList({"grid.csv"}));
#endif
}

// Cancelling the dialog saves nothing and says nothing; a window with nothing computed says so
// before any dialog opens.
TEST_F(ExportTest, CancelSavesNothingAndAnEmptyWindowSaysSo) {
    FDMform->show_form();
    save_numbers_to(*FDMform, QString());
    save_picture_to(*FDMform, QString());
    EXPECT_EQ(dialog_calls, 2);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(files_in(folder.path()), QStringList());

    // No path has been simulated in the short-rate window yet.
    dialog_calls = 0;
    save_numbers_to(*InterestRateForm, file(QStringLiteral("paths.csv")));
    EXPECT_EQ(dialog_calls, 0);
    EXPECT_EQ(recorded_errors(),
              std::vector<std::string>{"There are no numbers to save: no path has been simulated"});
    EXPECT_EQ(files_in(folder.path()), QStringList());
}

// A name typed without a suffix gets one; the next dialog opens in the folder saved to.
TEST_F(ExportTest, DialogRemembersTheFolderAndAddsTheSuffix) {
    FDMform->show_form();
    const QString sub = file(QStringLiteral("report"));
    ASSERT_TRUE(QDir().mkdir(sub));
    save_picture_to(*FDMform, QDir(sub).filePath(QStringLiteral("grid")));
    EXPECT_TRUE(QFile::exists(QDir(sub).filePath(QStringLiteral("grid.png"))));
    EXPECT_EQ(export_folder(), sub);
    save_numbers_to(*FDMform, QString());
    EXPECT_EQ(QFileInfo(suggested_path).absolutePath(), sub);
    EXPECT_TRUE(recorded_errors().empty());
}

// Ctrl+C puts the picture that Ctrl+S would save on the clipboard.
TEST_F(ExportTest, CopyPutsThePictureOnTheClipboard) {
    FDMform->show_form();
    QApplication::clipboard()->clear();
    press(*FDMform, QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(picture_above_caption(QApplication::clipboard()->image(), *FDMform),
              canvas_plot_area(*FDMform));
    EXPECT_EQ(dialog_calls, 0);
}

// With "Caption on saved pictures" off, a saved picture is the plot alone and carries no text.
TEST_F(ExportTest, PictureWithoutCaptionIsThePlotAlone) {
    FDMform->show_form();
    set_caption_on_pictures(false);
    const QImage picture = save_picture_to(*FDMform, file(QStringLiteral("plain.png")));
    set_caption_on_pictures(true);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), canvas_plot_area(*FDMform));
    EXPECT_TRUE(picture.text(QStringLiteral("Description")).isEmpty());
    EXPECT_TRUE(recorded_errors().empty());
}

// Every key sequence that a window or the launcher answers to is in the list that "Keyboard
// shortcuts..." shows, and the list window shows every entry.
TEST_F(ExportTest, ShortcutListNamesEveryShortcutOfTheProgram) {
    std::set<QString> listed;
    for (const ShortcutEntry& e : program_shortcuts())
        listed.insert(QString::fromUtf8(e.keys));
    int seen = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const QShortcut* s : window->findChildren<QShortcut*>()) {
            ++seen;
            EXPECT_TRUE(listed.count(s->key().toString(QKeySequence::PortableText)))
                << s->key().toString().toStdString() << " in "
                << window->windowTitle().toStdString();
        }
        for (const QAction* a : window->findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts()) {
                ++seen;
                EXPECT_TRUE(listed.count(k.toString(QKeySequence::PortableText)))
                    << k.toString().toStdString() << " in " << window->windowTitle().toStdString();
            }
    }
    EXPECT_GE(seen, 3 + 3 * 10); // the launcher's three and three in each plot window

    QAction* item = nullptr;
    for (QAction* a : StartForm->findChild<QToolButton*>()->menu()->actions())
        if (a->text() == "Keyboard shortcuts...")
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* list = StartForm->findChild<QDialog*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    const auto* table = list->findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), static_cast<int>(program_shortcuts().size()));
    for (int row = 0; row < table->rowCount(); ++row)
        EXPECT_EQ(table->item(row, 0)->text().toStdString(),
                  program_shortcuts()[static_cast<std::size_t>(row)].keys);
    list->close();
}

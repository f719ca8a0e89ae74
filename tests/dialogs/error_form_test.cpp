#include "dialogs/error_form.h"

#include "platform/controls.h"
#include "test_support.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
struct InformationDialog : ::testing::Test {
    std::unique_ptr<Terror_form> form{create_form<Terror_form>()};

    // Fills in the dialog as a caller does and shows it.
    void show_with(const QString& message, const QString& option, const QString& details) {
        form->hide();
        form->set_message(QStringLiteral("Title"), message, option, details);
        form->show();
    }
};

const QString narrow_message = QStringLiteral("Done.");
const QString wide_message = QStringLiteral(
    "A message line long enough to be wider than the check box of the information dialog");
} // namespace

// The window is 30 pixels wider than the message, or than a visible check box that is at least
// as wide as the message, and never narrower than 237 nor than its caption needs.
TEST_F(InformationDialog, TakesItsWidthFromTheMessageOrTheCheckBox) {
    show_with(wide_message, {}, QStringLiteral("-"));
    ASSERT_GT(form->Label2->width(), 213);
    ASSERT_GT(form->Label2->width() + 30, form->caption_width());
    EXPECT_EQ(form->outer_width(), form->Label2->width() + 30);

    show_with(narrow_message, {}, QStringLiteral("-"));
    ASSERT_LT(form->Label2->width(), 207);
    EXPECT_EQ(form->outer_width(), std::max(237, form->caption_width()));

    // The check box keeps its design width of 213: 213 + 30 = 243.
    show_with(narrow_message, QStringLiteral("Do not show again"), QStringLiteral("-"));
    EXPECT_EQ(form->CheckBox1->width(), 213);
    EXPECT_EQ(form->outer_width(), std::max(243, form->caption_width()));

    show_with(wide_message, QStringLiteral("Do not show again"), QStringLiteral("-"));
    EXPECT_EQ(form->outer_width(), form->Label2->width() + 30);
    EXPECT_EQ(form->outer_height(), 142);
    form->hide();
}

TEST_F(InformationDialog, MoreInfoFoldsTheDetailsOutAndBack) {
    const QString details = QStringLiteral("first line\nsecond line");
    show_with(narrow_message, {}, details);
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_EQ(form->BitBtn2->caption(), "More Info");
    EXPECT_EQ(form->outer_height(), 142);

    form->BitBtn2->press();
    EXPECT_EQ(form->BitBtn2->caption(), "Hide Info");
    EXPECT_EQ(form->outer_height(), 254);
    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_EQ(form->Memo1->text(), details);
    EXPECT_EQ(form->Memo1->width(), form->outer_width() - 18);

    form->BitBtn2->press();
    EXPECT_EQ(form->BitBtn2->caption(), "More Info");
    EXPECT_EQ(form->outer_height(), 142);
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_EQ(form->Memo1->text(), "");

    // Closed while unfolded, the next showing starts folded again.
    form->BitBtn2->press();
    form->BitBtn1->press();
    EXPECT_FALSE(form->isVisible());
    form->show();
    EXPECT_EQ(form->outer_height(), 142);
    EXPECT_EQ(form->BitBtn2->caption(), "More Info");
    EXPECT_FALSE(form->Memo1->isVisible());
    form->hide();
}

TEST_F(InformationDialog, NoDetailsDisablesMoreInfo) {
    show_with(narrow_message, {}, QStringLiteral("-"));
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    form->BitBtn2->press();
    EXPECT_EQ(form->outer_height(), 142);
    EXPECT_FALSE(form->Memo1->isVisible());
    form->hide();
}

// Enter closes the dialog as "OK" from wherever the focus is, except on a button, which Enter
// presses as Space does ("More Info" then folds out).
TEST_F(InformationDialog, EnterClosesAsOkOrPressesTheFocusedButton) {
    show_with(narrow_message, QStringLiteral("Do not show again"), QStringLiteral("details"));
    send_key(*form->BitBtn2, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->BitBtn2->caption(), "Hide Info");
    QWidget* const focus_places[] = {form->CheckBox1, form->Label2, form->Memo1, form->BitBtn1};
    for (QWidget* w : focus_places) {
        show_with(narrow_message, QStringLiteral("Do not show again"), QStringLiteral("details"));
        form->BitBtn2->press(); // unfolded, so the memo can take the key
        send_key(*w, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(form->isVisible()) << w->metaObject()->className();
    }
}

TEST_F(InformationDialog, LongDetailsScrollInsideTheWindow) {
    QString details;
    for (int i = 1; i <= 40; ++i)
        details += QStringLiteral("line %1\n").arg(i);
    show_with(narrow_message, {}, details);
    form->BitBtn2->press();
    QApplication::processEvents();
    // The whole memo lies inside the client area, and its text scrolls.
    EXPECT_LE(form->Memo1->geometry().bottom(), form->client_height() - 1);
    EXPECT_LE(form->Memo1->geometry().right(), form->client_width() - 1);
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    form->hide();
}

// A window manager draws the caption between a window icon and its buttons whatever the window
// asks for: Openbox took 121 pixels of the designed 242-pixel-wide window for them and cut
// "Quillon Information". The window leaves at least that much beside its caption, set in the
// desktop's title font, bold as caption bars draw it.
TEST_F(InformationDialog, IsWideEnoughForItsWholeCaption) {
    show_with(narrow_message, {}, QStringLiteral("-"));
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    EXPECT_EQ(form->windowTitle(), "Quillon Information");
    EXPECT_GE(form->outer_width() - 121,
              QFontMetrics(title).horizontalAdvance(QStringLiteral("Quillon Information")));
    form->hide();
}

#include "dialogs/tools_ui.h"

#include "dialogs/color2_form.h"
#include "dialogs/entry_form.h"
#include "dialogs/error_form.h"
#include "platform/controls.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// The launcher's Tools menu with the three program-wide dialogs, as start-up creates them.
struct ToolsMenu : ::testing::Test {
    std::unique_ptr<Form> launcher{create_form<Form>(QStringLiteral("StartForm"), 438, 171)};
    std::unique_ptr<TEntryForm> entry{create_form<TEntryForm>()};
    std::unique_ptr<Terror_form> info{create_form<Terror_form>()};
    std::unique_ptr<TColor2Form> mixer{create_form<TColor2Form>()};

    ToolsMenu() {
        EntryForm = entry.get();
        error_form = info.get();
        Color2Form = mixer.get();
    }
    ~ToolsMenu() override {
        EntryForm = nullptr;
        error_form = nullptr;
        Color2Form = nullptr;
    }

    // Runs `step` once the event loop of the dialog being shown turns.
    static void then(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
};
} // namespace

TEST_F(ToolsMenu, OffersTheThreeDialogsAndTheShortcutList) {
    QToolButton* tools = add_dialog_tools(*launcher);
    EXPECT_EQ(tools->text(), "Tools");
    QStringList captions;
    for (const QAction* item : tools->menu()->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions, QStringList({"Number Entry...", "Colour Mixer...", "About Quillon...",
                                     "Keyboard shortcuts...", "Help contents...",
                                     "Caption on saved pictures"}));
    const QAction* caption = tools->menu()->actions().back();
    EXPECT_TRUE(caption->isCheckable());
}

// The entry box stays open on a bad text; the number it accepts is shown in the information
// dialog.
TEST_F(ToolsMenu, NumberEntryShowsTheNumberRead) {
    bool info_shown = false;
    then([&] {
        EXPECT_TRUE(entry->isVisible());
        EXPECT_FALSE(entry->DateTimePicker1->isVisible());
        entry->Edit1->set_text("3 apples and pears");
        entry->Button1->press();
        then([&] {
            info_shown = info->isVisible();
            EXPECT_EQ(info->Label1->caption(), "Number entered");
            EXPECT_EQ(info->Label2->caption(), "The box read 3");
            EXPECT_TRUE(info->BitBtn2->isEnabled());
            info->BitBtn1->press();
        });
    });
    ask_for_number(*launcher);
    EXPECT_TRUE(info_shown);
    EXPECT_EQ(entry->entered_value, 3);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(info->isVisible());
}

// "Cancel" closes the colour mixer without a report; "OK" reports the chosen colour.
TEST_F(ToolsMenu, ColourMixerReportsOnlyOk) {
    then([&] { mixer->BitBtn2->press(); });
    mix_colour(*launcher);
    EXPECT_FALSE(mixer->isVisible());
    EXPECT_FALSE(info->isVisible());

    QString report;
    then([&] {
        mixer->SpinEdit1->set_value(255);
        mixer->SpinEdit3->set_value(15);
        mixer->BitBtn1->press();
        then([&] {
            report = info->Label2->caption();
            info->BitBtn1->press();
        });
    });
    mix_colour(*launcher);
    EXPECT_EQ(report, "Red 255, green 0, blue 15");
}

// "About Quillon..." names the program with the version the build gives the project.
TEST_F(ToolsMenu, AboutGivesTheVersion) {
    QString title;
    QString message;
    then([&] {
        title = info->Label1->caption();
        message = info->Label2->caption();
        info->BitBtn1->press();
    });
    show_about(*launcher);
    EXPECT_EQ(title, QStringLiteral("Quillon ") + QStringLiteral(PROJECT_VERSION_TEXT));
    EXPECT_EQ(message, "A teaching tool for quantitative finance.");
}

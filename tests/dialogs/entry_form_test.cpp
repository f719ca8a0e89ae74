#include "dialogs/entry_form.h"
#include "dialogs/windows_1252.h"

#include "platform/controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct EntryBox : ::testing::Test {
    std::unique_ptr<TEntryForm> form{create_form<TEntryForm>()};

    // Types text into the box, shown as a caller shows it, and presses "OK".
    void press_ok_with(const QString& text) {
        form->show();
        form->Edit1->set_text(text);
        form->Button1->press();
    }
};
} // namespace

TEST_F(EntryBox, StartsBorderlessWithTheDatePickerOverTheEdit) {
    EXPECT_EQ(form->client_width(), 216);
    EXPECT_EQ(form->client_height(), 27);
    EXPECT_EQ(form->Edit1->text(), "0");
    EXPECT_EQ(form->Button1->caption(), "OK");
    EXPECT_EQ(form->entered_value, 0);
    // Siblings stack in creation order: the picker, created last, is on top of the edit box.
    const QObjectList& children = form->client()->children();
    EXPECT_GT(children.indexOf(form->DateTimePicker1), children.indexOf(form->Edit1));
}

TEST_F(EntryBox, OkRefusesTextThatIsNotANumber) {
    press_ok_with("2.5");
    ASSERT_EQ(form->entered_value, 2.5);
    // Each refused text leaves the box open, the text as typed and the last value kept.
    const QString refused[] = {"abc",
                               "1e-3",
                               "",
                               "12a",
                               "1.2.3",
                               QString::fromUtf16(u"\u26035"),
                               QString::fromUtf16(u"\u00A45")};
    for (const QString& text : refused) {
        press_ok_with(text);
        EXPECT_TRUE(form->isVisible()) << text.toStdString();
        EXPECT_EQ(form->Edit1->text(), text);
        EXPECT_EQ(form->entered_value, 2.5) << text.toStdString();
    }
    form->hide();
}

TEST_F(EntryBox, OkKeepsTheNumberAndCloses) {
    struct Case {
        QString text;
        double value;
    };
    // Typed Unicode "£" and "€" are the currency marks; whatever follows a space is ignored,
    // even a character that has no Windows-1252 byte.
    const Case cases[] = {
        {"0", 0},
        {QString::fromUtf16(u"-\u00A32.50"), -2.5},
        {QString::fromUtf16(u"\u20AC5"), 5},
        {"  $1,000", 1000},
        {"5%", 0.05},
        {QString::fromUtf16(u"7 \u2603"), 7},
    };
    for (const Case& c : cases) {
        form->entered_value = -1;
        press_ok_with(c.text);
        EXPECT_FALSE(form->isVisible()) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(form->entered_value, c.value) << c.text.toStdString();
    }
}

TEST(Windows1252, MapsEachCharacterToItsByte) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"A1 .,%", "A1 .,%"},
        // the marks that differ from Latin-1 and the ends of that block
        {u"\u20AC\u201A\u0178", "\x80\x82\x9F"},
        // Latin-1 characters keep their code
        {u"\u00A3\u00E9\u00FF", "\xA3\xE9\xFF"},
        // C1 controls, characters beyond the code page and a surrogate pair (one character)
        {u"\u0081\u2603", "??"},
        {u"x\U0001F600y", "x?y"},
        {std::u16string(u"7\0"
                        u"8",
                        3),
         std::string("7\0"
                     "8",
                     3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_windows_1252(c.text), c.bytes);
}

TEST_F(EntryBox, EnterPressesOk) {
    struct Case {
        const char* text;
        int key;
        bool closes;
        double value; // entered_value afterwards
    };
    const Case cases[] = {
        {"7.25", Qt::Key_Return, true, 7.25},
        {"-3", Qt::Key_Enter, true, -3},
        {"abc", Qt::Key_Return, false, -3}, // refused: stays open, keeps the last value
    };
    for (const Case& c : cases) {
        form->show();
        form->DateTimePicker1->hide();
        form->Edit1->set_text(QString::fromLatin1(c.text));
        send_key(*form->Edit1, c.key);
        EXPECT_EQ(form->isVisible(), !c.closes) << c.text;
        EXPECT_EQ(form->entered_value, c.value) << c.text;
    }
    // On the focused button itself Enter presses it too.
    form->Edit1->set_text(QStringLiteral("12"));
    send_key(*form->Button1, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->entered_value, 12);
}

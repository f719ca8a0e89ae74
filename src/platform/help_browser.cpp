/*
 * Shows the program's help pages in a single shared window and ties a help key to each form that
 * has a page. set_help_page() stores the page name on the form as a Qt property, and the form's
 * shortcut reads it back when pressed and hands it to show_help(). That creates the window on
 * first use, loads the page and brings the window to the front. Within the window, the buttons
 * follow the text browser's own history, and the find bar moves the browser's text cursor from
 * match to match.
 */
#include "platform/help_browser.h"

#include "platform/form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const char* page_property = "quillon_help_page";

// The one help window: a text browser over the compiled-in pages, with Back, Forward and
// Contents above it and a find bar (Ctrl+F) below it.
class HelpWindow : public QWidget {
  public:
    HelpWindow() {
        setObjectName(QStringLiteral("quillon_help_window"));
        setWindowTitle(QStringLiteral("Quillon Help"));
        resize(640, 560);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName(QStringLiteral("help_text"));
        // Relative page names are looked up in the compiled-in resources: index.html is read from
        // :/help/index.html.
        browser_->setSearchPaths({QStringLiteral(":/help")});
        // Links to outside addresses go to the desktop's own browser instead of being loaded as
        // help pages.
        browser_->setOpenExternalLinks(true);

        auto* back = tool_button(QStringLiteral("Back"), QKeySequence::Back);
        auto* forward = tool_button(QStringLiteral("Forward"), QKeySequence::Forward);
        auto* contents = tool_button(QStringLiteral("Contents"), QKeySequence());
        // There is no history at first, and the browser's signals connected below switch the
        // buttons on once there is.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
        connect(contents, &QToolButton::clicked, this,
                [this] { open(QStringLiteral("index.html")); });
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
        // The title is taken after the new page is loaded, when documentTitle() already belongs to
        // it.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            setWindowTitle(browser_->documentTitle().isEmpty()
                               ? QStringLiteral("Quillon Help")
                               : browser_->documentTitle() +
                                     QStringLiteral(" \u2014 Quillon Help"));
        });

        auto* top = new QHBoxLayout;
        top->addWidget(back);
        top->addWidget(forward);
        top->addWidget(contents);
        top->addStretch(1);

        find_bar_ = new QWidget(this);
        auto* find_layout = new QHBoxLayout(find_bar_);
        find_layout->setContentsMargins(0, 0, 0, 0);
        auto* find_label = new QLabel(QStringLiteral("Find:"), find_bar_);
        find_edit_ = new QLineEdit(find_bar_);
        find_edit_->setObjectName(QStringLiteral("help_find"));
        find_edit_->setAccessibleName(QStringLiteral("Find on page"));
        find_label->setBuddy(find_edit_);
        auto* previous = new QPushButton(QStringLiteral("Previous"), find_bar_);
        auto* next = new QPushButton(QStringLiteral("Next"), find_bar_);
        auto* close = new QPushButton(QStringLiteral("Close"), find_bar_);
        found_ = new QLabel(find_bar_);
        find_layout->addWidget(find_label);
        find_layout->addWidget(find_edit_, 1);
        find_layout->addWidget(previous);
        find_layout->addWidget(next);
        find_layout->addWidget(found_);
        find_layout->addWidget(close);
        find_bar_->hide();
        // returnPressed carries no modifiers, so the keyboard state is asked for here: Return
        // searches forward, Shift+Return backward.
        connect(find_edit_, &QLineEdit::returnPressed, this, [this] {
            find(QApplication::keyboardModifiers() & Qt::ShiftModifier
                     ? QTextDocument::FindBackward
                     : QTextDocument::FindFlags());
        });
        // textEdited comes only from the user's editing, not from text set by code.
        connect(find_edit_, &QLineEdit::textEdited, this, [this] { find_from_start(); });
        connect(next, &QPushButton::clicked, this, [this] { find({}); });
        connect(previous, &QPushButton::clicked, this,
                [this] { find(QTextDocument::FindBackward); });
        connect(close, &QPushButton::clicked, this, [this] { hide_find_bar(); });

        auto* find_key = new QShortcut(QKeySequence::Find, this);
        connect(find_key, &QShortcut::activated, this, [this] { show_find_bar(); });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), find_bar_);
        // Limits Escape to when the focus is inside the find bar; the default context would claim
        // the key throughout the help window.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] { hide_find_bar(); });

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(browser_, 1);
        layout->addWidget(find_bar_);
    }

    void open(const QString& page) {
        browser_->setSource(QUrl(page));
        // Also removes a "Not found" left from the previous page and puts the focus in the text,
        // ready for scrolling by keyboard.
        hide_find_bar();
    }

    void show_find_bar() {
        find_bar_->show();
        find_edit_->setFocus();
        // An earlier search text is selected, so typing replaces it while Return repeats it.
        find_edit_->selectAll();
    }

  private:
    QToolButton* tool_button(const QString& text, const QKeySequence& keys) {
        auto* b = new QToolButton(this);
        b->setText(text);
        if (!keys.isEmpty()) {
            // Must follow setText(), which replaces the button's shortcut with the mnemonic of its
            // text, or clears it when there is none.
            b->setShortcut(keys);
            b->setToolTip(text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                          QLatin1Char(')'));
        }
        return b;
    }

    void hide_find_bar() {
        find_bar_->hide();
        found_->clear();
        browser_->setFocus();
    }

    // Searches afresh from the top of the page as the text is typed.
    void find_from_start() {
        // A search begins after the current match. With "h" of "help" selected, typing on to "he"
        // would skip that very word unless the cursor first went back. textCursor() returns a
        // copy, so the moved cursor has to be set again.
        QTextCursor start = browser_->textCursor();
        start.movePosition(QTextCursor::Start);
        browser_->setTextCursor(start);
        find({});
    }

    // The next (or previous) place of the text, wrapping round the page's end.
    void find(QTextDocument::FindFlags flags) {
        const QString text = find_edit_->text();
        if (text.isEmpty()) {
            found_->clear();
            return;
        }
        // On success the browser selects the match and scrolls to it; that selection is where the
        // next search starts.
        bool found = browser_->find(text, flags);
        if (!found) {
            // Kept so that a text found nowhere leaves the user's place and selection as they
            // were.
            const QTextCursor kept = browser_->textCursor();
            QTextCursor wrap = kept;
            // A forward search goes on from the top, a backward one from the end. With a single
            // match on the page, Next fails beyond it, wraps and selects the same match again.
            wrap.movePosition((flags & QTextDocument::FindBackward) ? QTextCursor::End
                                                                    : QTextCursor::Start);
            browser_->setTextCursor(wrap);
            found = browser_->find(text, flags);
            if (!found)
                browser_->setTextCursor(kept);
        }
        found_->setText(found ? QString() : QStringLiteral("Not found"));
    }

    QTextBrowser* browser_ = nullptr;
    QWidget* find_bar_ = nullptr;
    QLineEdit* find_edit_ = nullptr;
    QLabel* found_ = nullptr;
};

QPointer<HelpWindow>& the_window() {
    // The QPointer turns null when the window is deleted, so help_window() never hands out a dead
    // one.
    static QPointer<HelpWindow> window;
    return window;
}

HelpWindow& help_window() {
    if (the_window().isNull()) {
        // It has no parent to delete it. Closing it only hides it, so the same window, with its
        // history, serves the next call.
        the_window() = new HelpWindow;
        // Deleted as the application closes, before its styles and fonts go.
        qAddPostRoutine([] { delete the_window().data(); });
    }
    return *the_window();
}
} // namespace

void set_help_page(Form& form, const QString& page) {
    // An unset property reads as an empty string, which marks the first call. Later calls only
    // change the stored page, because a second shortcut on the same key would make it ambiguous
    // and neither would be activated.
    const bool first = form.property(page_property).toString().isEmpty();
    form.setProperty(page_property, page);
    if (!first)
        return;
    auto* key = new QShortcut(QKeySequence::HelpContents, &form);
    key->setContext(Qt::WindowShortcut);
    // The page is looked up at the key press, so a later set_help_page() takes effect. With the
    // form as context, the connection ends with it and the captured reference is not used
    // afterwards.
    QObject::connect(key, &QShortcut::activated, &form, [&form] { show_help(help_page(form)); });
}

QString help_page(const Form& form) {
    // Empty for a form without a page, which show_help() turns into the contents page.
    return form.property(page_property).toString();
}

void show_help(const QString& page) {
    HelpWindow& w = help_window();
    w.open(page.isEmpty() ? QStringLiteral("index.html") : page);
    // The window may already be open behind others or without the focus, so showing it alone is
    // not enough.
    w.show();
    w.raise();
    w.activateWindow();
}

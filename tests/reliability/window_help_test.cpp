// Every window explains itself: every control a user can change has a tooltip and the same
// accessible description, F1 opens the window's help page, every page's links lead to pages (and
// anchors) that exist, and each page names every control of its window's help table.

#include "all_windows.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/help_browser.h"
#include "plot/convergence_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>

#include <set>
#include <string>
#include <vector>

namespace {
class WindowHelp : public AllWindows {};

// Runs every Ctrl+K shortcut of the window, as the key does.
void press_convergence_key(Form& form) {
    for (QShortcut* s : form.findChildren<QShortcut*>())
        if (s->key() == QKeySequence(QStringLiteral("Ctrl+K")))
            emit s->activated();
}

// The model windows and the convergence windows they open.
std::vector<Form*> model_windows() {
    std::vector<Form*> windows = {InterestRateForm, PriceForm,   BinomialForm, DistributionForm,
                                  FDMform,          MeanVarForm, PieForm,      CorrelationForm,
                                  BrownianForm,     HestonForm};
    for (Form* f : {static_cast<Form*>(BinomialForm), static_cast<Form*>(FDMform),
                    static_cast<Form*>(InterestRateForm), static_cast<Form*>(HestonForm)})
        press_convergence_key(*f);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = dynamic_cast<ConvergenceForm*>(w))
            windows.push_back(c);
    return windows;
}

QString page_html(const QString& page) {
    QFile file(QStringLiteral(":/help/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The help window and its text browser, once a page has been shown.
QWidget* help_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("quillon_help_window"))
            return w;
    return nullptr;
}

std::string name_of(const Form& form) {
    return form.windowTitle().toStdString();
}
} // namespace

TEST_F(WindowHelp, EveryChangeableControlHasATooltip) {
    std::vector<std::string> missing;
    for (Form* form : model_windows()) {
        auto check = [&](QWidget* w, const QString& what) {
            if (w->toolTip().trimmed().isEmpty() || w->accessibleDescription() != w->toolTip())
                missing.push_back(name_of(*form) + ": " + what.toStdString());
        };
        // Our control classes by their own type: a spin box's inner line edit is no edit box.
        for (QWidget* w : form->client()->findChildren<QWidget*>()) {
            if (auto* e = dynamic_cast<EditBox*>(w); e && !e->isReadOnly())
                check(e, QStringLiteral("edit box ") + e->objectName() + " " + e->text());
            else if (auto* c = dynamic_cast<CheckBox*>(w))
                check(c, QStringLiteral("check box ") + c->text());
            else if (auto* t = dynamic_cast<TrackBar*>(w))
                check(t, QStringLiteral("track bar ") + t->objectName());
            else if (auto* s = dynamic_cast<SpinEdit*>(w))
                check(s, QStringLiteral("spin box ") + s->objectName());
            else if (auto* g = dynamic_cast<RadioGroup*>(w))
                for (int i = 0; i < g->count(); ++i)
                    check(g->item_button(i), QStringLiteral("radio item ") + g->item(i));
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(WindowHelp, EveryWindowsPageOpensAndNamesItsControls) {
    for (Form* form : model_windows()) {
        const QString page = help_page(*form);
        ASSERT_FALSE(page.isEmpty()) << name_of(*form) << " has no help page";
        const QString html = page_html(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString() << " is not in the program";
        QTextDocument document;
        document.setHtml(html);
        const QString text = document.toPlainText();
        for (const ControlHelp& entry : control_help(*form))
            EXPECT_TRUE(text.contains(entry.name))
                << page.toStdString() << " does not name " << entry.name.toStdString();

        // F1 shows it in the help window.
        show_help(page);
        QWidget* window = help_window();
        ASSERT_NE(window, nullptr);
        auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("help_text"));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->source().fileName(), page);
        EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty());
        EXPECT_FALSE(browser->documentTitle().isEmpty()) << page.toStdString();
        window->hide();
    }
}

// Every link of every page leads to a page of the program (and to an anchor the page has); every
// page but the contents links back to it, and the contents reaches every page.
TEST_F(WindowHelp, PagesHaveNoDeadLinks) {
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    static const QRegularExpression href(QStringLiteral(R"re(href\s*=\s*"([^"]*)")re"));
    std::set<QString> from_contents;
    for (const QString& page : pages) {
        const QString html = page_html(page);
        bool to_contents = false;
        for (const auto& m : href.globalMatch(html)) {
            const QString link = m.captured(1);
            if (link.startsWith(QStringLiteral("http")) ||
                link.startsWith(QStringLiteral("mailto")))
                continue;
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString file = target.isEmpty() ? page : target;
            EXPECT_TRUE(pages.contains(file))
                << page.toStdString() << " links to " << link.toStdString();
            if (!anchor.isEmpty()) {
                const QString t = page_html(file);
                EXPECT_TRUE(t.contains(QStringLiteral("name=\"%1\"").arg(anchor)) ||
                            t.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                    << page.toStdString() << " links to " << link.toStdString();
            }
            to_contents = to_contents || file == QStringLiteral("index.html");
            if (page == QStringLiteral("index.html"))
                from_contents.insert(file);
        }
        if (page != QStringLiteral("index.html")) {
            EXPECT_TRUE(to_contents) << page.toStdString() << " does not link to the contents";
        }
    }
    for (const QString& page : pages)
        if (page != QStringLiteral("index.html")) {
            EXPECT_TRUE(from_contents.count(page) == 1)
                << "the contents does not link to " << page.toStdString();
        }
}

// Ctrl+F in the help window opens the find bar; typing finds the text on the page and says so
// when it is not there.
TEST_F(WindowHelp, FindsTextOnAPage) {
    show_help(QStringLiteral("index.html"));
    QWidget* window = help_window();
    ASSERT_NE(window, nullptr);
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("help_text"));
    auto* find = window->findChild<QLineEdit*>(QStringLiteral("help_find"));
    ASSERT_NE(find, nullptr);
    for (QShortcut* s : window->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(QKeySequence::Find))
            emit s->activated();
    EXPECT_TRUE(find->isVisibleTo(window));
    find->setText(QStringLiteral("Convergence"));
    emit find->textEdited(find->text());
    EXPECT_EQ(browser->textCursor().selectedText(), "Convergence");
    find->setText(QStringLiteral("no such words here"));
    emit find->textEdited(find->text());
    EXPECT_FALSE(browser->textCursor().hasSelection());
    window->hide();
}

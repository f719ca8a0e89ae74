// Every caption, item and label text of every window fits the room its control gives it, with
// the style's indicator, spacing, frame and margins taken off, in the interface face at scale 1.

#include "all_windows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace {
struct Misfit {
    std::string where;
    int need;
    int room;
};

// The text as drawn: a mnemonic's ampersand takes no room ("&&" draws one).
QString drawn(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int advance(const QWidget* w, const QString& text) {
    return QFontMetrics(w->font()).horizontalAdvance(drawn(text));
}

// The width a check box or radio button leaves its text: its own width less the indicator and
// the spacing between indicator and text.
int indicator_room(const QAbstractButton* b, bool radio) {
    const QStyle* s = b->style();
    const int indicator = s->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
    const int spacing = s->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    return b->width() - indicator - spacing;
}

// A push button's text room: its frame on both sides and the style's button margin.
int push_button_room(const QPushButton* b) {
    const QStyle* s = b->style();
    int room = b->width() - 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) -
               s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    if (!b->icon().isNull())
        room -= b->iconSize().width() + 4; // icon and the gap Qt leaves before the text
    return room;
}

// An edit box's text room: the frame on both sides and the 2-pixel margin Qt keeps inside it.
int edit_room(const QLineEdit* e) {
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins m = e->textMargins();
    return e->width() - 2 * frame - 2 * 2 - m.left() - m.right();
}

int spin_box_room(const QAbstractSpinBox* b) {
    QStyleOptionSpinBox opt;
    opt.initFrom(b);
    opt.rect = QRect(QPoint(0, 0), b->size());
    opt.frame = b->hasFrame();
    opt.buttonSymbols = b->buttonSymbols();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                      QStyle::SC_SpinBoxDown;
    const QRect field =
        b->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, b);
    return field.width() - 2 * 2;
}

// A group box's title room: the group's width less the label's inset on each side.
int group_title_room(const QGroupBox* g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.rect = QRect(QPoint(0, 0), g->size());
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = g->alignment();
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return g->width() - 2 * label.left();
}

std::vector<Misfit> misfits() {
    std::vector<Misfit> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const std::string window = top->windowTitle().toStdString();
        const auto check = [&](const QWidget* w, const QString& what, int need, int room) {
            if (need > room)
                found.push_back({window + ": " + w->metaObject()->className() + " \"" +
                                     what.toStdString() + "\"",
                                 need, room});
        };
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (const auto* r = qobject_cast<const QRadioButton*>(w)) {
                check(w, r->text(), advance(w, r->text()), indicator_room(r, true));
                // An item's indicator and text lie within its group, and in sight within the
                // group's own parent.
                if (const auto* g = qobject_cast<const QGroupBox*>(w->parentWidget())) {
                    const int tall = std::max(
                        r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, r),
                        QFontMetrics(r->font()).height());
                    const int bottom = w->y() + (w->height() + tall) / 2;
                    check(w, r->text() + " (bottom within its group)", bottom, g->height() - 1);
                    if (g->parentWidget() != nullptr && g->parentWidget() != g->window())
                        check(w, r->text() + " (in sight within the group's parent)",
                              g->y() + bottom, g->parentWidget()->height());
                }
            } else if (const auto* c = qobject_cast<const QCheckBox*>(w)) {
                check(w, c->text(), advance(w, c->text()), indicator_room(c, false));
            } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
                if (!b->text().isEmpty())
                    check(w, b->text(), advance(w, b->text()), push_button_room(b));
            } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
                check(w, g->title(), advance(w, g->title()), group_title_room(g));
            } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
                if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                    continue;
                // A label is as wide as its text, and within its parent.
                const int indent = l->indent() > 0 ? l->indent() : 0;
                for (const QString& line : l->text().split(QLatin1Char('\n')))
                    check(w, line, advance(w, line) + 2 * l->margin() + indent,
                          l->contentsRect().width());
                if (w->parentWidget() != nullptr && w->parentWidget() != top) {
                    check(w, l->text() + " (right edge within its parent)",
                          w->geometry().right() + 1, w->parentWidget()->width());
                    // No box or button (they paint opaque) of its own parent covers its text.
                    const QRect text_box(w->pos(), QSize(advance(w, l->text()), w->height()));
                    for (const QWidget* s :
                         w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        const bool opaque = qobject_cast<const QLineEdit*>(s) ||
                                            qobject_cast<const QAbstractSpinBox*>(s) ||
                                            qobject_cast<const QPushButton*>(s) ||
                                            qobject_cast<const QToolButton*>(s);
                        if (!opaque || s->isHidden() || !s->geometry().intersects(text_box))
                            continue;
                        check(w, l->text() + " (covered by a " + s->metaObject()->className() + ")",
                              text_box.right() + 1, s->geometry().left());
                    }
                }
            } else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
                check(w, s->text(), advance(w, s->text()), spin_box_room(s));
            } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
                // A spin box's own edit field is checked with its box.
                if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) == nullptr)
                    check(w, e->text(), advance(w, e->text()), edit_room(e));
            }
        }
    }
    return found;
}
} // namespace

TEST_F(AllWindows, EveryTextFitsItsControl) {
    const std::vector<Misfit> found = misfits();
    for (const Misfit& m : found)
        ADD_FAILURE() << m.where << " needs " << m.need << " pixels, has " << m.room;
    EXPECT_TRUE(found.empty());
}

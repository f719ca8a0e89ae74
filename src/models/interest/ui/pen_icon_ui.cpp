#include "models/interest/ui/pen_icon_ui.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
constexpr int glyph_side = 16; // logical pixels

// The glyph on a 16 x 16 grid of logical pixels, scaled to the rectangle it is painted into.
void paint_pen(QPainter& painter, const QRectF& rect, QIcon::Mode mode) {
    const bool disabled = mode == QIcon::Disabled;
    const QColor outline = disabled ? QColor(150, 150, 150) : QColor(40, 40, 40);
    const QColor body = disabled ? QColor(205, 205, 205) : QColor(240, 190, 60);
    const QColor wood = disabled ? QColor(225, 225, 225) : QColor(245, 215, 170);
    const QColor end = disabled ? QColor(190, 190, 190) : QColor(220, 110, 120);
    const QColor ink = disabled ? QColor(150, 150, 150) : QColor(30, 60, 200);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal side = std::min(rect.width(), rect.height());
    painter.translate(rect.center());
    painter.scale(side / 16, side / 16);
    painter.translate(-8, -8);

    // The line the pen has just drawn, under its tip.
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(1.5, 14.5), QPointF(6.5, 14.5));

    // The pencil along the diagonal: the shaft from (5, 11) to (12, 4), 3.2 wide.
    painter.translate(3, 13);
    painter.rotate(-45);
    const qreal w = 1.6; // half the width of the shaft
    QPen edge(outline, 0.8);
    edge.setJoinStyle(Qt::RoundJoin);
    painter.setPen(edge);
    QPainterPath point; // the sharpened wood, from the tip at the origin
    point.moveTo(0, 0);
    point.lineTo(3.2, -w);
    point.lineTo(3.2, w);
    point.closeSubpath();
    painter.setBrush(wood);
    painter.drawPath(point);
    painter.setBrush(outline); // the lead
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(1.1, -0.55), QPointF(1.1, 0.55)}));
    painter.setBrush(body);
    painter.drawRect(QRectF(3.2, -w, 8, 2 * w));
    painter.setBrush(end); // the eraser
    painter.drawRect(QRectF(11.2, -w, 2.2, 2 * w));
    painter.restore();
}

// The glyph painted afresh in device pixels at one device pixel ratio.
QPixmap pen_pixmap(qreal ratio, QIcon::Mode mode) {
    const int side = static_cast<int>(std::lround(glyph_side * ratio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint_pen(painter, QRectF(0, 0, side, side), mode);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
} // namespace

QIcon pen_icon() {
    QIcon icon;
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            icon.addPixmap(pen_pixmap(ratio, mode), mode);
    return icon;
}

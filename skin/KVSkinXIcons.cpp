/*
 * Draws the four message box pictures as vector shapes in a unit square and renders them into a
 * pixmap for each size in a fixed list. MessageIcon first turns away other kinds, then scales the
 * painter by the pixmap size, so Draw works with fractions from 0 to 1 whatever the size. Colours
 * come from the skin data, except the fixed warning and critical backgrounds.
 */
#include "KVSkinXIcons.h"

#include "KVSkinXData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn in a unit square; the pixmaps hold plain pixels, so an icon kept
// somewhere does not depend on the package's code.
constexpr int Sizes[] = {16, 24, 32, 48, 64, 96, 128};
constexpr QRgb WarningAmber = 0xe3a21a;
constexpr QRgb CriticalRed = 0xc42b1c;

QPen Stroke(QColor color, qreal width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Dot(QPainter &painter, QPointF centre, qreal radius, QColor color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
}

// The radius of 0.46 leaves 0.04 of the side free around the disc, which keeps its smoothed edge
// inside the pixmap: at 64 pixels about 2.6.
void Disc(QPainter &painter, QColor color) { Dot(painter, QPointF(0.5, 0.5), 0.46, color); }

void Draw(QPainter &painter, QStyle::StandardPixmap kind, const TKVSkinData &data)
{
    const QColor mark(data.AccentText);
    switch (kind) {
    case QStyle::SP_MessageBoxInformation:
        Disc(painter, QColor(data.Accent));
        Dot(painter, QPointF(0.5, 0.29), 0.065, mark);
        painter.setPen(Stroke(mark, 0.12));
        painter.drawLine(QPointF(0.5, 0.45), QPointF(0.5, 0.73));
        break;
    case QStyle::SP_MessageBoxQuestion: {
        Disc(painter, QColor(data.Accent));
        const QRectF bow(0.37, 0.23, 0.26, 0.26);
        QPainterPath hook;
        hook.arcMoveTo(bow, 180);
        // Angles run counterclockwise from three o'clock, so a sweep of -225 from 180 goes
        // clockwise over the top and ends at -45, the lower right, from where the stem leads back
        // to the middle.
        hook.arcTo(bow, 180, -225);
        hook.lineTo(0.5, 0.55);
        hook.lineTo(0.5, 0.6);
        painter.setPen(Stroke(mark, 0.1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hook);
        Dot(painter, QPointF(0.5, 0.75), 0.065, mark);
        break;
    }
    case QStyle::SP_MessageBoxWarning: {
        const QColor amber(WarningAmber);
        const QPointF corners[] = {{0.5, 0.1}, {0.92, 0.86}, {0.08, 0.86}};
        // The outline in the fill colour rounds the corners and widens the triangle by half the
        // pen, 0.05, so it reaches from 0.03 to 0.97 across.
        painter.setPen(Stroke(amber, 0.1));
        painter.setBrush(amber);
        painter.drawPolygon(corners, 3);
        const QColor text(data.Text);
        painter.setPen(Stroke(text, 0.1));
        painter.drawLine(QPointF(0.5, 0.38), QPointF(0.5, 0.6));
        Dot(painter, QPointF(0.5, 0.74), 0.06, text);
        break;
    }
    case QStyle::SP_MessageBoxCritical:
        Disc(painter, QColor(CriticalRed));
        painter.setPen(Stroke(mark, 0.1));
        painter.drawLine(QPointF(0.34, 0.34), QPointF(0.66, 0.66));
        painter.drawLine(QPointF(0.66, 0.34), QPointF(0.34, 0.66));
        break;
    default: break;
    }
}

} // namespace

namespace KVSkinXIcons {

QIcon MessageIcon(QStyle::StandardPixmap kind, const TKVSkinData &data)
{
    switch (kind) {
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_MessageBoxQuestion:
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical: break;
    default: return QIcon();
    }
    QIcon icon;
    for (int size : Sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size, size);
        Draw(painter, kind, data);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace KVSkinXIcons

/*
 * Paints an application's widgets in a flat look whose colours, corner radius and a few switches
 * come from one skin data record, on top of Qt's Fusion style. Qt calls the overridden virtual
 * functions; these dispatch on the element to a helper that either paints it or hands it on to
 * QProxyStyle, often with a copied and adjusted option so that Fusion draws the text. polish marks
 * widgets it changes with dynamic properties, which unpolish reads to undo the changes and
 * DrawPanel reads to frame dialogs. The sizes in pixelMetric and sizeFromContents must agree with
 * the insets the painting helpers use.
 */
#include "KVSkinXStyle.h"

#include "KVSkinXData.h"
#include "KVSkinXIcons.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

namespace {

// Set on the widgets whose palette or background this style changed, so
// that unpolishing gives exactly those back what they had.
constexpr char SkinPaletteProperty[] = "KVSkinXPalette";
constexpr char SkinFrameProperty[] = "KVSkinXFrame";
constexpr char SkinFillProperty[] = "KVSkinXFill";
// Shared by three places that must agree: sizeFromContents widens a menu button by it,
// DrawToolButton cuts the same strip off the caption, and pixelMetric derives the width of a split
// button's menu half from it.
constexpr int MenuIndicatorWidth = 12;

// An outline of one logical pixel on whole pixels, at any screen scale.
QRectF Outline(const QRect &rect) { return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5); }

// Either colour may be invalid for none.
void FillRounded(QPainter *painter, const QRect &rect, qreal radius, const QColor &fill, const QColor &border)
{
    if (!fill.isValid() && !border.isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // A border of width 1 is centred on its path, so the path moves in by half a pixel: a rect of
    // 10 by 10 at the origin is outlined from 0.5 to 9.5. Without a border the fill takes the
    // whole rect.
    painter->drawRoundedRect(border.isValid() ? Outline(rect) : QRectF(rect), radius, radius);
    painter->restore();
}

void HorizontalLine(QPainter *painter, int left, int right, int y, const QColor &color)
{
    painter->fillRect(QRect(left, y, right - left + 1, 1), color);
}

void VerticalLine(QPainter *painter, int x, int top, int bottom, const QColor &color)
{
    painter->fillRect(QRect(x, top, 1, bottom - top + 1), color);
}

void Chevron(QPainter *painter, const QRectF &rect, Qt::ArrowType direction, const QColor &color)
{
    // The arrow grows with the smaller side within limits: 12 pixels give 2.64, 10 give 2.2 and
    // are raised to 2.5, 24 give 5.28 and are cut to 4.5.
    const qreal half = std::clamp(std::min(rect.width(), rect.height()) * 0.22, 2.5, 4.5);
    const QPointF c = rect.center();
    QPointF points[3];
    switch (direction) {
    case Qt::UpArrow:
        points[0] = c + QPointF(-half, half / 2);
        points[1] = c + QPointF(0, -half / 2);
        points[2] = c + QPointF(half, half / 2);
        break;
    case Qt::LeftArrow:
        points[0] = c + QPointF(half / 2, -half);
        points[1] = c + QPointF(-half / 2, 0);
        points[2] = c + QPointF(half / 2, half);
        break;
    case Qt::RightArrow:
        points[0] = c + QPointF(-half / 2, -half);
        points[1] = c + QPointF(half / 2, 0);
        points[2] = c + QPointF(-half / 2, half);
        break;
    default:
        points[0] = c + QPointF(-half, -half / 2);
        points[1] = c + QPointF(0, half / 2);
        points[2] = c + QPointF(half, -half / 2);
        break;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(points, 3);
    painter->restore();
}

bool Enabled(const QStyleOption *option) { return option->state & QStyle::State_Enabled; }

bool Hovered(const QStyleOption *option) { return (option->state & QStyle::State_MouseOver) && Enabled(option); }

QRect Square(const QRect &rect)
{
    // The largest square in the middle of the rect: 20 by 16 gives a side of 16, so a check box or
    // radio button is not stretched.
    const int side = std::min(rect.width(), rect.height());
    QRect square(0, 0, side, side);
    square.moveCenter(rect.center());
    return square;
}

void SetSkinColor(QWidget *widget, QPalette::ColorRole role, QRgb color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(color));
    widget->setPalette(palette);
    widget->setProperty(SkinPaletteProperty, true);
}

// A dialog carries its own frame: without a window manager nothing else
// sets it off from the window below.
bool FramedWindow(const QWidget *widget) { return widget->isWindow() && widget->windowType() == Qt::Dialog; }

// The part of a progress bar's contents that shows its progress.
QRect ProgressChunk(const QStyleOptionProgressBar &bar, const QRect &contents)
{
    // The caller must make sure that maximum is above minimum, else this divides by zero; both
    // callers in drawControl test it. A progress of 50 in 0 to 200 gives 0.25, and a contents
    // width of 120 then gives a chunk of 30. The clamp keeps a value outside the range, such as
    // one below the minimum after a reset, from giving a negative or too long chunk.
    const qreal share = std::clamp(qreal(bar.progress - bar.minimum) / (bar.maximum - bar.minimum), 0.0, 1.0);
    QRect chunk = contents;
    if (bar.state & QStyle::State_Horizontal) {
        chunk.setWidth(qRound(contents.width() * share));
        // The chunk starts at the left edge. Inverted appearance and right-to-left layout each
        // move it to the other side, and together they cancel out.
        if (bar.invertedAppearance != (bar.direction == Qt::RightToLeft))
            chunk.moveRight(contents.right());
    } else {
        chunk.setHeight(qRound(contents.height() * share));
        if (!bar.invertedAppearance)
            chunk.moveBottom(contents.bottom());
    }
    return chunk;
}

// A fill and a border for FillRounded. A default QColor is invalid and stands for nothing to
// paint, so TFill {} leaves the background as it is.
struct TFill
{
    QColor Fill;
    QColor Border;
};

// A button's fill by its state. A raised-only button (a ribbon or status bar
// button) shows nothing while nothing happens to it.
TFill ButtonFill(const TKVSkinData &data, QStyle::State state, bool autoRaise)
{
    // The order of the tests is the precedence: disabled wins over pressed, pressed over checked
    // and checked over hover, since several flags can be set at once. A checked button under the
    // mouse takes the pressed fill but keeps the checked border.
    if (!(state & QStyle::State_Enabled)) {
        if (state & QStyle::State_On)
            return {QColor(data.Separator), QColor(data.Border)};
        return autoRaise ? TFill {} : TFill {QColor(data.Surface), QColor(data.Separator)};
    }
    if (state & QStyle::State_Sunken)
        return {QColor(data.Pressed), QColor(data.CheckedBorder)};
    if (state & QStyle::State_On)
        return {QColor((state & QStyle::State_MouseOver) ? data.Pressed : data.Checked), QColor(data.CheckedBorder)};
    if (state & QStyle::State_MouseOver)
        return {QColor(data.Hover), QColor(data.HoverBorder)};
    return autoRaise ? TFill {} : TFill {QColor(data.Base), QColor(data.Border)};
}

} // namespace

// The base is Fusion by name, not the platform's own style, because the helpers rely on it for
// text, layout and the elements they pass on. QProxyStyle takes ownership of the created style.
TKVSkinXStyle::TKVSkinXStyle(const TKVSkinData &data)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , FData(data)
{}

QPalette TKVSkinXStyle::standardPalette() const { return KVSkinXData::Palette(FData); }

void TKVSkinXStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Tabs and header sections show where the mouse is.
    if (qobject_cast<QTabBar *>(widget) || qobject_cast<QHeaderView *>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // A ribbon group's caption names the group; it is not content.
    if (widget->objectName() == QLatin1String("RibbonGroupCaption"))
        SetSkinColor(widget, QPalette::WindowText, FData.SubtleText);
    // The backstage pages are sheets of paper beside the list.
    else if (widget->objectName() == QLatin1String("BackstageView")) {
        SetSkinColor(widget, QPalette::Window, FData.Base);
        // The fill is turned on and marked where it was off. A widget that filled its background
        // itself gets no marker, and unpolish leaves it filling.
        if (!widget->autoFillBackground()) {
            widget->setAutoFillBackground(true);
            widget->setProperty(SkinFillProperty, true);
        }
    }
    // A styled background makes Qt draw PE_Widget for the window, and DrawPanel answers that with
    // the frame if the marker is set. A dialog that had the attribute before stays unmarked and
    // gets no frame there.
    if (FramedWindow(widget) && !widget->testAttribute(Qt::WA_StyledBackground)) {
        widget->setAttribute(Qt::WA_StyledBackground);
        widget->setProperty(SkinFrameProperty, true);
    }
}

void TKVSkinXStyle::unpolish(QWidget *widget)
{
    // An invalid QVariant removes the dynamic property, so a second unpolish does nothing more
    // here. An empty palette has no colour set and makes the widget inherit its colours again.
    if (widget->property(SkinPaletteProperty).toBool()) {
        widget->setProperty(SkinPaletteProperty, QVariant());
        widget->setPalette(QPalette());
    }
    if (widget->property(SkinFrameProperty).toBool()) {
        widget->setProperty(SkinFrameProperty, QVariant());
        widget->setAttribute(Qt::WA_StyledBackground, false);
    }
    if (widget->property(SkinFillProperty).toBool()) {
        widget->setProperty(SkinFillProperty, QVariant());
        widget->setAutoFillBackground(false);
    }
    QProxyStyle::unpolish(widget);
}

// Decides for the panel and the label alike. DrawPushButtonPanel fills with the accent and
// drawControl writes the caption in AccentText under the same condition; if the two differed,
// light text could land on a light button. It is false for an option that is no
// QStyleOptionButton.
bool TKVSkinXStyle::DefaultFilled(const QStyleOption *option) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    return FData.FilledDefaultButton && button && (button->features & QStyleOptionButton::DefaultButton) &&
        Enabled(option);
}

// Paints a push button's panel and then its focus ring on top. If the option is a plain
// QStyleOption, the button counts as neither default nor flat and its state alone decides.
void TKVSkinXStyle::DrawPushButtonPanel(const QStyleOption *option, QPainter *painter) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
    const bool flat = button && (button->features & QStyleOptionButton::Flat);
    const QStyle::State state = option->state;
    const bool focus = (state & State_HasFocus) && Enabled(option);
    const QRect rect = option->rect;
    TFill fill;
    if (DefaultFilled(option)) {
        const QColor accent((state & State_Sunken) ? QColor(FData.Accent).darker(120)
                                : Hovered(option)  ? QColor(FData.AccentHover)
                                                   : QColor(FData.Accent));
        fill = {accent, accent};
    } else {
        fill = ButtonFill(FData, state, flat);
        // Without the accent fill the default button is known by its accent frame. Pressed and
        // checked keep the border of ButtonFill, so that their state stays readable.
        if (isDefault && Enabled(option) && !(state & (State_Sunken | State_On)))
            fill.Border = QColor(FData.Accent);
    }
    FillRounded(painter, rect, FData.Radius, fill.Fill, fill.Border);
    if (!focus)
        return;
    // The focus is a ring: inside a filled button a light one, else the
    // accent doubled.
    if (DefaultFilled(option)) {
        QColor ring(FData.AccentText);
        ring.setAlpha(190);
        FillRounded(painter, rect.adjusted(2, 2, -2, -2), FData.Radius - 1, QColor(), ring);
    } else {
        FillRounded(painter, rect, FData.Radius, QColor(), QColor(FData.Accent));
        // The second outline lies one pixel further in, which makes a ring of two pixels; max
        // keeps the radius from going below 0 for a skin with square corners.
        FillRounded(painter, rect.adjusted(1, 1, -1, -1), std::max(0, FData.Radius - 1), QColor(),
                    QColor(FData.Accent));
    }
}

// Draws the frame of line edits, combo boxes and spin boxes. With fill false, as for
// PE_FrameLineEdit, the background colour stays invalid and what lies inside the frame remains
// visible.
void TKVSkinXStyle::DrawFieldFrame(const QStyleOption *option, QPainter *painter, bool fill) const
{
    const QStyle::State state = option->state;
    const bool open = state & (State_HasFocus | State_On);
    QColor background = fill ? QColor(FData.Base) : QColor();
    QColor border(FData.Border);
    if (!Enabled(option)) {
        background = fill ? QColor(FData.Surface) : QColor();
        border = QColor(FData.Separator);
    } else if (open) {
        border = QColor(FData.Accent);
    } else if (state & State_MouseOver) {
        border = QColor(FData.CheckedBorder);
    }
    FillRounded(painter, option->rect, FData.Radius, background, border);
    // A field with the focus is underlined in the accent.
    if (open && Enabled(option)) {
        const QRect r = option->rect;
        painter->save();
        // The whole rounded field is painted again in the accent, but the clip lets through the
        // last two pixel rows: at a height of 24, rows 22 and 23. The line thus follows the
        // rounded corners instead of sticking out at them.
        painter->setClipRect(r.adjusted(0, r.height() - 2, 0, 0));
        FillRounded(painter, r, FData.Radius, QColor(FData.Accent), QColor());
        painter->restore();
    }
}

// Answers true when the element is finished, also where nothing is drawn on purpose, and false
// when drawPrimitive must go on to DrawIndicator and Fusion. A new case that paints a complete
// element has to return true, or Fusion paints over it.
bool TKVSkinXStyle::DrawPanel(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const QRect r = option->rect;
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: DrawPushButtonPanel(option, painter); return true;
    case PE_PanelButtonTool: {
        const TFill fill = ButtonFill(FData, option->state, option->state & State_AutoRaise);
        FillRounded(painter, r, FData.Radius, fill.Fill, fill.Border);
        return true;
    }
    // Nothing is painted for these, and true keeps Fusion's version away. The default button shows
    // in DrawPushButtonPanel, and DrawToolButton draws the menu half of a split button itself.
    case PE_FrameDefaultButton:
    case PE_FrameStatusBarItem:
    case PE_PanelToolBar:
    case PE_IndicatorToolBarHandle:
    case PE_IndicatorButtonDropDown: return true;
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (!frame || frame->lineWidth <= 0) {
            painter->fillRect(r, option->palette.brush(QPalette::Base));
            return true;
        }
        DrawFieldFrame(option, painter, true);
        return true;
    }
    case PE_FrameLineEdit: DrawFieldFrame(option, painter, false); return true;
    case PE_Frame: {
        // The ribbon's groups sit on the window's surface between two lines.
        if (widget && widget->objectName() == QLatin1String("RibbonScroller")) {
            HorizontalLine(painter, r.left(), r.right(), r.top(), QColor(FData.Separator));
            HorizontalLine(painter, r.left(), r.right(), r.bottom(), QColor(FData.Separator));
            return true;
        }
        const bool editing = (option->state & State_HasFocus) &&
            (qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget));
        FillRounded(painter, r, 0, QColor(), QColor(editing ? FData.Accent : FData.Border));
        return true;
    }
    case PE_FrameWindow:
    case PE_FrameDockWidget:
    case PE_FrameMenu: FillRounded(painter, r, 0, QColor(), QColor(FData.Border)); return true;
    case PE_FrameGroupBox: FillRounded(painter, r, FData.Radius, QColor(), QColor(FData.Separator)); return true;
    case PE_FrameTabWidget: FillRounded(painter, r, 0, QColor(), QColor(FData.Separator)); return true;
    case PE_FrameTabBarBase:
        HorizontalLine(painter, r.left(), r.right(), r.bottom(), QColor(FData.Separator));
        return true;
    case PE_PanelMenu: painter->fillRect(r, QColor(FData.Base)); return true;
    // The frame is drawn for windows that polish marked; other widgets with a styled background go
    // on to the base.
    case PE_Widget:
        if (widget && widget->property(SkinFrameProperty).toBool()) {
            FillRounded(painter, r, 0, QColor(), QColor(FData.Border));
            return true;
        }
        return false;
    case PE_PanelTipLabel:
        painter->fillRect(r, option->palette.brush(QPalette::ToolTipBase));
        FillRounded(painter, r, 0, QColor(), QColor(FData.Border));
        return true;
    case PE_PanelStatusBar:
        painter->fillRect(r, QColor(FData.StatusBar));
        HorizontalLine(painter, r.left(), r.right(), r.top(), QColor(FData.Separator));
        return true;
    case PE_IndicatorToolBarSeparator:
        if (option->state & State_Horizontal)
            VerticalLine(painter, r.center().x(), r.top() + 3, r.bottom() - 3, QColor(FData.Separator));
        else
            HorizontalLine(painter, r.left() + 3, r.right() - 3, r.center().y(), QColor(FData.Separator));
        return true;
    case PE_PanelItemViewItem:
        if (Hovered(option) && !(option->state & State_Selected))
            painter->fillRect(r, QColor(FData.Hover));
        return false; // the view's own background and the selection follow
    case PE_FrameFocusRect:
        // Buttons and fields show the focus in their own frame, a view in its
        // selection; only the labels of check boxes and radio buttons get a
        // ring.
        if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget))
            FillRounded(painter, r, 2, QColor(), QColor(FData.Accent));
        return true;
    default: return false;
    }
}

bool TKVSkinXStyle::DrawIndicator(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *) const
{
    const QColor arrow(Enabled(option) ? FData.SubtleText : FData.DisabledText);
    switch (element) {
    case PE_IndicatorArrowDown: Chevron(painter, option->rect, Qt::DownArrow, arrow); return true;
    case PE_IndicatorArrowUp: Chevron(painter, option->rect, Qt::UpArrow, arrow); return true;
    case PE_IndicatorArrowLeft: Chevron(painter, option->rect, Qt::LeftArrow, arrow); return true;
    case PE_IndicatorArrowRight: Chevron(painter, option->rect, Qt::RightArrow, arrow); return true;
    case PE_IndicatorHeaderArrow:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option))
            Chevron(painter, option->rect,
                    header->sortIndicator == QStyleOptionHeader::SortUp ? Qt::UpArrow : Qt::DownArrow, arrow);
        return true;
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorRadioButton: {
        const bool radio = element == PE_IndicatorRadioButton;
        const bool enabled = Enabled(option);
        // A partly checked box counts as marked: it gets the accent fill, and a dash takes the
        // place of the tick further down.
        const bool marked = option->state & (State_On | State_NoChange);
        const QRect box = Square(option->rect);
        QColor fill, border;
        if (!enabled) {
            fill = QColor(marked ? FData.Border : FData.Surface);
            border = QColor(FData.Border);
        } else if (marked) {
            fill = QColor(Hovered(option) ? FData.AccentHover : FData.Accent);
            border = fill;
        } else {
            fill = QColor((option->state & State_Sunken) ? FData.Pressed : FData.Base);
            border = QColor(Hovered(option) ? FData.Accent : FData.DisabledText);
        }
        // Half the side makes the radio button a circle. A check box gets at most 3, so that it
        // cannot be mistaken for one in a skin with large corners: a Radius of 2 or 3 gives 3 in
        // both cases.
        FillRounded(painter, box, radio ? box.width() / 2.0 : std::min(3, FData.Radius + 1), fill, border);
        if (!marked)
            return true;
        const QColor mark(enabled ? FData.AccentText : FData.Base);
        const qreal side = box.width();
        const QPointF origin = box.topLeft();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (radio) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(mark);
            painter->drawEllipse(QRectF(box).center(), side * 0.2, side * 0.2);
        } else {
            // The mark is placed in fractions of the side, so it scales with the box. With a side
            // of 16 the pen is 1.92 wide and the dash runs from 4.48 to 11.52; the lower limit of
            // 1.5 keeps the mark visible in small boxes.
            painter->setPen(QPen(mark, std::max(1.5, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            if (option->state & State_NoChange) {
                painter->drawLine(origin + QPointF(side * 0.28, side * 0.5), origin + QPointF(side * 0.72, side * 0.5));
            } else {
                const QPointF tick[3] = {origin + QPointF(side * 0.26, side * 0.52),
                                         origin + QPointF(side * 0.43, side * 0.69),
                                         origin + QPointF(side * 0.75, side * 0.34)};
                painter->drawPolyline(tick, 3);
            }
        }
        painter->restore();
        return true;
    }
    default: return false;
    }
}

void TKVSkinXStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (DrawPanel(element, option, painter, widget) || DrawIndicator(element, option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Paints tabs that lie above their page. Other positions go to Fusion, because the marker line is
// placed at the lower edge, next to the page.
void TKVSkinXStyle::DrawTabShape(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab || (tab->shape != QTabBar::RoundedNorth && tab->shape != QTabBar::TriangularNorth)) {
        QProxyStyle::drawControl(CE_TabBarTabShape, option, painter, widget);
        return;
    }
    const QRect r = tab->rect;
    const bool selected = tab->state & State_Selected;
    if (Hovered(tab) && !selected)
        FillRounded(painter, r.adjusted(2, 3, -2, -2), FData.Radius, QColor(FData.Hover), QColor());
    if (selected) {
        // The marker stays clear of the tab's sides: a tab 100 wide loses 10 at each side and gets
        // a line of 80, one 40 wide loses 8 and gets 24. The + 1 makes up for bottom() being the
        // last row inside, so a marker of 3 ends exactly on it.
        const int inset = std::min(10, r.width() / 5);
        const QRect marker(r.left() + inset, r.bottom() - FData.TabMarker + 1, r.width() - 2 * inset, FData.TabMarker);
        FillRounded(painter, marker, FData.TabMarker / 2.0, QColor(Enabled(tab) ? FData.Accent : FData.Border),
                    QColor());
    }
}

void TKVSkinXStyle::DrawHeaderSection(const QStyleOption *option, QPainter *painter) const
{
    const QRect r = option->rect;
    painter->fillRect(r, QColor(Hovered(option) && (option->state & State_Raised) ? FData.Hover : FData.Base));
    HorizontalLine(painter, r.left(), r.right(), r.bottom(), QColor(FData.Separator));
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    // The dividing line is left out after the last or sole horizontal section, where nothing
    // follows. Vertical sections get a line of full height, which joins up into an edge beside the
    // rows.
    if (header && header->orientation == Qt::Horizontal && header->position != QStyleOptionHeader::End &&
        header->position != QStyleOptionHeader::OnlyOneSection)
        VerticalLine(painter, r.right(), r.top() + 4, r.bottom() - 4, QColor(FData.Separator));
    else if (header && header->orientation == Qt::Vertical)
        VerticalLine(painter, r.right(), r.top(), r.bottom(), QColor(FData.Separator));
}

void TKVSkinXStyle::DrawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item) {
        QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    painter->fillRect(r, QColor(FData.Base));
    // A separator with a text is a section heading; it goes on to Fusion, which can draw the text.
    if (item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty()) {
        HorizontalLine(painter, r.left() + 8, r.right() - 8, r.center().y(), QColor(FData.Separator));
        return;
    }
    // The item under the mouse is tinted, its text keeps its colour.
    QStyleOptionMenuItem plain = *item;
    // Fusion would draw its own highlight for a selected item, over the tint and with another text
    // colour, so the flag is cleared in a copy. A disabled item under the mouse gets no tint and
    // keeps the flag.
    if ((item->state & State_Selected) && Enabled(item)) {
        FillRounded(painter, r.adjusted(3, 1, -3, -1), FData.Radius, QColor(FData.Hover), QColor(FData.HoverBorder));
        plain.state &= ~State_Selected;
    }
    QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
}

// In this switch return means the element is finished, while break leads to the call of the base
// at the end. Labels go to the base as a copy with one palette colour changed, since the option
// itself is const.
void TKVSkinXStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    const QRect r = option->rect;
    switch (element) {
    case CE_TabBarTabShape: DrawTabShape(option, painter, widget); return;
    case CE_TabBarTabLabel:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            QStyleOptionTab label = *tab;
            const bool accent = FData.AccentTabText && (tab->state & State_Selected) && Enabled(tab);
            label.palette.setColor(QPalette::WindowText, QColor(accent ? FData.Accent : FData.Text));
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    case CE_HeaderSection: DrawHeaderSection(option, painter); return;
    case CE_HeaderEmptyArea:
        painter->fillRect(r, QColor(FData.Base));
        HorizontalLine(painter, r.left(), r.right(), r.bottom(), QColor(FData.Separator));
        return;
    case CE_HeaderLabel:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            QStyleOptionHeader label = *header;
            // setColor without a group sets the disabled colour as well, so a disabled header is
            // left alone to keep its grey caption.
            if (Enabled(header))
                label.palette.setColor(QPalette::ButtonText, QColor(FData.SubtleText));
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    case CE_MenuItem: DrawMenuItem(option, painter, widget); return;
    case CE_MenuEmptyArea: painter->fillRect(r, QColor(FData.Base)); return;
    case CE_PushButtonLabel:
        if (DefaultFilled(option)) {
            QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton *>(option);
            label.palette.setColor(QPalette::ButtonText, QColor(FData.AccentText));
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            switch (frame->frameShape) {
            case QFrame::HLine:
                HorizontalLine(painter, r.left(), r.right(), r.center().y(), QColor(FData.Separator));
                return;
            case QFrame::VLine:
                VerticalLine(painter, r.center().x(), r.top() + 4, r.bottom() - 4, QColor(FData.Separator));
                return;
            case QFrame::Box:
            case QFrame::Panel:
            case QFrame::WinPanel: FillRounded(painter, r, 0, QColor(), QColor(FData.Border)); return;
            default: break;
            }
        }
        break;
    case CE_ToolBar: return;
    case CE_Splitter:
        // With the width of 5 from pixelMetric the line is in the middle, with two pixels of
        // surface on both sides. The state names the direction in which the panes are lined up, so
        // horizontal means an upright line.
        painter->fillRect(r, QColor(FData.Surface));
        if (option->state & State_Horizontal)
            VerticalLine(painter, r.center().x(), r.top(), r.bottom(), QColor(FData.Separator));
        else
            HorizontalLine(painter, r.left(), r.right(), r.center().y(), QColor(FData.Separator));
        return;
    case CE_ProgressBarGroove: FillRounded(painter, r, FData.Radius, QColor(FData.Separator), QColor()); return;
    case CE_ProgressBarContents:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
            bar && bar->maximum > bar->minimum) {
            FillRounded(painter, ProgressChunk(*bar, r), FData.Radius,
                        QColor(Enabled(bar) ? FData.Accent : FData.Border), QColor());
            return;
        }
        break; // a busy bar moves as Fusion moves it
    case CE_ProgressBarLabel:
        // The text is dark on the track and light on the accent.
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
            bar && bar->maximum > bar->minimum && (bar->state & State_Horizontal)) {
            if (!bar->textVisible)
                return;
            // The text is drawn twice at the same place, the second time in the light colour and
            // clipped to the chunk. Both the bar and this clip go through ProgressChunk, so the
            // colour changes at the chunk's edge: with 50 in 0 to 100, in the middle of the
            // contents.
            const QRect contents = proxy()->subElementRect(SE_ProgressBarContents, bar, widget);
            const bool enabled = Enabled(bar);
            painter->save();
            proxy()->drawItemText(painter, r, Qt::AlignCenter, bar->palette, enabled, bar->text, QPalette::Text);
            painter->setClipRect(ProgressChunk(*bar, contents));
            proxy()->drawItemText(painter, r, Qt::AlignCenter, bar->palette, enabled, bar->text,
                                  QPalette::HighlightedText);
            painter->restore();
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TKVSkinXStyle::DrawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!button) {
        QProxyStyle::drawComplexControl(CC_ToolButton, option, painter, widget);
        return;
    }
    // A split button has a menu half of its own that can be pressed. Without it a button that has
    // a menu is one piece and gets a small arrow in the label area.
    const bool split = button->subControls & SC_ToolButtonMenu;
    const bool instantMenu = !split && (button->features & QStyleOptionToolButton::HasMenu);
    const bool sunken = button->state & State_Sunken;
    const QRect buttonRect = proxy()->subControlRect(CC_ToolButton, button, SC_ToolButton, widget);
    const QRect menuRect = proxy()->subControlRect(CC_ToolButton, button, SC_ToolButtonMenu, widget);

    // A split button is one panel; the half that is pressed shows it.
    State panelState = button->state & ~State_Sunken;
    // Qt sets State_Sunken for a press on either half and names the half in activeSubControls. The
    // flag was taken out above and is given back if the button half is meant, so a press on the
    // menu half does not sink the caption.
    if (sunken && (!split || (button->activeSubControls & SC_ToolButton)))
        panelState |= State_Sunken;
    QStyleOption panel = *button;
    panel.state = panelState;
    // An auto-raise button at rest has no panel at all; pressing, checking or hovering brings it
    // up.
    if (!(panelState & State_AutoRaise) || (panelState & (State_Sunken | State_On)) || Hovered(button))
        proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);

    const QColor arrow(Enabled(button) ? FData.SubtleText : FData.DisabledText);
    if (split) {
        if (sunken && (button->activeSubControls & SC_ToolButtonMenu))
            FillRounded(painter, menuRect, FData.Radius, QColor(FData.Pressed), QColor(FData.CheckedBorder));
        if (Hovered(button) || sunken)
            VerticalLine(painter, menuRect.left(), menuRect.top() + 3, menuRect.bottom() - 3,
                         QColor(FData.HoverBorder));
        Chevron(painter, menuRect, Qt::DownArrow, arrow);
    }

    QStyleOptionToolButton label = *button;
    label.state = panelState;
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, button, widget);
    label.rect = buttonRect.adjusted(frame, frame, -frame, -frame);
    if (instantMenu) {
        QRect indicator;
        if (button->toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            indicator = QRect(label.rect.right() - 9, label.rect.bottom() - 9, 10, 10);
        } else {
            // The strip ends at the label's right edge: with right() at 79 and a width of 12 it
            // covers 68 to 79, and the label then ends at 67. sizeFromContents has added this
            // width, so the caption is not squeezed.
            indicator = QRect(label.rect.right() - MenuIndicatorWidth + 1, label.rect.top(), MenuIndicatorWidth,
                              label.rect.height());
            label.rect.setRight(indicator.left() - 1);
        }
        Chevron(painter, indicator, Qt::DownArrow, arrow);
    }
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

// Shared by the scroll bar's arrows and the spin box's steps. The caller says whether a step is
// possible; if not, the arrow is pale and gets no fill even under the mouse.
void TKVSkinXStyle::DrawStepButton(const QStyleOptionComplex *option, const QRect &rect, SubControl control,
                                   Qt::ArrowType direction, bool usable, QPainter *painter) const
{
    // The state belongs to the whole control, so activeSubControls has to tell which part is
    // meant; without that test both arrows would light up together.
    const bool active = usable && (option->activeSubControls & control);
    if (active && (option->state & (State_Sunken | State_MouseOver)))
        FillRounded(painter, rect, FData.Radius, QColor((option->state & State_Sunken) ? FData.Pressed : FData.Hover),
                    QColor());
    Chevron(painter, rect, direction, QColor(usable ? FData.SubtleText : FData.DisabledText));
}

void TKVSkinXStyle::DrawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar) {
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, painter, widget);
        return;
    }
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    painter->fillRect(r, QColor(FData.Surface));
    if (horizontal)
        HorizontalLine(painter, r.left(), r.right(), r.top(), QColor(FData.Separator));
    else
        VerticalLine(painter, r.left(), r.top(), r.bottom(), QColor(FData.Separator));

    // A range without extent cannot scroll: the thumb is left out and both arrows are pale.
    const bool enabled = Enabled(bar) && bar->maximum > bar->minimum;
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if ((bar->subControls & SC_ScrollBarSlider) && slider.isValid() && enabled) {
        // Across the bar the insets of 4 and 3 leave 7 of the 14 pixels from PM_ScrollBarExtent.
        // The side with the separator line gets one more, so 3 free pixels remain on both sides of
        // the thumb.
        const QRect thumb = horizontal ? slider.adjusted(1, 4, -1, -3) : slider.adjusted(4, 1, -3, -1);
        const bool active = bar->activeSubControls & SC_ScrollBarSlider;
        QColor color(FData.ScrollHandle);
        if (active && (bar->state & State_Sunken))
            color = QColor(FData.Accent);
        else if (active && (bar->state & State_MouseOver))
            color = QColor(FData.ScrollHandleHover);
        FillRounded(painter, thumb, std::min(thumb.width(), thumb.height()) / 2.0, color, QColor());
    }

    // One row for each end of the bar. CanMove is false where the value has reached the limit on
    // that side, so that arrow turns pale while the other one stays usable.
    struct TArrow
    {
        SubControl Control;
        Qt::ArrowType Direction;
        bool CanMove;
    };
    // clang-format off
    const TArrow arrows[] = {
        {SC_ScrollBarSubLine, horizontal ? Qt::LeftArrow : Qt::UpArrow, bar->sliderValue > bar->minimum},
        {SC_ScrollBarAddLine, horizontal ? Qt::RightArrow : Qt::DownArrow, bar->sliderValue < bar->maximum},
    };
    // clang-format on
    for (const TArrow &arrow : arrows) {
        if (!(bar->subControls & arrow.Control))
            continue;
        DrawStepButton(bar, proxy()->subControlRect(CC_ScrollBar, bar, arrow.Control, widget).adjusted(2, 2, -2, -2),
                       arrow.Control, arrow.Direction, enabled && arrow.CanMove, painter);
    }
}

void TKVSkinXStyle::DrawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!slider) {
        QProxyStyle::drawComplexControl(CC_Slider, option, painter, widget);
        return;
    }
    const QRect r = slider->rect;
    const QRect handle = proxy()->subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const bool enabled = Enabled(slider);
    // The handle's extent along the slider. Its centre can come no closer to the ends than half of
    // that, so the track starts and stops there: a width of 114 and a handle of 14 give a track
    // that starts 7 pixels in and is 100 long.
    const int length = horizontal ? handle.width() : handle.height();
    const QPoint centre = handle.center();

    // The track is a thin line, filled in the accent up to the handle.
    QRect track = horizontal ? QRect(r.left() + length / 2, centre.y() - 1, r.width() - length, 2)
                             : QRect(centre.x() - 1, r.top() + length / 2, 2, r.height() - length);
    FillRounded(painter, track, 1, QColor(FData.Border), QColor());
    QRect filled = track;
    if (horizontal) {
        if (slider->upsideDown)
            filled.setLeft(centre.x());
        else
            filled.setRight(centre.x());
    } else {
        if (slider->upsideDown)
            filled.setBottom(centre.y());
        else
            filled.setTop(centre.y());
    }
    FillRounded(painter, filled, 1, QColor(enabled ? FData.Accent : FData.DisabledText), QColor());

    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // Without a tick interval the page step takes its place; max makes sure of at least 1,
        // without which the division below would fail and the loop would not end.
        const int interval = slider->tickInterval > 0 ? slider->tickInterval : std::max(1, slider->pageStep);
        const int span = (horizontal ? r.width() : r.height()) - length;
        // Ticks start 2 pixels beyond half the handle and are 3 pixels long: a handle of 14 gives
        // 9, so they lie 9 to 11 from the centre line.
        const int reach = std::min(handle.width(), handle.height()) / 2 + 2;
        // Ticks only where they stay apart; a dense scale says nothing.
        if ((slider->maximum - slider->minimum) / interval <= span / 4) {
            // The counter has 64 bits, since adding the interval to a value near the largest int
            // would overflow. The test above has kept the number of ticks small: with a span of
            // 100, a range of 100 gets ticks at an interval of 10, as 10 is not above 25, but none
            // at an interval of 2, as 50 is.
            for (qint64 value = slider->minimum; value <= slider->maximum; value += interval) {
                // The position runs from 0 to span and is moved by half the handle, as the track
                // is, so a tick lines up with the handle's centre at that value.
                const int at =
                    sliderPositionFromValue(slider->minimum, slider->maximum, int(value), span, slider->upsideDown) +
                    length / 2 + (horizontal ? r.left() : r.top());
                const QColor tick(FData.Border);
                if (slider->tickPosition & QSlider::TicksAbove) {
                    if (horizontal)
                        VerticalLine(painter, at, centre.y() - reach - 2, centre.y() - reach, tick);
                    else
                        HorizontalLine(painter, centre.x() - reach - 2, centre.x() - reach, at, tick);
                }
                if (slider->tickPosition & QSlider::TicksBelow) {
                    if (horizontal)
                        VerticalLine(painter, at, centre.y() + reach, centre.y() + reach + 2, tick);
                    else
                        HorizontalLine(painter, centre.x() + reach, centre.x() + reach + 2, at, tick);
                }
            }
        }
    }

    const bool active = slider->activeSubControls & SC_SliderHandle;
    QColor fill(FData.Base);
    if (enabled && active && (slider->state & State_Sunken))
        fill = QColor(FData.Accent);
    else if (enabled && active && (slider->state & State_MouseOver))
        fill = QColor(FData.Hover);
    const int diameter = std::min({handle.width(), handle.height(), 14}) - 2;
    QRect knob(0, 0, diameter, diameter);
    knob.moveCenter(centre);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(enabled ? FData.Accent : FData.Border), 1.5));
    painter->setBrush(fill);
    // The pen is 1.5 wide and half of it falls outside the path, so 0.75 inwards keeps the ring
    // within the knob's square.
    painter->drawEllipse(QRectF(knob).adjusted(0.75, 0.75, -0.75, -0.75));
    painter->restore();
}

void TKVSkinXStyle::DrawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (!box) {
        QProxyStyle::drawComplexControl(CC_ComboBox, option, painter, widget);
        return;
    }
    if (box->frame) {
        QStyleOption frame = *box;
        // A closed list under the mouse is a button; an open one has the focus look.
        if (box->state & State_On)
            frame.state |= State_HasFocus;
        DrawFieldFrame(&frame, painter, true);
        // The tint stops one pixel inside so that the frame stays visible. An editable box is left
        // without it, because it is a text field and not one large button.
        if (!box->editable && Hovered(box) && !(box->state & State_On))
            FillRounded(painter, box->rect.adjusted(1, 1, -1, -1), FData.Radius - 1, QColor(FData.Hover), QColor());
    } else {
        painter->fillRect(box->rect, QColor(FData.Base));
    }
    if (box->subControls & SC_ComboBoxArrow) {
        const QRect arrow = proxy()->subControlRect(CC_ComboBox, box, SC_ComboBoxArrow, widget);
        Chevron(painter, arrow, Qt::DownArrow, QColor(Enabled(box) ? FData.SubtleText : FData.DisabledText));
    }
}

void TKVSkinXStyle::DrawSpinBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
    if (!box) {
        QProxyStyle::drawComplexControl(CC_SpinBox, option, painter, widget);
        return;
    }
    if (box->frame)
        DrawFieldFrame(box, painter, true);
    else
        painter->fillRect(box->rect, QColor(FData.Base));
    if (box->buttonSymbols == QAbstractSpinBox::NoButtons)
        return;
    struct TStep
    {
        SubControl Control;
        Qt::ArrowType Direction;
        QAbstractSpinBox::StepEnabledFlag Flag;
    };
    const TStep steps[] = {{SC_SpinBoxUp, Qt::UpArrow, QAbstractSpinBox::StepUpEnabled},
                           {SC_SpinBoxDown, Qt::DownArrow, QAbstractSpinBox::StepDownEnabled}};
    for (const TStep &step : steps) {
        // stepEnabled is a set of flags from the widget: at the maximum, without wrapping, the up
        // flag is missing and that arrow turns pale.
        DrawStepButton(box, proxy()->subControlRect(CC_SpinBox, box, step.Control, widget).adjusted(1, 1, -1, -1),
                       step.Control, step.Direction, Enabled(box) && (box->stepEnabled & step.Flag), painter);
    }
}

// Hands the five controls to their helpers, each of which goes back to the base itself if the
// option is not of the type it needs.
void TKVSkinXStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    switch (control) {
    case CC_ToolButton: DrawToolButton(option, painter, widget); return;
    case CC_ScrollBar: DrawScrollBar(option, painter, widget); return;
    case CC_Slider: DrawSlider(option, painter, widget); return;
    case CC_ComboBox: DrawComboBox(option, painter, widget); return;
    case CC_SpinBox: DrawSpinBox(option, painter, widget); return;
    default: QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

QSize TKVSkinXStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                      const QWidget *widget) const
{
    // Starts from Fusion's size and only adds to it: the cases below widen a button or raise a
    // height, so contents that fitted before still fit.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_ToolButton:
        // A button that only opens a menu keeps room for its arrow beside
        // the caption.
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option); button &&
            (button->features & QStyleOptionToolButton::HasMenu) &&
            !(button->features & QStyleOptionToolButton::MenuButtonPopup) &&
            button->toolButtonStyle != Qt::ToolButtonTextUnderIcon)
            result.rwidth() += MenuIndicatorWidth;
        break;
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && item->menuItemType != QStyleOptionMenuItem::Separator)
            result.setHeight(std::max(result.height(), item->fontMetrics.height() + 10));
        break;
    // Here and for the fields below the option must not be null, since its font metrics are read.
    // A font height of 16 gives a push button at least 28 and a field at least 26.
    case CT_PushButton: result.setHeight(std::max(result.height(), option->fontMetrics.height() + 12)); break;
    case CT_LineEdit:
    case CT_ComboBox:
    case CT_SpinBox: result.setHeight(std::max(result.height(), option->fontMetrics.height() + 10)); break;
    default: break;
    }
    return result;
}

// The measures belong together with the painting: the helpers take them back through pixelMetric
// or through the rects Fusion computes from them, so a change here needs a look at the insets
// there.
int TKVSkinXStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // Nothing moves when pressed or selected: the fill shows it.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical: return 0;
    case PM_TabBarTabHSpace: return 28;
    case PM_TabBarTabVSpace: return 12;
    case PM_ScrollBarExtent: return 14;
    case PM_ScrollBarSliderMin: return 24;
    case PM_SliderLength:
    case PM_SliderControlThickness:
    case PM_SliderThickness: return 14;
    case PM_MenuButtonIndicator: return MenuIndicatorWidth + 2;
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 3;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 16;
    case PM_SplitterWidth: return 5;
    case PM_ToolBarItemSpacing: return 2;
    // A question gets room around it.
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        if (qobject_cast<const QMessageBox *>(widget))
            return 16;
        return QProxyStyle::pixelMetric(metric, option, widget);
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int TKVSkinXStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    switch (hint) {
    // States show at once and stay: no fading, no bars that come and go.
    case SH_Widget_Animate:
    case SH_Widget_Animation_Duration:
    case SH_ScrollBar_Transient:
    case SH_EtchDisabledText:
    case SH_DitherDisabledText: return 0;
    // A left click on the track takes the slider straight to that place instead of one page
    // further.
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    case SH_ScrollBar_MiddleClickAbsolutePosition: return 1;
    case SH_TabBar_Alignment: return Qt::AlignLeft;
    // The program's buttons carry their captions; pictures are its own.
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon TKVSkinXStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // MessageIcon gives a null icon for kinds other than the four message pictures, and the base's
    // icon is used then.
    const QIcon icon = KVSkinXIcons::MessageIcon(standardIcon, FData);
    return icon.isNull() ? QProxyStyle::standardIcon(standardIcon, option, widget) : icon;
}

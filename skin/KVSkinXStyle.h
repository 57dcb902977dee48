/*
 * Declares a Qt style that paints widgets from one set of skin data. Qt enters through the public
 * overrides, which are virtual calls made while widgets are set up, measured and painted; the
 * private helpers cover single kinds of control. The painting methods are const and take their
 * state from the style option passed in, so the skin data is the only member they share.
 */
#pragma once

#include <QProxyStyle>

struct TKVSkinData;

// The look of the package's skins: flat surfaces with light separators, one
// accent colour, and clear hover, pressed, checked, disabled and focus
// states. It paints what Fusion, its base, would paint with shades and
// gradients, and leaves Fusion the geometry it does not change.
class TKVSkinXStyle : public QProxyStyle
{
public:
    // Takes the skin data by reference, and explicit stops a TKVSkinData from turning silently
    // into a style.
    explicit TKVSkinXStyle(const TKVSkinData &data);

    QPalette standardPalette() const override;
    // Overriding this one overload hides the base's QPalette and QApplication versions, so the
    // using declarations below are needed to keep them callable on this class.
    void polish(QWidget *widget) override;
    // Qt calls this when the style leaves a widget, which may live on under another style;
    // anything polish changes on the widget has to be undone here.
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    // Both option and widget default to null, so a metric must be computable without either.
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    bool DrawPanel(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const;
    bool DrawIndicator(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const;
    // Gets no widget, so everything it needs to know about the button has to come from the option.
    void DrawPushButtonPanel(const QStyleOption *option, QPainter *painter) const;
    void DrawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    // A scroll bar's or spin box's arrow button; hover and press show only
    // while it can step.
    void DrawStepButton(const QStyleOptionComplex *option, const QRect &rect, SubControl control,
                        Qt::ArrowType direction, bool usable, QPainter *painter) const;
    void DrawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void DrawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void DrawFieldFrame(const QStyleOption *option, QPainter *painter, bool fill) const;
    void DrawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void DrawSpinBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void DrawTabShape(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void DrawHeaderSection(const QStyleOption *option, QPainter *painter) const;
    void DrawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    bool DefaultFilled(const QStyleOption *option) const;

    // A reference, not a copy: the object it is bound to must outlive the style. It also leaves
    // the class without assignment.
    const TKVSkinData &FData;
};

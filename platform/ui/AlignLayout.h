#pragma once

#include "KVPlatformGlobal.h"

#include <QLayout>
#include <QList>
#include <QRect>

// How a control docks in its parent, in the class library's order.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Left, top, right and bottom distances: a control's margins or a parent's
// padding.
struct TMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TMargins &) const = default;
};

// A control that wants to adjust the bounds its alignment gives it (to make
// room for a caption label, say) implements this; the layout then calls it
// instead of setting the geometry itself.
class KVPLATFORM_EXPORT IAlignedControl
{
public:
    virtual ~IAlignedControl();
    virtual void SetAlignedBounds(const QRect &bounds) = 0;
};

// The class library's docking: first the top-aligned controls from the top
// down, then the bottom ones from the bottom up, then left, right, and
// client controls in what is left; each group in the order the controls
// were added. Top and bottom controls keep their height, left and right
// ones their width. The parent's padding is kept free and, for controls
// that align with margins, their margins too. Hidden controls take no room;
// unaligned ones keep their place.
class KVPLATFORM_EXPORT TAlignLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TAlignLayout(QWidget *parent = nullptr);
    ~TAlignLayout() override;

    // The parent's align layout, made when it has no layout yet.
    static TAlignLayout *Of(QWidget *parent);

    void AddControl(QWidget *control, TAlign align);
    TAlign Align(const QWidget *control) const;
    void SetAlign(QWidget *control, TAlign align);
    TMargins ControlMargins(const QWidget *control) const;
    bool AlignWithMargins(const QWidget *control) const;
    void SetControlMargins(QWidget *control, const TMargins &margins, bool alignWithMargins = true);
    const TMargins &Padding() const { return FPadding; }
    void SetPadding(const TMargins &padding);

    // The bounds the alignment gives each control inside rect, in order.
    QList<QPair<QWidget *, QRect>> Arrange(const QRect &rect) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry
    {
        QLayoutItem *Item = nullptr;
        TAlign Align = alNone;
        TMargins Margins;
        bool WithMargins = false;
    };
    TEntry *Find(const QWidget *control);
    const TEntry *Find(const QWidget *control) const;
    QSize Needed() const;

    QList<TEntry> FEntries;
    TMargins FPadding;
    bool FArranging = false;
};

// Sets the control's alignment in its parent's align layout.
KVPLATFORM_EXPORT void SetControlAlign(QWidget *control, TAlign align);

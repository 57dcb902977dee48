#pragma once

#include "PendralGlobal.h"

#include "SmartFramework.h"
#include "SmartTypes.h"
#include "rtl/Types.h"
#include "ui/ImageList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TCanvas;
class TSmartLabel;

namespace SmartLabel {

// The looks of a section heading. The names are the ones stored forms use;
// they live in this namespace because the panel styles and the smart
// control's label placement use the same words.
enum TLabelStyle { tlsClassic, tls2008, tpsFuture, tpsWin10Tile, tpsWin10TileEx, tpsCRMTile, tpsCRMTileRed };

} // namespace SmartLabel

enum TSmartLabelItemKind { slikText, slikButton };

// One entry of a caption label's toolbar: a text or a clickable button at
// the right end of the heading band. A new item is invisible.
class PENDRAL_EXPORT TSmartLabelToolbarItem
{
public:
    explicit TSmartLabelToolbarItem(TSmartLabel *label);

    int Width() const { return FWidth; }
    void SetWidth(int value);
    const QString &Text() const { return FText; }
    void SetText(const QString &value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TSmartLabelItemKind Kind() const { return FKind; }
    void SetKind(TSmartLabelItemKind value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    // Kind, text and width.
    void Assign(const TSmartLabelToolbarItem &source);
    // "Text" or "Button", then the width.
    QString DisplayName() const;

    TNotifyEvent OnClick;

private:
    void Changed();

    TSmartLabel *FLabel; // the owning label, repainted on changes
    int FImageIndex = -1;
    TSmartLabelItemKind FKind = slikText;
    QString FText;
    int FWidth = 50;
    bool FVisible = false;
};

// The toolbar items of a caption label, in their order; it owns them.
class PENDRAL_EXPORT TSmartLabelToolbar
{
public:
    explicit TSmartLabelToolbar(TSmartLabel *label);
    ~TSmartLabelToolbar();

    TSmartLabelToolbarItem *Add();
    int Count() const { return int(FItems.size()); }
    // A bad index raises the list index error.
    TSmartLabelToolbarItem *Items(int Index) const;
    void Clear();
    // The visible button under a point of the label whose horizontal
    // position falls in its cell; the cells are laid out from the label's
    // right edge leftwards, last item first, as painting lays them out.
    TSmartLabelToolbarItem *PtInItems(const TPoint &point) const;

private:
    TSmartLabel *FLabel;
    std::vector<std::unique_ptr<TSmartLabelToolbarItem>> FItems;
};

// A group container with a section heading in one of seven looks: a caption
// with an optional status icon, an optional picture at the top left of the
// content, and a toolbar at the right end of the heading band. Its children
// are placed in the content area below the heading.
class PENDRAL_EXPORT TSmartLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TSmartLabel(QWidget *owner = nullptr);
    ~TSmartLabel() override;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TCustomImageList *Images() const { return FImages.data(); }
    void SetImages(TCustomImageList *value);
    TCustomImageList *ToolbarImages() const { return FToolbarImages.data(); }
    void SetToolbarImages(TCustomImageList *value);
    SmartLabel::TLabelStyle Style() const { return FStyle; }
    void SetStyle(SmartLabel::TLabelStyle value);
    // Guide positions for designing, separated by ";".
    const QString &Raster() const { return FRaster; }
    void SetRaster(const QString &value);
    // The heading band is at least 19 pixels high, room for the buttons.
    bool UseButtons() const { return FUseButtons; }
    void SetUseButtons(bool value);
    TSmartStatusIcon StatusIcon() const { return FStatusIcon; }
    void SetStatusIcon(TSmartStatusIcon value);
    TSmartLabelToolbar *Toolbar() const { return FButtonItems.get(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // The height of the heading band as the last painting found it.
    int SectionHeight() const { return FSectionHeight; }
    // The area offered to the children.
    TRect ContentRect() const;

    // Paints the label as it looks now over (0, 0, width, height).
    void PaintTo(TCanvas *Canvas);

    // The height becomes the lowest bottom of the visible children; with
    // none the label hides itself.
    void MinimizeSize();
    // Shows or hides the control, then shrinks the label to its visible
    // children (never grows it); with none the label hides itself.
    void UpdateSize(QWidget *control, bool visible);
    // Gives every child an equal share of the content width.
    void SplitHorizontal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TSmartLabelToolbarItem;

    TFont CaptionFont() const;
    // The heading's text height and the caption's top offset.
    void HeadingMetrics(TCanvas *Canvas, int &th, int &a) const;
    void DrawToolbar(TCanvas *Canvas);
    QList<QWidget *> ChildControls() const;
    void Realign();

    int FImageIndex = -1;
    QPointer<TCustomImageList> FImages; // not owned
    QMetaObject::Connection FImageChangeLink;
    SmartLabel::TLabelStyle FStyle = SmartLabel::tlsClassic;
    QString FRaster;
    bool FUseButtons = false;
    std::unique_ptr<TSmartLabelToolbar> FButtonItems;
    int FSectionHeight = 0;
    TSmartStatusIcon FStatusIcon = ssiNone;
    QMetaObject::Connection FToolbarImageChangeLink;
    QPointer<TCustomImageList> FToolbarImages; // not owned
    QString FCaption;
    TColor FColor = clBtnFace;
    bool FSplitting = false; // SplitHorizontal is running
};

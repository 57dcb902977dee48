#pragma once

#include "PendralGlobal.h"

#include "SmartFramework.h"
#include "rtl/Types.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TCanvas;
class TSmartButtonList;
class TSmartMultiButtonPanel;
class TSmartSkinItem;

// One freely placed button of a multi-button panel: its caption, its place
// in 96-dpi units and the skin items it is drawn with, normally and while
// the mouse is over it.
class PENDRAL_EXPORT TSmartButtonItem : public QObject
{
    Q_OBJECT
public:
    explicit TSmartButtonItem(TSmartButtonList *collection = nullptr);
    ~TSmartButtonItem() override;

    const QString &Text() const { return FText; }
    void SetText(const QString &value);
    int Left() const { return FLeft; }
    void SetLeft(int value);
    int Top() const { return FTop; }
    void SetTop(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent value) { FOnClick = std::move(value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    TSmartSkinItem *SkinItem() const { return FSkinItem.data(); }
    void SetSkinItem(TSmartSkinItem *value);
    TSmartSkinItem *Hoover() const { return FHoover.data(); }
    void SetHoover(TSmartSkinItem *value);
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    bool IsHoover() const { return FIsHoover; }
    bool IsSelected() const { return FIsSelected; }

    // Text, place, click handler, visibility and both skins; not the tag.
    void Assign(const TSmartButtonItem &source);
    QString DisplayName() const { return QStringLiteral("Item"); }

private:
    friend class TSmartMultiButtonPanel;
    void Changed();

    TSmartButtonList *FCollection;
    QString FText;
    int FLeft = 50;
    int FTop = 50;
    int FHeight = 100;
    int FWidth = 100;
    TNotifyEvent FOnClick;
    bool FVisible = true;
    QPointer<TSmartSkinItem> FSkinItem; // skin items of a form, not owned
    QPointer<TSmartSkinItem> FHoover;
    int FTag = 0;
    bool FIsHoover = false;
    bool FIsSelected = false;
};

// The buttons of a panel, owned by the list, in the order they are drawn
// and clicked.
class PENDRAL_EXPORT TSmartButtonList
{
public:
    explicit TSmartButtonList(TSmartMultiButtonPanel *owner = nullptr);
    ~TSmartButtonList();
    TSmartButtonList(const TSmartButtonList &) = delete;
    TSmartButtonList &operator=(const TSmartButtonList &) = delete;

    int Count() const { return int(FItems.size()); }
    TSmartButtonItem *Items(int index) const { return FItems.at(size_t(index)).get(); }
    TSmartButtonItem *Add();
    void Delete(int index);
    void Clear();
    // Copies of the source's buttons take the place of the list's.
    void Assign(const TSmartButtonList &source);
    TSmartMultiButtonPanel *Owner() const { return FOwner; }
    // The owner is going: changes no longer repaint it.
    void Detach() { FOwner = nullptr; }

private:
    friend class TSmartButtonItem;
    void Changed();

    TSmartMultiButtonPanel *FOwner;
    std::vector<std::unique_ptr<TSmartButtonItem>> FItems;
};

// A panel of freely placed, skinned buttons over an optional background
// skin, with hover looks, click events and a 6-pixel zone at its right edge
// that drags the width of the panel's parent.
class PENDRAL_EXPORT TSmartMultiButtonPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SplitterZone = 6;

    explicit TSmartMultiButtonPanel(QWidget *owner = nullptr);
    ~TSmartMultiButtonPanel() override;

    TSmartSkinItem *Background() const { return FBackground.data(); }
    void SetBackground(TSmartSkinItem *value);
    TSmartButtonList &Items() { return *FButtonItems; }
    const TSmartButtonList &Items() const { return *FButtonItems; }
    void SetItems(const TSmartButtonList &value) { FButtonItems->Assign(value); }
    bool HideBackground() const { return FHideBackground; }
    void SetHideBackground(bool value);
    bool Splitting() const { return FSplittingWidth > 0; }

    // The button's rectangle at the panel's resolution.
    TRect AsRect(const TSmartButtonItem *button) const;
    bool HasPoint(const TSmartButtonItem *button, const TPoint &point) const;

    // Painting waits until the last EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Paints the panel as it looks now over (0, 0, width, height).
    void PaintTo(TCanvas *canvas);

    TNotifyEvent OnResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int CurrentPPI() const;
    bool InSplitterZone(const TPoint &point) const;
    void LayoutButtonsForDebugging();
    void EndSplitting();

    int FSplittingWidth = 0;
    TPoint FSplittingPoint;
    QPointer<TSmartSkinItem> FBackground; // not owned
    std::unique_ptr<TSmartButtonList> FButtonItems;
    int FUpdateCount = 0;
    bool FHideBackground = false;
};

#pragma once

#include "PendralGlobal.h"
#include "rtl/Types.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <functional>

class TNxTabSheet;

// Page changes are announced before (with a veto) and after they happen.
using TNxNotifyEvent = std::function<void(QObject *Sender)>;
using TPageChangingEvent = std::function<void(QObject *Sender, int PageIndex, bool &AllowChange)>;
using TPageCloseEvent = std::function<void(QObject *Sender, int PageIndex, bool &Accept)>;

enum class TTabDisplayMode { tdTextOnly, tdGlyph, tdImageIndex };
enum class TNxPanelStyle { ptDefault, ptGradient, ptInverseGradient };
enum class TArrowBtnKind { abNone, abLeft, abRight };

// A page container without visible tabs: it shows exactly its active page,
// filling the client area, and switches pages under program control. The
// pages are child widgets; the page list only orders them.
class PENDRAL_EXPORT TNxCustomNotebook : public QWidget
{
    Q_OBJECT

public:
    explicit TNxCustomNotebook(QWidget *parent = nullptr);
    ~TNxCustomNotebook() override;

    TNxTabSheet *ActivePage() const { return FActivePage; }
    void SetActivePage(TNxTabSheet *value);
    int ActivePageIndex() const { return FActivePageIndex; }
    void SetActivePageIndex(int value);

    int PageCount() const { return int(FPageList.size()); }
    TNxTabSheet *Pages(int index) const { return FPageList.value(index); }

    void AddPage(TNxTabSheet *page, bool insert);
    void InsertPage(int index, TNxTabSheet *page);
    void DeletePage(TNxTabSheet *page);
    void RemovePage(TNxTabSheet *page);
    void MovePage(int fromIndex, int toIndex);
    int GetPageIndex(TNxTabSheet *page) const { return int(FPageList.indexOf(page)); }
    void SetPageIndex(TNxTabSheet *page, int index);
    void SelectNextPage();
    void SelectPrevPage();

    // Puts a child control into the notebook; only pages may go there.
    void InsertControl(QWidget *control);

    // The area the pages fill, in notebook coordinates.
    virtual QRect PageClientRect() const;

    TNxNotifyEvent OnChange;
    TPageChangingEvent OnChanging;
    TPageCloseEvent OnPageClose;

protected:
    // Hooks for descendants that draw tabs of their own.
    virtual void ActivePageChanged() {}
    virtual void RefreshPage(int index) { Q_UNUSED(index); }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void RealignActivePage();

private:
    friend class TNxTabSheet;

    // A page joins when it is created with the notebook as its parent.
    void AttachLoadedPage(TNxTabSheet *page);
    // A page leaves the list when it is destroyed.
    void PageFreed(TNxTabSheet *page);
    // Takes the page out of the list and, when it was the active page, hands
    // the activation on, so no removed page stays active.
    void TakePage(TNxTabSheet *page, bool pageIsDying);
    void ShowActivePage(TNxTabSheet *page);

    TNxTabSheet *FActivePage = nullptr;
    int FActivePageIndex = -1;
    QList<TNxTabSheet *> FPageList;
    bool FDestroying = false;
};

// The notebook with the optional bar of page buttons at its bottom.
class PENDRAL_EXPORT TNxNotebook : public TNxCustomNotebook
{
    Q_OBJECT

public:
    static constexpr int DesignBarHeight = 25;

    explicit TNxNotebook(QWidget *parent = nullptr);

    bool DesignButtons() const { return FDesignButtons; }
    void SetDesignButtons(bool value);
    int ScrollPos() const { return FScrollPos; }
    int ScrollMax() const;

    QRect PageClientRect() const override;

    // Geometry of the bar, for painting and hit tests.
    QRect ArrowRect(TArrowBtnKind kind) const;
    struct TPageButton
    {
        int PageIndex;
        QRect Bounds;
    };
    QList<TPageButton> PageButtons() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int ButtonsFitting() const;

    bool FDesignButtons = false;
    int FScrollPos = 0;
};

// One page of a notebook. The tab-related properties are kept and announced
// for descendants that draw tabs; the notebooks here draw none.
class PENDRAL_EXPORT TNxTabSheet : public QWidget
{
    Q_OBJECT

public:
    explicit TNxTabSheet(QWidget *parent = nullptr);
    ~TNxTabSheet() override;

    TNxCustomNotebook *PageControl() const { return FPageControl; }
    void SetPageControl(TNxCustomNotebook *value);

    int PageIndex() const;
    void SetPageIndex(int value);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);

    bool PageVisible() const { return FPageVisible; }
    void SetPageVisible(bool value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);

    int Margin() const { return FMargin; }
    void SetMargin(int value);

    TColor ActiveTabColor() const { return FActiveTabColor; }
    void SetActiveTabColor(TColor value);
    TColor TabColor() const { return FTabColor; }
    void SetTabColor(TColor value);
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor value);
    TTabDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TTabDisplayMode value);
    const QPixmap &Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap &value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    const QFont &TabFont() const { return FTabFont; }
    void SetTabFont(const QFont &value);
    bool ParentTabFont() const { return FParentTabFont; }
    void SetParentTabFont(bool value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int value);
    TNxPanelStyle PageStyle() const { return FPageStyle; }
    void SetPageStyle(TNxPanelStyle value);
    void *Data() const { return FData; }
    void SetData(void *value) { FData = value; }

    // Copies the page font into the tab font; ParentTabFont stays as it is.
    void AssignFont();

    TNxNotifyEvent OnShow;
    TNxNotifyEvent OnHide;
    TNxNotifyEvent OnPaint;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TNxCustomNotebook;

    void Changed();
    void RefreshInNotebook();
    void UpdateAccelerator();
    void ApplyTransparency();

    TColor FActiveTabColor;
    QString FCaption;
    void *FData = nullptr;
    TTabDisplayMode FDisplayMode = TTabDisplayMode::tdGlyph;
    QPixmap FGlyph;
    int FImageIndex = -1;
    int FMargin = 0;
    QPointer<TNxCustomNotebook> FPageControl;
    TNxPanelStyle FPageStyle = TNxPanelStyle::ptDefault;
    bool FPageVisible = true;
    bool FParentTabFont = true;
    TColor FTabColor;
    QFont FTabFont;
    bool FTabFontUpdating = false;
    bool FTabVisible = true;
    int FTabWidth = 0;
    TColor FTransparentColor;
    bool FUpdating = true;
    QPointer<QShortcut> FAccelerator; // owned by the notebook, so it works while the page is hidden
};

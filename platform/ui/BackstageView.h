#pragma once

#include "KVPlatformGlobal.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One sheet of the backstage view: an entry in the list on the left and the
// area on the right that hosts the sheet's page (a frame of its own).
class KVPLATFORM_EXPORT TBackstageTabSheet : public QWidget
{
    Q_OBJECT
public:
    TBackstageTabSheet(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    // The page the sheet holds; nullptr before one was put on it.
    QWidget *Frame() const { return FFrame; }
    // Frees the page the sheet holds and fills the whole sheet with the new
    // one, which the sheet then owns.
    void SetFrame(QWidget *frame);

    QToolButton *ListButton() const { return FListButton; }

private:
    friend class TBackstageView;
    QToolButton *FListButton = nullptr;
    QWidget *FFrame = nullptr;
    QString FCaption;
};

// The view behind the application button: sheets and command buttons in a
// list on the left, the active sheet's page on the right. Showing and hiding
// the view and changing the active sheet are reported by events.
class KVPLATFORM_EXPORT TBackstageView : public QWidget
{
    Q_OBJECT
public:
    explicit TBackstageView(QWidget *parent = nullptr);
    ~TBackstageView() override;

    TBackstageTabSheet *AddTab(const QString &caption);
    // A command entry of the list; it runs the action and does not change
    // the sheet. At the top it stands above the sheets (the way back).
    QToolButton *AddButton(QAction *action, bool atTop = false);
    const QList<TBackstageTabSheet *> &Tabs() const { return FTabs; }

    void SetTabVisible(TBackstageTabSheet *sheet, bool visible);
    bool IsTabVisible(TBackstageTabSheet *sheet) const;
    TBackstageTabSheet *ActiveTab() const { return FActive; }
    // Activates a visible sheet; activating the active sheet again reports
    // nothing.
    bool SetActiveTab(TBackstageTabSheet *sheet);

    // The view is shown by its owner in place of the ribbon and the client
    // area; these only record the state and report it.
    void ShowView();
    void HideView();
    bool IsViewVisible() const { return FViewVisible; }

    std::function<void(TBackstageTabSheet *)> OnTabChanged;
    std::function<void(bool visible)> OnVisibleChanged;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *FListPanel;
    QVBoxLayout *FList;
    QButtonGroup *FListGroup;
    QStackedWidget *FPages;
    QList<TBackstageTabSheet *> FTabs;
    TBackstageTabSheet *FActive = nullptr;
    int FTopButtons = 0;
    bool FViewVisible = false;
};

#pragma once

#include "Kestrane.Tools.Viduzav.Grid.h"

#include <QString>

// What a task badge shows of its entry's task link.
struct TTaskBadgeLook
{
    int Width = 0;
    int Height = 0;
    TColor Color = clBlack;
    TColor ColorText = clWhite;
    QString Text;
};

// The main window as the task badges see it: its task-link list, looked up by
// the GUID of a row's entry. The main window implements it over its list.
class IFormMainTaskLinks
{
public:
    virtual ~IFormMainTaskLinks();
    // False when the list holds no link for the entry.
    virtual bool FindTaskLink(const QString &AGUID, TTaskBadgeLook &ALook) const = 0;
    // Opens the entry's task in its home system, when the list has a link for it.
    virtual void OpenTaskLink(const QString &AGUID) = 0;
};

// The marker in the status cell that shows the state of an entry's task and
// opens the task when clicked.
class TTaskBadge : public TCellBadge
{
public:
    explicit TTaskBadge(int AColIndex);

    void Update() override;
    void UpdateBounds(const TRect &ARect) override;
    void Draw(TGridCanvas *ACanvas, const TPoint &Origin) override;
    void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y, bool &Handled) override;
    void MouseMove(TShiftState Shift, int X, int Y, bool &Handled) override;

    IFormMainTaskLinks *MainForm() const { return FMainForm; }
    void SetMainForm(IFormMainTaskLinks *Value) { FMainForm = Value; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TColor Color() const { return FColor; }
    TColor ColorText() const { return FColorText; }
    const QString &Text() const { return FText; }

private:
    // The GUID of the row's entry; empty when the row holds no entry.
    QString EntryGUID() const;

    int FWidth = 80;
    int FHeight = 17;
    IFormMainTaskLinks *FMainForm = nullptr;
    TColor FColor = clBlack;
    TColor FColorText = clWhite;
    QString FText;
};

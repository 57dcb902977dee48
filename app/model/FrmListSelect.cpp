/*
 * Shows a list of strings in a modal dialog and hands back the row the user picked. ListSelect
 * fills the dialog, runs it and writes Index only after OK, so a cancelled dialog leaves the
 * caller's value alone. The OK button and a double click on an entry both end in btnOKClick, so
 * CanStore demands a selection either way.
 */
#include "FrmListSelect.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "ui/AlignLayout.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

TFormListSelect::TFormListSelect(QWidget *owner) : TFormDialogTemplate(owner)
{
    pnlTitle->SetCaption(QStringLiteral("Bezeichnung"));

    slTitle = new TSmartLabel(this);
    slTitle->setObjectName(QStringLiteral("slTitle"));
    slTitle->SetCaption(QStringLiteral("Wählen Sie einen Eintrag aus"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(slTitle, alClient);
    // The section keeps clear of the window's edges and the title.
    layout->SetControlMargins(slTitle, {8, 8, 8, 0});

    lbItems = new QListWidget(slTitle);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setMouseTracking(true);
    // An item view receives its mouse events on the viewport; a filter on lbItems itself would
    // miss them.
    lbItems->viewport()->installEventFilter(this);
    auto *inner = new QVBoxLayout(slTitle);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(lbItems);
}

TFormListSelect::~TFormListSelect() = default;

bool TFormListSelect::CanStore()
{
    // The selection is tested, not the current row, because a row can be current, for instance
    // through keyboard focus, without being selected.
    if (lbItems->selectedItems().isEmpty()) {
        ComponentErrorDlg(lbItems, Translate(QStringLiteral("Wählen Sie einen Eintrag aus.")), true);
        return false;
    }
    return true;
}

void TFormListSelect::lbItemsDblClick()
{
    // Below the last entry a double click chooses nothing.
    if (lbItems->itemAt(FMousePos))
        btnOKClick();
}

bool TFormListSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbItems->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            FMousePos = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The position is taken again because a double click need not follow a move. Returning
            // true keeps the list from handling the double click as well.
            FMousePos = static_cast<QMouseEvent *>(event)->position().toPoint();
            lbItemsDblClick();
            return true;
        }
    }
    return TFormDialogTemplate::eventFilter(watched, event);
}

bool ListSelect(QWidget *owner, const QStringList &list, int &Index, const QString &listCaption, const QString &title)
{
    // The pointer's deleter runs DoneDialog and frees the dialog on both return paths.
    auto dialog = TCustomDialogTemplate::Create<TFormListSelect>(owner);
    dialog->slTitle->SetCaption(listCaption);
    dialog->pnlTitle->SetCaption(title);
    dialog->lbItems->addItems(list);
    // The items must be in the list before a row can be set. With 3 entries 0 to 2 are accepted;
    // -1 or 3 preselects nothing.
    if (Index >= 0 && Index < list.size())
        dialog->lbItems->setCurrentRow(Index);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    Index = dialog->lbItems->currentRow();
    return true;
}

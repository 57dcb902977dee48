#pragma once

#include "KV.Forms.Templates.Dialog.h"
#include "rtl/Types.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class TDateEditEx;
class TMinutesData;
class TSmartLabel;
class TTaskItemLinkList;
class TTimeEditEx;

// What a follow-up meeting keeps of the minutes it is made from, and where
// and when it takes place.
struct TFollowupOptions
{
    bool Participants = true;
    // Every headline, also those left without entries.
    bool StructureComplete = true;
    // Tasks whose linked task is completed.
    bool TasksDone = false;
    // Tasks not completed, or of no known state.
    bool TasksOpen = true;
    QString Ort;
    TDate Date = 0;
    TTime StartTime = 0;
    TTime EndTime = 0;
};

// Asks what the follow-up keeps and its place, date and times.
class TFormCreateFollowup : public TKVFormDialogTemplate
{
    Q_OBJECT
public:
    explicit TFormCreateFollowup(QWidget *owner = nullptr);
    ~TFormCreateFollowup() override;

    void UpdateControls() override;

    TSmartLabel *slOptionSelection = nullptr;
    QCheckBox *cbTeilnehmer = nullptr;
    QCheckBox *cbStructureComplete = nullptr;
    QCheckBox *cbTasksDone = nullptr;
    QCheckBox *cbTasksOpen = nullptr;
    TSmartLabel *slOrtUndTermin = nullptr;
    QLineEdit *edOrt = nullptr;
    TDateEditEx *edDate = nullptr;
    TTimeEditEx *edTime1 = nullptr;
    TTimeEditEx *edTime2 = nullptr;
    QLabel *lblBis = nullptr;
};

// Shows the dialog with the options; on OK writes them back and gives true,
// Cancel leaves them as they were.
bool ShowCreateFollowupDialog(QWidget *owner, const QString &title, TFollowupOptions &options);

// "Meeting.mnkt" becomes "Meeting (Folgebesprechung).mnkt" in the same
// folder; an unsaved document's follow-up is named after a new document.
QString FollowupFileName(const QString &fileName);

// Turns the minutes into those of the follow-up: participants, place and
// times as the options say; findings, ideas, decisions and open questions
// go; tasks stay by their linked state; empty headlines go unless the whole
// structure stays. Never leaves the document without an entry.
void MakeFollowup(TMinutesData &document, const TFollowupOptions &options, const TTaskItemLinkList &links);

// Asks for the options and the target, turns the document (a copy of the
// window's) into the follow-up, saves it and opens it in a second program.
// False when the user cancelled, nothing then being saved, or when the
// saved follow-up could not be opened (the user is told). A failed save
// raises.
bool CreateFollowup(TMinutesData *document, const QString &fileName, const TTaskItemLinkList &links,
                    QWidget *owner = nullptr);

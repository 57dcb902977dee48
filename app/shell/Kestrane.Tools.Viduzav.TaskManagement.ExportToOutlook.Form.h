#pragma once

#include "Core.Utils.Logging.h"
#include "LocUtils.h"
#include "rtl/Types.h"

#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class THeaderControl;
class TContactRecommendations;
class TMinutesData;
class TMinutesItem;
class TShortcutDetector;
class TSmartGrid;
class TSmartSkinItem;

// Shows the task export wizard modally for a saved document (every task
// entry carries its GUID then) and frees it: the user picks who receives
// which task, checks the tasks and creates them in Outlook. documentFileName
// names the document where its topic is empty. True when at least one task
// was created, so the caller synchronises the task states again.
bool ExportTasksToOutlook(QWidget *owner, TMinutesData *minutesData, const QString &documentFileName);

// The wizard's four pages: the persons of each owner text, the tasks that
// will be created, a confirmation and the summary of the export.
class TFormMinutesTaskManagementExportToOutlook : public TLocForm
{
    Q_OBJECT
public:
    enum TPage { pgOwners, pgTasks, pgConfirmation, pgSummary, PageCount };

    TFormMinutesTaskManagementExportToOutlook(QWidget *owner, TMinutesData *minutesData,
                                              const QString &documentFileName);
    ~TFormMinutesTaskManagementExportToOutlook() override;

    // Detects the owners and fills page 1; runs at the first show, and
    // raises the provider registry's error when no stored contacts can be
    // asked.
    void PrepareOwners();
    int Page() const;
    // "< Zurück" and "Weiter >"; on the confirmation page the export runs
    // first, and the page moves on only when the export reached Outlook.
    void GoBack();
    void GoNext();
    // Refills the person list, keeping the checks; persons of an edited row
    // are checked.
    void FillPersonList(const TContactRecommendations *edited = nullptr);
    // The owner editor's result for an owner row: the row's persons are
    // replaced, and unknown persons of other rows with the same initials
    // take over the edited known ones.
    void ApplyOwnerEdit(int row, const TContactRecommendations &edited);
    // Shift and a click on the information picture.
    void SwitchLogModeOn();
    bool LogMode() const;

    int TaskCount() const { return FTaskCount; }
    int TaskCountOwner() const { return FTaskCountOwner; }
    int ExportedTaskCount() const { return FExportedTaskCount; }

    TSmartGrid *Grid() const { return FGrid; }
    TSmartGrid *TaskGrid() const { return FTaskGrid; }
    QListWidget *Persons() const { return FPersons; }
    QCheckBox *AssignRestToMe() const { return cbAssignRestToMe; }
    QLabel *Description() const { return lblDescription; }
    QLabel *InfoPicture() const { return imgInfo; }
    QPlainTextEdit *ConfirmationText() const { return FConfirmation; }
    QPlainTextEdit *SummaryText() const { return FSummary; }
    QPushButton *btnBack() const { return FBack; }
    QPushButton *btnNext() const { return FNext; }
    QPushButton *btnCancel() const { return FCancel; }
    QPushButton *btnLog() const { return FLog; }
    // The text of a task grid cell, as drawn.
    QString TaskCellText(int row, int col) const;

    // Opens the owner editor on a row; replaced by tests.
    std::function<bool(QWidget *owner, TContactRecommendations &recommendations)> OnEditOwner;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void ShowPage(int page);
    void UpdateControls();
    void FillTaskGrid();
    void FillConfirmation();
    bool ExportTasks();
    void ExportTask(class TOutlookExportFolder &folder, const TMinutesItem *item);
    QString TaskBody(const TMinutesItem *item) const;
    QString Categories() const;
    TContactRecommendations *RowOf(const QString &owner) const;
    // The chosen valid persons of an owner text.
    QList<const class TContactInfoItem *> ChosenPersons(const QString &owner) const;
    bool IsChosen(const QString &initials) const;
    void OwnerGridDblClick();
    void DrawCell(TSmartGrid *grid, int row, int col, const TRect &rect, const QString &text);
    int TextHeight(TSmartGrid *grid, int col, const QString &text) const;
    QString OwnerCellText(int row, int col) const;

    TMinutesData *FMinutesData;
    QString FDocumentFileName;
    std::unique_ptr<TShortcutDetector> FDetector;
    int FTaskCount = 0;
    int FTaskCountOwner = 0;
    int FExportedTaskCount = 0;
    TSmartLogger FTaskExportLogger;
    bool FPrepared = false;
    TDate FToday = 0;

    QWidget *pnlTitle = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblDescription = nullptr;
    QStackedWidget *FPages = nullptr;
    THeaderControl *FGridHeader = nullptr;
    TSmartGrid *FGrid = nullptr;
    QLabel *imgInfo = nullptr;
    QListWidget *FPersons = nullptr;
    QCheckBox *cbAssignRestToMe = nullptr;
    THeaderControl *FTaskGridHeader = nullptr;
    TSmartGrid *FTaskGrid = nullptr;
    QPlainTextEdit *FConfirmation = nullptr;
    QPlainTextEdit *FSummary = nullptr;
    QPushButton *FLog = nullptr;
    QPushButton *FBack = nullptr;
    QPushButton *FNext = nullptr;
    QPushButton *FCancel = nullptr;
    TSmartSkinItem *FCellSkin = nullptr; // children of the form
    TSmartSkinItem *FCellSkinFocused = nullptr;
};

// Moves the window while the left mouse button is held on its title.
void DragWindowByTitle(QWidget *title);

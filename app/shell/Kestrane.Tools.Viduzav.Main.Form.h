#pragma once

#include "Kestrane.Tools.Viduzav.Grid.Painter.h"
#include "Kestrane.Tools.Viduzav.Main.FormIntf.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TAlertWindow;
class TSmartSplitter;
class QDate;
class QMenu;
class TMinutesItem;
class TMonthCalendar;
class QStackedWidget;
class QTabWidget;
class TActionList;
class TBackstageOpenSaveSheets;
class TBackstageTabSheet;
class TFileLock;
class TFormMain;
class TFrameBackstageExport;
class TFrameSelectChapter;
class QLineEdit;
class TSmartControl;
class TSmartControllerExList;
class TKestraneMinutesDataModule;
class TMinutesItemsList;
class TMainGridBinding;
class TMinutesScrumDecoration;
class TRecentDocumentsController;
class TRibbon;
class TRibbonGroup;
class TRibbonTab;
class TSavedForm;
class TSkinController;
class TStatusBarEx;
class TStatusBarPanel;
class TStream;
class TThread;
class TTutorCommandChannel;
class TUndoList;
class TZoomTrackBar;

// The one main window while it exists.
extern TFormMain *FormMain;

// The main window: ribbon, backstage view, client area, status bar; owns
// the open document, its undo list, the task links and the workers.
class TFormMain : public QMainWindow,
                  public IFormMainInterface,
                  public IFormMainTaskLinks,
                  public ITrackSynchronizerForm
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // IFormMainInterface
    TBackstageView *GetBackstageView() override;
    bool QuerySaveChanges() override;
    bool SaveDocument(bool saveAs, const QString &folder) override;
    bool GetIsDirty() override { return FIsDirty; }
    bool GetProtected() override { return FProtected; }
    QString GetMinutesFilename() override;
    bool NewDocument(const QString &fileName, int kind) override;
    void DoResynchronizeTasks() override { FDoResynchronizeTasks = true; }
    void DuplicateTaskTrackingList(TTaskItemLinkList *list) override;
    void RestoreMinutesData(TMinutesData *document, bool WithSelection = false,
                            bool SkipCursorPosition = false) override;
    void StoreMinutesData(TMinutesData *document) override;

    // ITrackSynchronizerForm
    void ShowNotification(const QString &text) override;
    void TakeOverTaskLinks(TTaskItemLinkList &links) override;
    TFont OwnerFont() const override;
    TBadgeSizes *OwnerBadgeSizes() override { return &FBadgeSizes; }

    void UpdateViews();
    // Stops the workers and the synchronisation waiting to start. A stopped
    // worker still holds its copy of the document: freed at once, or after
    // the window has painted, where the window is about to show another.
    enum class TWorkerRelease { Now, AfterRepaints };
    void StopWorkerThreads(TWorkerRelease release = TWorkerRelease::Now);
    // The workers are handed over running or ready to start; the window owns
    // them from then on.
    void SetAfterLoadingThread(std::unique_ptr<TThread> worker);
    void SetTaskTrackingThread(std::unique_ptr<TThread> worker);
    TThread *AfterLoadingThread() const { return FAfterLoadingThread.get(); }
    TThread *TaskTrackingThread() const { return FTaskTrackingThread.get(); }

    // The crash reporter's exception event: saves a modified document beside
    // itself (or on the desktop) with its undo history, then tells the user.
    void MadExceptionHandlerException(const QString &message);

    bool OpenDocument(const QString &fileName, bool asTemplate);
    // Asks for a file in the folder of the path (a folder or a file; without
    // one, the folder of the open document) and opens it as a document.
    bool OpenWithDialog(const QString &path);
    void SetIsDirty(bool value);
    void SetDocumentMode(int kind);
    void UpdateDocumentCaption();
    // The file lies inside the folder, both compared as canonical paths.
    static bool IsPathInside(const QString &folder, const QString &fileName);

    // The client area of the minutes sheet; the grid fills it.
    void SetClientWidget(QWidget *client);
    QWidget *ClientWidget() const { return FClient; }
    // Puts a new page on a backstage sheet (freeing the one it held) and
    // returns it.
    QWidget *ShowFrameInBackstageSheet(TBackstageTabSheet *sheet, QWidget *page);
    static double ScreenScaleFactor();

    TTaskItemLinkList *TaskTrackingList() const override { return FTaskTrackingList.get(); }
    // The minutes grid in the client area, below its header.
    TSmartGrid *Grid() const { return FGrid; }
    THeaderControl *GridHeader() const { return gridHeader; }
    QString UpdateAvailableVersion() const { return FUpdateAvailableVersion; }
    void SetUpdateAvailableVersion(const QString &value) { FUpdateAvailableVersion = value; }
    QString UpdateAvailableDate() const { return FUpdateAvailableDate; }
    void SetUpdateAvailableDate(const QString &value) { FUpdateAvailableDate = value; }

    // For the later parts of the window and for tests.
    TActionList *Actions() const { return actMain; }
    QAction *Action(const QString &name) const;
    TRibbon *Ribbon() const { return FRibbon; }
    // The open and save-as sheets of the backstage view.
    TBackstageOpenSaveSheets *OpenSaveSheets() const { return FOpenSaveSheets; }
    // Opens the backstage view on the sheet a command asked for, else on
    // "Besprechung", or "Öffnen" for an untouched new document.
    void ShowBackstage(bool visible);
    TStatusBarEx *StatusBarEx() const { return FStatusBar; }
    TZoomTrackBar *ZoomTrackBar() const { return tbZoom; }
    TUndoList *UndoList() const { return FUndoList.get(); }
    TMinutesData *MinutesData() const { return FMinutesData.get(); }
    // The grid binding, whose rows hold the entries as the window shows them.
    TMainGridBinding *GridBinding() const { return FGridBinding; }
    bool IsStarting() const { return FIsStarting; }
    QString Filename() const { return FFilename; }
    bool FileReadOnly() const { return FFileReadOnly; }
    int DocumentMode() const { return FDocumentMode; }
    bool BannerVisible() const;
    QString BannerCaption() const;
    bool FirstActivationDone() const;

    // The editing commands on the grid's entries; each records its own undo
    // step with its caption.
    void SetEntryType(const QString &kind);
    // Replaces the editor's selection with the text, a blank put on either
    // side where the text would run into a neighbouring word; false when no
    // editor is there to take it.
    bool InsertText(const QString &text);
    // The text without the list marks and blanks at its ends, its tabs and
    // runs of blanks as single blanks.
    static QString CleanEntryText(const QString &text);
    int RowOfGUID(const QString &guid) const;
    bool GridHasGUID(const QString &guid) const { return RowOfGUID(guid) >= 0; }
    // The date menu's calendar and its list of important dates (codes 1, 2,
    // 3, 10, 20, 30), and the participant list, for the ribbon and tests.
    TMonthCalendar *InsertDateCalendar() const { return FInsertDateCalendar; }
    QMenu *InsertDateMenu() const { return mnuInsertDate; }
    QMenu *InsertUserMenu() const { return mnuInsertUser; }
    void InsertImportantDate(int code);
    void InsertParticipant(int index);
    // Copies of the selected rows' entries appended to the list; false when
    // no row is selected.
    bool CopySelectedItems(TMinutesItemsList &list) const;
    // Copies of the entries become selected rows: at the end in list order
    // when appending, otherwise above the current row. A copy whose GUID the
    // grid has already gets a new one. False for an empty list.
    bool InsertItems(const TMinutesItemsList &list, bool append);

    // --- timers, window messages, status bar and view settings ---
    int HintMode() const { return FHintMode; }
    QWidget *HintBar() const { return barProtokollHints; }
    QLabel *HintBarCaption() const { return lblProtokollBarCaption; }
    QPushButton *HintBarUnprotectButton() const { return btnProtokollUnprotect; }
    QWidget *NotesPanel() const { return pnlMainNotes; }
    QPlainTextEdit *NotesMemo() const { return memIdeenspeicher; }
    QMenu *UndoDropDownGallery() const { return FUndoDropDownGallery; }
    TAlertWindow *UpdateNotice() const { return FUpdateNotice; }
    QString AdPictureURL() const { return FAdPictureURL; }
    // Shows or hides the notes panel and the search panel with their splitters.
    void ShowSidePanels(bool notes, bool search);
    // The skins, the banner and the stored setting follow the touch command.
    void ApplyTouchMode();
    // A command of the tutor: options, the example document, the tutor's
    // own start setting, the meeting sheet. The tutor's channel delivers
    // them here.
    void ExecuteTutorCommand(const QString &command);
    // Opens the product site's help page of the keyword ("index" when empty).
    void ShowHelp(const QString &keyword);
    // Downloads the update package (its file name, empty when it failed) and
    // installs a downloaded one; the update offer runs them once confirmed.
    std::function<QString()> OnDownloadUpdate;
    std::function<void(const QString &packageFile)> OnInstallUpdate;
    // --- end timers, window messages, status bar and view settings ---

    TRibbonTab *dxTabMain = nullptr;
    TRibbonTab *dxTabTools = nullptr;
    TRibbonTab *dxTabAufgaben = nullptr;
    TRibbonTab *dxTabViewer = nullptr;
    TBackstageTabSheet *bvtsInformation = nullptr;
    TBackstageTabSheet *bvtsProperties = nullptr;
    TBackstageTabSheet *bvtsNew = nullptr;
    TBackstageTabSheet *bvtsOpen = nullptr;
    TBackstageTabSheet *bvtsSave = nullptr;
    TBackstageTabSheet *bvtsSaveAs = nullptr;
    TBackstageTabSheet *bvtsExport = nullptr;
    TBackstageTabSheet *bvtsShare = nullptr;
    TBackstageTabSheet *bvtsPrint = nullptr;
    TBackstageTabSheet *bvtsSupport = nullptr;
    // The search panel left of the grid, and its chapter jump page.
    QWidget *SearchPanel() const { return pnlSearch; }
    TFrameSelectChapter *FrameSelectChapter() const { return frameSelectChapter; }
    // The search page of the panel: its box and its results.
    QLineEdit *SearchEdit() const { return edSearchText; }
    TSmartControllerExList *SearchResultList() const;
    bool SearchResultsShown() const { return FSearchResults; }
    // Fills the results with every field of every entry that holds the
    // search box's text, without regard to case.
    void SearchDocument();
    // The recent lists in the galleries of the open and save-as sheets.
    TRecentDocumentsController *RecentDocumentsController() const { return FRecentDocumentsController.get(); }
    // The commands of the tutor window ("Tutor.StartWith:=false", ...) come
    // in through this channel's CommandReceived, after the tutor has closed.
    TTutorCommandChannel *TutorCommands() const { return FTutorCommands; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateBackstage();
    void CreateStatusBar();
    void InitializeMainWindow();
    void CreateGrid();
    void CreateSearchPanel();
    // The search page, first of the search panel.
    void CreateSearchPage();
    // The panel on its search page with an empty box to type into.
    void ShowSearchPage();
    // The grid on the entry and field of the chosen result.
    void SearchResultChosen();
    // The results go with any change of the document, and the panel with them.
    void DropSearchResults();
    // Moves the grid to the headline the chapter jump panel has chosen.
    void JumpToEntry();
    // The cell becomes current and visible, the grid focused; in edit mode
    // the editor moves there.
    void GoToCell(int row, int col);
    void LoadInitialDocument();
    void FormDestroy();
    void LoadLayoutFile();
    // Registers the settings store's contact provider and loads the program
    // user's own contact from it.
    void RegisterContactProvider();
    void ShowBanner(int number);
    void ApplyBannerVisibility();
    bool BannerShown() const;
    void AddFirstParticipant();
    void ActionsUpdate();
    // A sheet of the backstage view became active, or was asked for again.
    void BackstageTabChanged(TBackstageTabSheet *sheet);
    void RecentDocumentClick(const QString &fileName);
    // A folder of the open or save-as sheet, or its browse button (no folder).
    void FolderClick(const QString &folder, bool browse);
    Q_INVOKABLE void timMainTimer();
    void SetHintMode(int mode);
    void UpdateStatusPosition();
    // --- timers, window messages, status bar and view settings ---
    // The hint bar, the notes panel, the splitters of the side panels, the
    // undo drop-down and the help key.
    void CreateViewParts();
    void CreateHintBar();
    void CreateNotesPanel();
    // The view settings the user left: notes panel and its width.
    void ApplyViewSettings();
    // The notes memo shows the document's idea store.
    void RestoreNotes();
    void ApplyZoom();
    void UpdateClockText();
    void RotateBanner();
    // The banner bar goes (logged) when its pictures or their settings fail.
    void DropBanner(const QString &reason);
    void OpenBannerAddress();
    // The banner picture in the label, stretched to its height and centred
    // in the wider label of touch mode.
    void ShowBannerPicture(QLabel *picture) const;
    void ShowUpdateNotice();
    void ResynchronizeTasksWhenAsked();
    void FillUndoDropDownGallery();
    void OfferUpdate();
    void FilesDropped(qintptr drop);
    // --- options, numbering, protection and touch commands ---
    void CreateDialogCommands();
    void ExecuteOptions();
    void ExecuteNumbering();
    // The ribbon's PDF command: file first, then the design.
    void ExportAsPDF();
    void NumberEntries(int depth, bool clearOthers);
    void ToggleProtection();
    // The grid, the memo and the command follow the protection.
    void ApplyProtection();
    void ToggleTaskState();
    // The undo history starts again at the document the window shows.
    void BeginUndoHistory();
    void UndoAssignToStream(TStream *stream);
    void UndoAssignFromStream(TStream *stream);
    bool WriteDocument(const QString &fileName);
    // The road's steps as the task synchronisation sees them.
    enum class TDocumentRoadStep { Opened, TemplateOpened, New, Saved, OpenFailed };
    // The one place where the document road stops and starts the task
    // synchronisation: every step but a save stops it, and a document
    // opened with tasks starts it again after a delay.
    void TaskSynchronisationFollows(TDocumentRoadStep step);
    void StartTaskSynchronisation(bool delayed);
    // The task commands: synchronise, and remove the document's tasks from
    // Outlook.
    void CreateTaskCommands();
    void SynchronizeTasks();
    void RemoveTasksFromOutlook();
    bool TaskSynchronisationRuns() const;
    // Hands a document that was opened or saved to the recent documents and
    // makes it their current file.
    void AddToRecentDocuments(const QString &fileName);
    // Participants with e-mail and initials that the stored contacts do not
    // know yet are stored there under their initials.
    void StoreNewContacts(const TMinutesData &document);
    // The proposed name of the save and open dialogs: the name in the
    // folder, or in the user's documents folder without one.
    static QString DialogFileName(const QString &folder, const QString &name);
    // The file name, and with it the names a fatal signal's backup takes.
    void SetFilename(const QString &fileName);
    // Hands the state shown to the fatal-signal backup.
    void PrepareCrashBackup();
    // The save question; the dialog's answer.
    int AskSaveChanges();
    void ChangeHandler();

    // --- editing commands ---
    void CreateEditingCommands();
    void FillGridMenus();
    // The state of an editing command; false for a command that is not one.
    bool UpdateEditingAction(QAction *action, const QString &name);
    // A change of the document: modified, and one undo step with the
    // caption, translated here and its "%s" filled with the value.
    void RecordUndoStep(const QString &caption, const QString &value = QString());
    // A new entry as insert makes it: a fresh GUID and the kind of the
    // document mode.
    std::unique_ptr<TMinutesItem> NewEntry() const;
    bool OnlyRowIsEmpty() const;
    // After rows were deleted: a new row when none is left, and the current
    // row's text cell in edit mode.
    void EditAfterDeletion();
    void InsertLine(bool above);
    void DeleteLines();
    // Up (or down) by one: the edited row, or the selected rows as a block.
    void MoveLines(bool up);
    void CombineLines();
    void ClearEmptyLines();
    void CleanLines();
    void SelectAllLines();
    void ShowKindMenu();
    void InsertCurrentTime();
    void InsertCalendarDate(const QDate &date);
    void FillParticipantMenu();
    void ResetInsertDateCalendar();
    void ClipboardCopy();
    void ClipboardCut();
    void ClipboardPaste();
    void ClipboardPasteAsItems();
    // The selected rows (in the select mode) give way to the entries, which
    // are inserted selected, leaving the grid in the select mode; true when
    // anything changed.
    bool ItemsReplaceSelection(const TMinutesItemsList &items);
    // The notes memo's selected lines become entries of the kind.
    void MoveNotesSelectionToGrid(const QString &kind);
    // The lines of a text; a line break at its end starts no line.
    static QStringList TextLines(const QString &text);
    // The clipboard's entries into the list; false, with the reason shown,
    // when what lies under the program's format is no item list.
    bool ReadClipboardItems(TMinutesItemsList &list);
    // Replaces the editor's selection; the caller records the step.
    void ReplaceEditorSelection(const QString &text);
    // Backstage closed and none of the side panels' inputs focused: the
    // grid's commands apply.
    bool GridCommandsApply() const;
    bool GridReadOnly() const;
    // --- end editing commands ---

    bool FIsStarting = true;
    std::unique_ptr<TThread> FAfterLoadingThread;
    // Before the worker, which uses it until it ends.
    TBadgeSizes FBadgeSizes;
    std::unique_ptr<TThread> FTaskTrackingThread;
    // The context of the synchronisation that starts once the window shows
    // the opened document; freeing it cancels the start.
    std::unique_ptr<QObject> FTaskSynchronisationStart;
    int FHintMode = -1;
    bool FUpdateAvailableTeasered = false;
    QString FUpdateAvailableVersion;
    QString FUpdateAvailableDate;
    QList<QWidget *> FBackstageViews; // not owned: the sheets own the pages
    TFrameBackstageExport *FFrameExport = nullptr; // not owned: its sheet owns it
    TBackstageTabSheet *FBackstageDirectTab = nullptr;
    std::unique_ptr<TMinutesScrumDecoration> FDecorationScrum;
    bool FIsDirty = false;
    QString FFilename;
    double FModifiedDateTime = -1.0;
    int FDocumentMode = 0;
    bool FProtected = false;
    QString FProtectedHash;
    bool FFileReadOnly = false;
    std::unique_ptr<TMinutesData> FMinutesData;
    std::unique_ptr<TUndoList> FUndoList;
    std::unique_ptr<TRecentDocumentsController> FRecentDocumentsController;
    bool FSearchResults = false;
    int FParticipantCount = 0;
    quint64 FNextAdPictureTickCount = 0;
    int FNextAdPictureIndex = -1;
    QString FAdPictureURL;
    bool FDoResynchronizeTasks = false;
    std::unique_ptr<TTaskItemLinkList> FTaskTrackingList;
    // Held on the open document's file, so that a second program opening it
    // gets the read-only fallback.
    std::unique_ptr<TFileLock> FFileLock;

    std::unique_ptr<TKestraneMinutesDataModule> FDataModule;
    std::unique_ptr<TSkinController> FSkinController;
    bool FBannerAvailable = false;
    bool FPlacementLoaded = false;
    QString FIdeenspeicher;

    TActionList *actMain = nullptr;
    TRibbon *FRibbon = nullptr;
    TRibbonGroup *FBannerGroup = nullptr;
    QList<QLabel *> FBannerPictures; // one per tab that has been built
    QPixmap FBannerPixmap;
    TBackstageView *FBackstage = nullptr;
    TBackstageOpenSaveSheets *FOpenSaveSheets = nullptr; // child of the window
    QStackedWidget *FPages = nullptr;
    QWidget *FMainPage = nullptr;
    QWidget *FMinutesSheet = nullptr;
    QWidget *FClient = nullptr;
    QWidget *pnlSearch = nullptr; // on the minutes sheet, left of the client
    QTabWidget *pcSearch = nullptr; // on pnlSearch
    TFrameSelectChapter *frameSelectChapter = nullptr; // a page of pcSearch
    QWidget *tsSearchText = nullptr; // the search page of pcSearch
    QLineEdit *edSearchText = nullptr; // on tsSearchText
    TSmartControl *scPanelFindResults = nullptr; // on tsSearchText
    TMainGridBinding *FGridBinding = nullptr; // child of the window
    TSmartGrid *FGrid = nullptr; // on pnlProtokollMain
    THeaderControl *gridHeader = nullptr; // on pnlProtokollMain
    TStatusBarEx *FStatusBar = nullptr;
    TStatusBarPanel *bbsKind = nullptr;
    TStatusBarPanel *bbsPosition = nullptr;
    TStatusBarPanel *bbsDetails = nullptr;
    TStatusBarPanel *bbsDocumentModified = nullptr;
    TStatusBarPanel *dxStatusNotification = nullptr;
    TStatusBarPanel *dxBarDateTime = nullptr;
    TZoomTrackBar *tbZoom = nullptr;
    TSavedForm *FSavedForm = nullptr;
    TTutorCommandChannel *FTutorCommands = nullptr; // child of the window
    QTimer timMain;
    QMenu *mnuInsertDate = nullptr;
    QMenu *mnuInsertUser = nullptr;
    TMonthCalendar *FInsertDateCalendar = nullptr; // in mnuInsertDate
    QWidget *pnlProtokollMain = nullptr; // the hint bar above the client
    TSmartSplitter *splitterMain = nullptr; // search panel, minutes, notes panel
    QWidget *barProtokollHints = nullptr;
    QLabel *lblProtokollBarCaption = nullptr;
    QPushButton *btnProtokollUnprotect = nullptr;
    QPushButton *btnProtokollHintsHide = nullptr;
    QWidget *pnlMainNotes = nullptr;
    QPlainTextEdit *memIdeenspeicher = nullptr;
    QMenu *FUndoDropDownGallery = nullptr;
    QAction *FUndoDropDownInfo = nullptr; // the gallery's selection info
    TAlertWindow *FUpdateNotice = nullptr;
    int FNumberingLevel = 2;
    bool FNumberingClearOthers = false;
};

// A name beside the given one that no file has yet: the name itself when it
// is free, else "<base>(n)<ext>" in the same folder for n = 1, 2, 3, …
// Every companion extension given must be free for that base as well, so a
// backup and its history always share their number.
QString UniqueBackupFileName(const QString &name, const QStringList &companionExtensions = {});

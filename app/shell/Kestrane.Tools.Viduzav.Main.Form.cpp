#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "ImageContainer.h"
#include "KV.Utils.DateTime.h"
#include "KV.Utils.Files.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.About.Form.h"
#include "Kestrane.Tools.Viduzav.AfterLoading.Thread.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.Undo.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Clock.Form.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.HistoryList.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Export.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Information2.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.New.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Properties.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Renderer.Print.Preview.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Share.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Support.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Resources.h"
#include "Kestrane.Tools.Viduzav.RibbonUtils.h"
#include "Kestrane.Tools.Viduzav.Splash.Form.h"
#include "Kestrane.Tools.Viduzav.Structure.Frame.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.Tutor.Commands.h"
#include "Kestrane.Tools.Viduzav.Tutor.Form.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "Kestrane.Viduzav.Personality.Scrum.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartStreams.h"
#include "TSavedFormUnit.h"
#include "WebUpdate.h"
#include "crash/CrashBackup.h"
#include "log/LogSessions.h"
#include "os/CommandLine.h"
#include "os/FileLock.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "rtl/PostedCalls.h"
#include "rtl/Threads.h"
#include "ui/ActionList.h"
#include "ui/BackstageGallery.h"
#include "ui/BackstageView.h"
#include "ui/ControlHelp.h"
#include "ui/HeaderControl.h"
#include "ui/Ribbon.h"
#include "ui/RibbonGroup.h"
#include "ui/StatusBarPanels.h"
#include "ui/ZoomTrackBar.h"
#include "ui/skins/SkinRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormMain *FormMain = nullptr;

namespace {

const QString kMainCaption = QStringLiteral("Kestrane Viduzav - Besprechungen einfach dokumentieren");
const QString kSaveQuestion = QStringLiteral("Protokoll|%s|wurde bearbeitet.||Möchten Sie die Änderungen speichern?");
constexpr int ZoomMin = 98;
constexpr int ZoomMax = 102;

// Set until the window has been activated once in this run.
bool FirstActivation = true;

TLogSession *Log() { return LogSessions::Session(QStringLiteral("Main")); }

QString Fmt(QString text, const QString &value) { return text.replace(QStringLiteral("%s"), value); }

// The commands of the window: name, caption, shortcut, image.
struct TActionDef
{
    const char *Name;
    const char *Caption;
    const char *Shortcut;
    const char *Image;
};

// clang-format off
const TActionDef kActions[] = {
    {"actStyle1", "BEREICH [1]", "Ctrl+1", "kind1"},
    {"actStyle2", "THEMA [2]", "Ctrl+2", "kind2"},
    {"actStyle3", "Feststellung [3]", "Ctrl+3", "finding"},
    {"actStyle4", "Beschluss [4]", "Ctrl+4", "decision"},
    {"actStyle5", "Idee [5]", "Ctrl+5", "idea"},
    {"actStyle6", "Aufgabe [6]", "Ctrl+6", "task"},
    {"actStyle7", "Unklar [7]", "Ctrl+7", "unclear"},
    {"actAuditFestellungsmenu", "FESTSTELLUNG", "Ctrl+2", "audit"},
    {"actAuditHauptabweichung", "Hauptabweichung", "", ""},
    {"actAuditNebenabweichung", "Nebenabweichung", "", ""},
    {"actAuditBeobachtung", "Beobachtung", "", ""},
    {"actAuditBeobachtungPositiv", "Positive Feststellung", "", ""},
    {"actAuditEmpfehlung", "Empfehlung", "", ""},
    {"actStyleEdit", "Art des Eintrages ändern", "Ctrl+K", ""},
    {"actEditInsertLine", "Zeile einfügen", "Return", "insert"},
    {"actEditInsertLineBefore", "Zeile oberhalb einfügen", "Shift+Return", "insertabove"},
    {"actEditDelete", "Zeile(n) löschen", "Ctrl+Del", "delete"},
    {"actEditDeleteSELECTMODE", "Zeile(n) löschen", "Del", "delete"},
    {"actEditUp", "Hoch", "Alt+Up", "up"},
    {"actEditDown", "Runter", "Alt+Down", "down"},
    {"actEditBereinigen", "Bereinigen", "Alt+C", "clean"},
    {"actEditCombine", "Zusammenlegen", "", "combine"},
    {"actEditClearEmptyLinesSelected", "Alle leeren Zeilen entfernen", "", "removeempty"},
    {"actEditClearEmptyLinesAll", "Leere Zeilen entfernen (Komplett)", "", "removeempty"},
    {"actSelectAllLines", "Alle Zeilen auswählen", "Shift+Ctrl+A", "selectall"},
    {"actEditSelectAll", "Alle auswählen", "Ctrl+A", ""},
    {"menEditInsert", "Einfügen", "", ""},
    {"menEditExtras", "Tools", "", ""},
    {"actUndo", "Rückgängig", "Alt+Backspace", "undo"},
    {"actRedo", "Wiederholen", "", "redo"},
    {"actClipboardCut", "Ausschneiden", "Ctrl+X", "cut"},
    {"actClipboardCopy", "Kopieren", "Ctrl+C", "copy"},
    {"actClipboardPaste", "Einfügen", "Ctrl+V", "paste"},
    {"actClipboardPasteAsItems", "Einfügen als Zeile(n)", "", "paste"},
    {"actMoveTextToProtokoll", "Markierten Text in Protokoll übernehmen", "", "movetext"},
    {"actFileOpen", "Öffnen...", "", "open"},
    {"actFileNew", "Neu...", "", "new"},
    {"actFileSave", "Speichern", "Ctrl+S", "save"},
    {"actFileSaveAs", "Speichern unter...", "", "save"},
    {"actFileProtection", "Protokoll schützen...", "", "protect"},
    {"actPrint", "Drucken...", "Ctrl+P", "print"},
    {"actExportAsPDF", "PDF-Dokument erstellen...", "", "pdf"},
    {"actExportAsHTML", "Als HTML-Datei speichern...", "", "html"},
    {"actExportAsExcel", "Excel-Dokument erstellen...", "", "excel"},
    {"actMeetingInformation", "Besprechung...", "", "meeting"},
    {"actMeetingVerteilen", "Verteilen...", "", "share"},
    {"actFind", "Protokoll durchsuchen...", "Ctrl+F", "search"},
    {"actExtraNummerierung", "Nummerierung einfügen...", "", "numbering"},
    {"actExtrasTutor", "Tutor...", "", "tutor"},
    {"actBackstageOptionen", "Optionen...", "", "options"},
    {"actExtrasOptionen", "Optionen...", "", "options"},
    {"actHelpInfo", "Info über...", "", "about"},
    {"actStatusDateTime", "UHRZEIT", "", ""},
    {"actSystemTouch", "Fingereingabe-/Mausmodus", "", "touch"},
    {"actViewToggleNotes", "IDEENSPEICHER", "", ""},
    {"actViewToggleStruktur", "Struktur", "", ""},
    {"actTasksShowState", "Aufgabenstatus einblenden", "", "taskstate"},
    {"actTasksSynchronize", "Aufgaben synchronisieren", "F5", "sync"},
    {"actTaskCreateOutlookTasks", "Aufgaben nach Outlook übertragen...", "", "exporttasks"},
    {"actTaskCreateKestraneTasks", "Aufgaben nach Kestrane Arden|Bellis|Corvid übertragen...", "", "exporttasks"},
    {"actTaskRemoveOutlookTasks", "Aufgaben aus Outlook entfernen...", "", "removetasks"},
    {"actClose", "Ende", "", "close"},
    {"actBackstageBack", "\u2190", "Escape", ""},
    {"dxInsertDate", "Datum einfügen", "", "date"},
    {"dxInsertTime", "Aktuelle Uhrzeit einfügen", "", "time"},
    {"dxInsertUser", "Teilnehmer einfügen", "", "participant"},
};
// clang-format on

// The commands this window already carries out; every other one stays
// disabled until the part of the window that carries it out is there.
// clang-format off
const char *const kWorkingActions[] = {
    "actUndo", "actRedo", "actFileOpen", "actFileSave", "actFileSaveAs", "actPrint", "actMeetingInformation",
    "actMeetingVerteilen", "actFind", "actHelpInfo", "actStatusDateTime", "actClose", "actBackstageBack",
    "actTasksSynchronize", "actTaskRemoveOutlookTasks", "actBackstageOptionen", "actExtrasOptionen",
    "actExtraNummerierung", "actFileProtection", "actSystemTouch", "actViewToggleNotes", "actViewToggleStruktur",
    "actTasksShowState", "actExtrasTutor", "actExportAsPDF", "actTaskCreateOutlookTasks", "actTaskCreateKestraneTasks",
};
// clang-format on

bool IsWorking(const QString &name)
{
    for (const char *working : kWorkingActions)
        if (name == QLatin1String(working))
            return true;
    return false;
}

// The first argument that is a document: switches ("-READER", "-EDITOR")
// set the application mode and are never opened as files.
QString DocumentArgument()
{
    const QStringList args = CommandLine::Arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i].trimmed();
        if (!arg.isEmpty() && !arg.startsWith(u'-'))
            return arg;
    }
    return QString();
}

} // namespace

// ---- Construction ---------------------------------------------------------------

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    // The skin first: the controls below are built in its look rather than
    // built once and then restyled. Without the skin package the look stays
    // Qt's own.
    FSkinController = std::make_unique<TSkinController>();
    FSkinController->SetSkinName(QStringLiteral("KVSkinX"));

    // Starting: no worker may run before the document is there.
    FIsStarting = true;
    FDoResynchronizeTasks = false;
    InitShellResources();
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Translate(kMainCaption));
    setMinimumSize(900, 600);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);
    setAcceptDrops(true);
    ControlHelp::SetHelpKeyword(this, QStringLiteral("index"));
    ControlHelp::SetMainForm(this);

    // The window's own components.
    actMain = new TActionList(this);
    FTutorCommands = new TTutorCommandChannel(this);
    connect(FTutorCommands, &TTutorCommandChannel::CommandReceived, this, &TFormMain::ExecuteTutorCommand);
    CreateActions();
    // The controls are built with the commands' states already settled: a
    // change of state later makes every control that shows the command
    // measure and lay itself out anew.
    actMain->UpdateActions();
    // The backstage view takes the place of the ribbon and the minutes
    // sheet together, so both sit on one page.
    FPages = new QStackedWidget(this);
    FMainPage = new QWidget(FPages);
    auto *mainLayout = new QVBoxLayout(FMainPage);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    FMinutesSheet = new QWidget(FMainPage);
    auto *sheetLayout = new QHBoxLayout(FMinutesSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    CreateSearchPanel();
    CreateSearchPage();
    sheetLayout->addWidget(pnlSearch);
    FClient = new QWidget(FMinutesSheet);
    FClient->setObjectName(QStringLiteral("ClientArea"));
    FClient->setAutoFillBackground(true);
    QPalette clientPalette = FClient->palette();
    clientPalette.setColor(QPalette::Window, Qt::white);
    FClient->setPalette(clientPalette);
    sheetLayout->addWidget(FClient, 1);
    CreateRibbon();
    mainLayout->addWidget(FRibbon);
    mainLayout->addWidget(FMinutesSheet, 1);
    FPages->addWidget(FMainPage);
    setCentralWidget(FPages);
    CreateBackstage();
    CreateStatusBar();
    CreateViewParts();
    FSavedForm = new TSavedForm(this);
    FSavedForm->SetAutoLoad(false);
    FSavedForm->SetSavedName(QStringLiteral("Kestrane.Viduzav.Main"));
    FSavedForm->SetSection(QStringLiteral("Dialog_Positions"));
    FSavedForm->SetCenterForm(true);
    FSavedForm->SetSavedArgs(saState | saPosition | saSize);

    // The minutes sheet first.
    FPages->setCurrentWidget(FMainPage);

    // Marked modified so that the first SetIsDirty(false) hides the marker.
    FIsDirty = true;
    FParticipantCount = 0;
    FNextAdPictureTickCount = 0;
    FNextAdPictureIndex = -1;

    // The normal size fills most of the work area, so that the ribbon
    // fits even where nothing maximises the window (a desktop without a
    // window manager) and when the user restores it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size(area.width() * 9 / 10, area.height() * 9 / 10);
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    setWindowState(Qt::WindowMaximized);

    // The backstage pages come with the parts that build them; each is
    // put on its sheet with ShowFrameInBackstageSheet and listed in
    // FBackstageViews.
    FBackstageViews << ShowFrameInBackstageSheet(bvtsInformation, new TFrameBackstageInformation2);
    FBackstageViews << ShowFrameInBackstageSheet(bvtsNew, new TFrameBackstageNew);
    FBackstageViews << ShowFrameInBackstageSheet(bvtsProperties, new TFrameBackstageProperties);
    FBackstageViews << ShowFrameInBackstageSheet(bvtsShare, new TFrameBackstageShare);
    FBackstageViews << ShowFrameInBackstageSheet(bvtsSupport, new TFrameBackstageSupport);
    FFrameExport = new TFrameBackstageExport;
    FBackstageViews << ShowFrameInBackstageSheet(bvtsExport, FFrameExport);
    // The update the timer's notice offers is fetched and installed as the
    // support page's check does it.
    OnDownloadUpdate = [this] {
        QString fileName;
        return WebUpdate::DownloadUpdateFile(this, WebUpdate::BaseAddress(), WebUpdate::PackagePath, fileName, {})
            ? fileName
            : QString();
    };
    OnInstallUpdate = [this](const QString &packageFile) {
        WebUpdate::InstallUpdatePackage(packageFile, [this] { return close(); });
    };
    FBackstageViews << ShowFrameInBackstageSheet(bvtsPrint, new TFramePreviewPrintRenderer(FBackstage));

    // The UI controls' own texts in the interface language.
    TranslateRibbonTexts();

    // The creation handler.
    InitializeMainWindow();
    LoadInitialDocument();
    // The states of the finished window before it is first painted, so the
    // first idle update after showing changes nothing.
    actMain->UpdateActions();
}

TFormMain::~TFormMain()
{
    // The help key's filter sees every event of the program; none may reach
    // a window that is being taken apart.
    qApp->removeEventFilter(this);
    FormDestroy();
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::CreateActions()
{
    for (const TActionDef &def : kActions) {
        const QString image = QString::fromLatin1(def.Image);
        actMain->Add(QString::fromLatin1(def.Name), Translate(QString::fromUtf8(def.Caption)),
                     QKeySequence(QString::fromLatin1(def.Shortcut)), image.isEmpty() ? QIcon() : ShellIcon(image));
    }
    // Besides the window's own keys, undo and redo answer the desktop's
    // standard keys (Ctrl+Z, Ctrl+Y / Ctrl+Shift+Z) that every user tries first.
    QAction *undo = Action(QStringLiteral("actUndo"));
    undo->setShortcuts(QList<QKeySequence> {undo->shortcut()} + QKeySequence::keyBindings(QKeySequence::Undo));
    Action(QStringLiteral("actRedo"))->setShortcuts(QKeySequence::keyBindings(QKeySequence::Redo));
    Action(QStringLiteral("actBackstageBack"))->setToolTip(Translate(QStringLiteral("Zurück")));
    Action(QStringLiteral("actSystemTouch"))->setCheckable(true);
    Action(QStringLiteral("actTasksShowState"))->setCheckable(true);
    Action(QStringLiteral("actFileProtection"))->setCheckable(true);
    Action(QStringLiteral("actViewToggleNotes"))->setCheckable(true);

    auto on = [this](const char *name, auto handler) {
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("actUndo", [this] {
        if (FUndoList->CanUndo())
            FUndoList->DoUndo(1);
    });
    on("actRedo", [this] {
        if (FUndoList->CanRedo())
            FUndoList->DoRedo(1);
    });
    on("actFileOpen", [this] {
        FBackstageDirectTab = bvtsOpen;
        ShowBackstage(true);
    });
    on("actFileSave", [this] { SaveDocument(false, QString()); });
    on("actFileSaveAs", [this] { SaveDocument(true, QString()); });
    on("actPrint", [this] {
        FBackstageDirectTab = bvtsPrint;
        ShowBackstage(true);
    });
    on("actMeetingInformation", [this] {
        FBackstageDirectTab = bvtsInformation;
        ShowBackstage(true);
    });
    on("actMeetingVerteilen", [this] {
        FBackstageDirectTab = bvtsShare;
        ShowBackstage(true);
    });
    on("actFind", [this] { ShowSearchPage(); });
    on("actHelpInfo", [this] { ShowAbout(this); });
    on("actExtrasTutor", [this] {
        try {
            ShowTutor(this, TutorFileName(), FTutorCommands);
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
    });
    on("actStatusDateTime", [this] { ShowClock(this); });
    on("actClose", [this] { close(); });
    on("actBackstageBack", [this] { ShowBackstage(false); });

    CreateEditingCommands();
    CreateTaskCommands();
    CreateDialogCommands();
    actMain->OnUpdate = [this] { ActionsUpdate(); };
}

QAction *TFormMain::Action(const QString &name) const
{
    QAction *action = actMain->Find(name);
    Q_ASSERT(action); // every name asked for is one of kActions
    return action;
}

void TFormMain::CreateRibbon()
{
    FRibbon = new TRibbon(this);
    FRibbon->SetApplicationButton(Translate(QStringLiteral("DATEI")), QStringLiteral("D"));
    FRibbon->OnApplicationButtonClick = [this] { ShowBackstage(true); };
    auto a = [this](const char *name) { return Action(QString::fromLatin1(name)); };
    auto banner = [this](TRibbonTab *tab) {
        TRibbonGroup *group = tab->AddGroup(QString());
        // In a narrow window the banner leaves before the commands scroll.
        group->SetGivesWay(true);
        auto *picture = new QLabel;
        picture->setFixedSize(Action(QStringLiteral("actSystemTouch"))->isChecked() ? 540 : 402, 66);
        picture->installEventFilter(this); // its click opens the banner's address
        picture->setCursor(Qt::PointingHandCursor);
        // A tab built later shows the banner as the others do.
        ShowBannerPicture(picture);
        group->AddWidget(picture);
        group->setVisible(BannerShown());
        FBannerPictures.append(picture);
        return group;
    };

    // Each tab builds its groups when it is first shown; until then only its
    // caption and key tip are on the tab bar.
    dxTabMain = FRibbon->AddTab(Translate(QStringLiteral("START")), QStringLiteral("S"));
    dxTabMain->SetContent([this, a, banner](TRibbonTab *tab) {
        TRibbonGroup *clipboard = tab->AddGroup(Translate(QStringLiteral("Zwischenablage")));
        clipboard->AddLargeButton(a("actClipboardPaste"));
        clipboard->AddSmallButton(a("actClipboardCut"));
        clipboard->AddSmallButton(a("actClipboardCopy"));
        clipboard->AddSmallButton(a("actClipboardPasteAsItems"));
        TRibbonGroup *entries = tab->AddGroup(Translate(QStringLiteral("Einträge")));
        entries->AddLargeButton(a("actEditInsertLine"));
        entries->AddSmallButton(a("actEditInsertLineBefore"));
        entries->AddSmallButton(a("actEditUp"));
        entries->AddSmallButton(a("actEditDown"));
        TRibbonGroup *kinds = tab->AddGroup(Translate(QStringLiteral("Art des Eintrages")));
        for (const char *name :
             {"actStyle1", "actStyle2", "actStyle3", "actStyle4", "actStyle5", "actStyle6", "actStyle7"})
            kinds->AddSmallButton(a(name));
        auto *auditMenu = new QMenu(this);
        for (const char *name : {"actAuditHauptabweichung", "actAuditNebenabweichung", "actAuditBeobachtung",
                                 "actAuditBeobachtungPositiv", "actAuditEmpfehlung"})
            auditMenu->addAction(a(name));
        kinds->AddDropDown(a("actAuditFestellungsmenu"), auditMenu, false);
        FBannerGroup = banner(tab); // the fourth group of the start tab
    });

    dxTabTools = FRibbon->AddTab(Translate(QStringLiteral("EXTRAS")), QStringLiteral("X"));
    dxTabTools->SetContent([this, a, banner](TRibbonTab *tab) {
        TRibbonGroup *protocol = tab->AddGroup(Translate(QStringLiteral("Protokoll")));
        protocol->AddLargeButton(a("actMeetingInformation"));
        protocol->AddLargeButton(a("actMeetingVerteilen"));
        protocol->AddSmallButton(a("actFind"));
        protocol->AddSmallButton(a("actFileProtection"));
        TRibbonGroup *insert = tab->AddGroup(Translate(QStringLiteral("Einfügen")));
        insert->AddDropDown(a("dxInsertUser"), mnuInsertUser, false);
        insert->AddSmallButton(a("dxInsertTime"));
        insert->AddDropDown(a("dxInsertDate"), mnuInsertDate, false);
        TRibbonGroup *tools = tab->AddGroup(Translate(QStringLiteral("Werkzeuge")));
        tools->AddSmallButton(a("actSelectAllLines"));
        tools->AddSmallButton(a("actEditCombine"));
        tools->AddSmallButton(a("actEditClearEmptyLinesSelected"));
        tools->AddSmallButton(a("actEditBereinigen"));
        tools->AddSmallButton(a("actExtraNummerierung"));
        TRibbonGroup *support = tab->AddGroup(Translate(QStringLiteral("Unterstützung")));
        support->AddLargeButton(a("actExtrasTutor"));
        banner(tab);
    });

    dxTabAufgaben = FRibbon->AddTab(Translate(QStringLiteral("AUFGABEN")), QStringLiteral("A"));
    dxTabAufgaben->SetContent([a, banner](TRibbonTab *tab) {
        TRibbonGroup *tasks = tab->AddGroup(Translate(QStringLiteral("Aufgaben")));
        tasks->AddLargeButton(a("actTasksShowState"));
        tasks->AddLargeButton(a("actTasksSynchronize"));
        tasks->AddSmallButton(a("actTaskCreateOutlookTasks"));
        tasks->AddSmallButton(a("actTaskCreateKestraneTasks"));
        tasks->AddSmallButton(a("actTaskRemoveOutlookTasks"));
        banner(tab);
    });

    dxTabViewer = FRibbon->AddTab(Translate(QStringLiteral("START")), QString());
    dxTabViewer->SetContent([a, banner](TRibbonTab *tab) {
        TRibbonGroup *viewerTools = tab->AddGroup(Translate(QStringLiteral("Werkzeuge")));
        viewerTools->AddLargeButton(a("actPrint"));
        viewerTools->AddLargeButton(a("actMeetingInformation"));
        viewerTools->AddLargeButton(a("actMeetingVerteilen"));
        viewerTools->AddSmallButton(a("actFind"));
        TRibbonGroup *viewerSupport = tab->AddGroup(Translate(QStringLiteral("Unterstützung")));
        viewerSupport->AddLargeButton(a("actExtrasTutor"));
        banner(tab);
    });

    QToolBar *quick = FRibbon->QuickAccessBar();
    for (const char *name : {"actUndo", "actRedo", "actFileSave", "actPrint", "actFind"})
        quick->addAction(a(name));
    // Touch mode has no tab of its own; it is switched where the window's
    // own quick commands are.
    quick->addSeparator();
    quick->addAction(a("actSystemTouch"));
}

void TFormMain::CreateBackstage()
{
    FBackstage = new TBackstageView(FPages);
    FBackstage->AddButton(Action(QStringLiteral("actBackstageBack")), true);
    auto sheet = [this](const char *caption) { return FBackstage->AddTab(Translate(QString::fromUtf8(caption))); };
    bvtsInformation = sheet("Besprechung");
    bvtsProperties = sheet("Statistik");
    bvtsNew = sheet("Neu");
    bvtsOpen = sheet("Öffnen");
    bvtsSave = sheet("Speichern");
    bvtsSaveAs = sheet("Speichern unter");
    bvtsExport = sheet("Exportieren");
    bvtsShare = sheet("Verteilen");
    bvtsPrint = sheet("Drucken");
    bvtsSupport = sheet("Support");
    FBackstage->AddButton(Action(QStringLiteral("actBackstageOptionen")));
    QAction *info = Action(QStringLiteral("actHelpInfo"));
    FBackstage->AddButton(info)->setText(Translate(QStringLiteral("Info über")));
    FBackstage->AddButton(Action(QStringLiteral("actClose")));
    FPages->addWidget(FBackstage);
    FBackstage->OnVisibleChanged = [this](bool visible) {
        FPages->setCurrentWidget(visible ? static_cast<QWidget *>(FBackstage) : FMainPage);
        FStatusBar->setVisible(!visible);
        if (!visible && FIsDirty)
            StoreMinutesData(FMinutesData.get());
        UpdateViews();
    };
    FBackstage->OnTabChanged = [this](TBackstageTabSheet *active) { BackstageTabChanged(active); };
    FOpenSaveSheets = new TBackstageOpenSaveSheets(bvtsOpen, bvtsSaveAs, this);
    FOpenSaveSheets->OnRecentDocumentClick = [this](const QString &fileName) { RecentDocumentClick(fileName); };
    FOpenSaveSheets->OnFolderClick = [this](const QString &folder) { FolderClick(folder, false); };
    FOpenSaveSheets->OnBrowseClick = [this] { FolderClick(QString(), true); };
    for (TBackstageGallery *gallery :
         {FOpenSaveSheets->RecentDocuments(), FOpenSaveSheets->RecentPaths(), FOpenSaveSheets->CurrentFolder()}) {
        gallery->SetImage(TdxRibbonRecentDocumentsController::DocumentImageIndex,
                          ShellIcon(QStringLiteral("document")));
        gallery->SetImage(TdxRibbonRecentDocumentsController::FolderImageIndex, ShellIcon(QStringLiteral("folder")));
    }
}

void TFormMain::CreateStatusBar()
{
    FStatusBar = new TStatusBarEx(this);
    bbsKind = FStatusBar->AddPanel(QStringLiteral("bbsKind"), Translate(QStringLiteral("PROTOKOLL")));
    bbsPosition = FStatusBar->AddPanel(QStringLiteral("bbsPosition"), QString());
    bbsDetails = FStatusBar->AddPanel(QStringLiteral("bbsDetails"), Translate(QStringLiteral("BEREICH")));
    bbsDocumentModified =
        FStatusBar->AddPanel(QStringLiteral("bbsDocumentModified"), Translate(QStringLiteral("VERÄNDERT")));
    dxStatusNotification = FStatusBar->AddPanel(QStringLiteral("dxStatusNotification"), QString());
    dxBarDateTime = FStatusBar->AddActionPanel(Action(QStringLiteral("actStatusDateTime")));
    FStatusBar->AddActionPanel(Action(QStringLiteral("actViewToggleStruktur")));
    FStatusBar->AddActionPanel(Action(QStringLiteral("actViewToggleNotes")));
    tbZoom = new TZoomTrackBar(ZoomMin, ZoomMax, FStatusBar);
    FStatusBar->AddControl(tbZoom);
    setStatusBar(FStatusBar);
}

// ---- Creation handler ------------------------------------------------------

void TFormMain::InitializeMainWindow()
{
    // Times on screen and in print show their seconds.
    DateTimeDisplaySettings().ScreenSeconds = true;
    DateTimeDisplaySettings().PrintSeconds = true;
    frameSelectChapter->OnItemSelected = [this] { JumpToEntry(); };
    frameSelectChapter->SetMinutesDataSource([this] { return FMinutesData.get(); });
    // The data module before anything that asks it for settings or pictures.
    FDataModule = std::make_unique<TKestraneMinutesDataModule>(nullptr);
    FDataModule->PrepareModule();
    LoadLayoutFile();
    FAdPictureURL = Website::Page(QStringLiteral("/banner/"));
    // The viewer mode has a ribbon tab of its own instead of the editing tabs.
    const bool viewer = FDataModule->AppMode() == amViewer;
    FRibbon->SetTabVisible(dxTabMain, !viewer);
    FRibbon->SetTabVisible(dxTabTools, !viewer);
    FRibbon->SetTabVisible(dxTabAufgaben, !viewer);
    FRibbon->SetTabVisible(dxTabViewer, viewer);
    FRibbon->SetActiveTab(viewer ? dxTabViewer : dxTabMain);
    FDecorationScrum = std::make_unique<TMinutesScrumDecoration>();
    FUpdateAvailableTeasered = false;
    FUpdateAvailableVersion.clear();
    FUpdateAvailableDate.clear();
    // The grid (its events come with its binding); the skins get the start zoom.
    CreateGrid();
    FDataModule->UpdateZoomlevel(2);
    FTaskTrackingList = std::make_unique<TTaskItemLinkList>();
    FBackstageDirectTab = nullptr;
    // The window writes and applies every undo snapshot itself.
    FUndoList = std::make_unique<TUndoList>();
    FUndoList->OnAssignToStream = [this](TUndoList *, TStream *stream) { UndoAssignToStream(stream); };
    FUndoList->OnAssignFromStream = [this](TUndoList *, TStream *stream) { UndoAssignFromStream(stream); };
    FUndoList->OnCurrentChanged = [this](TUndoList *) { PrepareCrashBackup(); };
    FRecentDocumentsController = std::make_unique<TdxRibbonRecentDocumentsController>(
        FOpenSaveSheets->RecentDocuments(), FOpenSaveSheets->RecentPaths(), FOpenSaveSheets->CurrentFolder());
    FRecentDocumentsController->LoadFromIniFile(*SettingsStore());
    RegisterContactProvider();
    // No document yet: the first one comes with the start's last step.
    SetFilename(QString());
    FModifiedDateTime = -1.0;
    FFileReadOnly = false;
    FMinutesData = std::make_unique<TMinutesData>();
    FFileLock = std::make_unique<TFileLock>();
    for (QWidget *page : FBackstageViews)
        if (auto *part = dynamic_cast<IFormPartInterface *>(page)) {
            part->InitPart(this);
            part->RegisterChangeHandler([this] { ChangeHandler(); });
        }
    // The view settings the user left.
    TRegistryIniFile *settings = SettingsStore();
    const int zoom = settings->ReadInteger(Options::Section, Options::ViewsZoomLevel, Options::ViewsZoomLevelDefault);
    tbZoom->SetPosition(zoom + tbZoom->Min());
    tbZoom->OnChange = [this] { ApplyZoom(); };
    timMainTimer();
    connect(&timMain, &QTimer::timeout, this, &TFormMain::timMainTimer);
    timMain.start(1000);
    ApplyBannerVisibility();
    const bool touch = settings->ReadBool(Options::Section, Options::ViewsTouch, Options::ViewsTouchDefault);
    Action(QStringLiteral("actSystemTouch"))->setChecked(touch);
    FSkinController->SetTouchMode(touch);
    Action(QStringLiteral("actTasksShowState"))
        ->setChecked(
            settings->ReadBool(Options::Section, Options::ViewsTasksVisible, Options::ViewsTasksVisibleDefault));
    Action(QStringLiteral("actViewToggleNotes"))
        ->setChecked(
            settings->ReadBool(Options::Section, Options::ViewsNotesVisible, Options::ViewsNotesVisibleDefault));
    // -1 first, so that setting the first mode is a change.
    FHintMode = -1;
    SetHintMode(0);
    ApplyViewSettings();
}

void TFormMain::LoadLayoutFile()
{
    QString fileName;
    const QString company = FDataModule->GetEnterprisePath();
    const QString companyFile = QDir(company).filePath(QStringLiteral("_settings/customer.banner.dcp"));
    if (!company.isEmpty() && QFileInfo::exists(companyFile))
        fileName = companyFile;
    else
        fileName = KnownFolders::ProgramFolder() +
            (GetUILanguage().compare(QStringLiteral("DE"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("minutes.layout.dat")
                 : QStringLiteral("minutes.layout.en.dat"));
    try {
        GlobalImageContainers()->LoadFromFile(fileName);
        FDataModule->AssignGridSkinPictures(*GlobalImageContainers());
        FBannerAvailable = GlobalImageContainers()->ItemByName(QStringLiteral("Ads.Banner.0")) != nullptr;
        if (!FBannerAvailable)
            Log()->LogError(QStringLiteral("No banner pictures in ") + fileName);
    } catch (const std::exception &e) {
        // The pictures only decorate the window: without them the banner
        // stays hidden and the program goes on.
        Log()->LogError(Fmt(QStringLiteral("Could not load settings from|%s"), fileName) + QStringLiteral(": ") +
                        QString::fromLocal8Bit(e.what()));
        FBannerAvailable = false;
    }
}

void TFormMain::RegisterContactProvider()
{
    // The list lives as long as the program; a later main window (tests
    // make many) takes over the provider the first one registered.
    TRegistryContactProviderMinutes *provider = nullptr;
    try {
        provider = ContactProviderByClass<TRegistryContactProviderMinutes>();
    } catch (const EContactProviderException &) {
        provider = static_cast<TRegistryContactProviderMinutes *>(
            ContactProviders().Add(std::make_unique<TRegistryContactProviderMinutes>()));
    }
    provider->ConnectTo(&SettingsStore);
    // A value that cannot be read leaves the user's contact empty; the
    // provider has logged it.
    provider->SearchFor(cfsInitials, QStringLiteral("@"), *FDataModule->ActiveUser());
}

void TFormMain::AddFirstParticipant()
{
    auto contact = std::make_unique<TMinutesContact>();
    TMinutesActiveUserContact *user = FDataModule->ActiveUser();
    if (user && !user->IsEmpty()) {
        contact->Assign(*user);
    } else {
        contact->SetKuerzel(Translate(QStringLiteral("[SIE]")));
        contact->SetFullName(Translate(QStringLiteral("[IHR NAME]")));
        contact->SetEMail(Translate(QStringLiteral("[IHRE E-MAIL]")));
        contact->SetCompanyName(Translate(QStringLiteral("[IHR UNTERNEHMEN]")));
    }
    FMinutesData->Contacts()->Add(std::move(contact));
}

void TFormMain::LoadInitialDocument()
{
    FPages->setCurrentWidget(FMainPage);
    ApplyBannerVisibility();
    AddFirstParticipant();
    // The document named on the command line, a template for ".mnktt".
    const QString argument = DocumentArgument();
    bool opened = false;
    try {
        if (!argument.isEmpty()) {
            const QString fileName = QFileInfo(argument).absoluteFilePath();
            opened = OpenDocument(
                fileName, QFileInfo(fileName).suffix().compare(QStringLiteral("mnktt"), Qt::CaseInsensitive) == 0);
        }
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
    if (!opened)
        SetDocumentMode(0);
    // The grid shows the document, ready for typing.
    RestoreMinutesData(FMinutesData.get());
    FGrid->SetGridMode(gmEdit);
    FGrid->InitEditor();
    // An initial step replaces the one an open recorded.
    BeginUndoHistory();
    SetIsDirty(false);
    UpdateDocumentCaption();
    ShowBanner(0);
    // The grid's resize handler lays the columns out and has the editor
    // placed at the first paint; as the active control the grid hands the
    // keys to the editor, so that the user can type at once.
    FGridBinding->AdjustColumnWidths();
    KeepWindowsAlive();
    if (FormSplashEx)
        FormSplashEx->hide();
    FGrid->setFocus();
    FIsStarting = false;
    // The periodic update check, once the window has loaded.
    auto afterLoading = std::make_unique<TAfterLoadingThread>([this](const QString &version, const QString &date) {
        FUpdateAvailableVersion = version;
        FUpdateAvailableDate = date;
    });
    afterLoading->Start();
    SetAfterLoadingThread(std::move(afterLoading));
}

// ---- First activation, showing, keys ---------------------------------------

bool TFormMain::FirstActivationDone() const { return !FirstActivation; }

void TFormMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivation) {
        FirstActivation = false;
        KeepWindowsAlive(true);
        // Without a screen (an automated run on the offscreen platform) no
        // one could close the tutor, which waits modally for its user.
        if (QGuiApplication::platformName() != QLatin1String("offscreen") &&
            SettingsStore()->ReadBool(Options::Section, Options::StartTutorShow, Options::StartTutorShowDefault))
            TActionList::Execute(Action(QStringLiteral("actExtrasTutor")));
    }
    QMainWindow::changeEvent(event);
}

void TFormMain::showEvent(QShowEvent *event)
{
    // At other resolutions the stored pixels would not fit: the window
    // stays maximised.
    if (!event->spontaneous() && !FPlacementLoaded && logicalDpiX() == 96) {
        FPlacementLoaded = true;
        FSavedForm->IniLoad(SettingsStore());
    }
    QMainWindow::showEvent(event);
}

void TFormMain::keyPressEvent(QKeyEvent *event)
{
    // The keypad's clear key (5 without NumLock).
    if (event->key() == Qt::Key_Clear) {
        MsgDlg(QStringLiteral("*"), mtInformation);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- Closing and destruction ----------------------------------------------

void TFormMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (FIsDirty) {
        const int answer = AskSaveChanges();
        // After Yes the window closes only when the document is safe.
        canClose = answer == mrNo || (answer == mrYes && SaveDocument(false, QString()) && !FIsDirty);
    }
    if (!canClose) {
        event->ignore();
        return;
    }
    timMain.stop();
    StopWorkerThreads();
    event->accept();
}

void TFormMain::FormDestroy()
{
    timMain.stop();
    StopWorkerThreads();
    // The zoom level and the placement reach the settings file
    // in one write, so that the process ends without a disk flush per value.
    WriteSettingsSafely([this](TRegistryIniFile *settings) {
        settings->WriteInteger(Options::Section, Options::ViewsZoomLevel, tbZoom->Position() - tbZoom->Min());
        FSavedForm->IniSave(settings);
    });
    WriteSettingsSafely([this](TRegistryIniFile *settings) { FRecentDocumentsController->SaveToIniFile(*settings); });
    FRecentDocumentsController.reset();
    // The crash backup lets go of the undo step before the undo list goes.
    FTaskTrackingList.reset();
    FDecorationScrum.reset();
    CrashBackup::Clear();
    FUndoList.reset();
    FMinutesData.reset();
    FDataModule.reset();
}

void TFormMain::StopWorkerThreads(TWorkerRelease release)
{
    FTaskSynchronisationStart.reset();
    for (std::unique_ptr<TThread> *worker : {&FAfterLoadingThread, &FTaskTrackingThread}) {
        if (!*worker)
            continue;
        (*worker)->Terminate();
        (*worker)->WaitFor();
        if (release == TWorkerRelease::AfterRepaints)
            PostAfterRepaints(this, [stopped = std::shared_ptr<TThread>(std::move(*worker))] {});
        else
            worker->reset();
    }
}

void TFormMain::SetAfterLoadingThread(std::unique_ptr<TThread> worker) { FAfterLoadingThread = std::move(worker); }

void TFormMain::SetTaskTrackingThread(std::unique_ptr<TThread> worker) { FTaskTrackingThread = std::move(worker); }

// ---- The document ----------------------------------------------------------

QString TFormMain::GetMinutesFilename()
{
    if (!FFilename.isEmpty())
        return FFilename;
    return Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt");
}

bool TFormMain::QuerySaveChanges()
{
    if (!FIsDirty)
        return true;
    const int answer = AskSaveChanges();
    return answer == mrNo || (answer == mrYes && SaveDocument(false, QString()));
}

int TFormMain::AskSaveChanges()
{
    return MsgDlg(Fmt(Translate(kSaveQuestion), GetMinutesFilename()), mtConfirmation, mbYes | mbNo | mbCancel);
}

namespace {

QString MessageWithFile(const QString &text, const QString &fileName, const QString &detail = QString())
{
    QString result = Translate(text);
    result.replace(result.indexOf(QStringLiteral("%s")), 2, fileName);
    return detail.isNull() ? result : Fmt(result, detail);
}

bool HasTasks(const TMinutesData &document)
{
    for (int i = 0; i < document.Items()->Count(); ++i)
        if (document.Items()->Items(i)->Kind() == ikTask)
            return true;
    return false;
}

// The path with every link and "." or ".." resolved; for a file that does
// not exist (yet), its folder's.
QString CanonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

} // namespace

bool TFormMain::IsPathInside(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return false;
    QString inside = CanonicalPath(folder);
    if (!inside.endsWith(u'/'))
        inside += u'/';
    return CanonicalPath(fileName).startsWith(inside);
}

QString TFormMain::DialogFileName(const QString &folder, const QString &name)
{
    return QDir(folder.isEmpty() ? KnownFolders::DocumentsFolder() : folder).filePath(name);
}

bool TFormMain::OpenDocument(const QString &fileName, bool asTemplate)
{
    StopWorkerThreads(TWorkerRelease::AfterRepaints);
    // The first attempt holds the document's file for this window; when
    // another program holds it, the second reads it all the same and the
    // document is marked read-only. The file this window holds already (the
    // same document opened again) is its own. A template is only read.
    TFileLock lock;
    const bool ownFile = !asTemplate && FFileLock->Holds(fileName);
    bool readOnly = false;
    std::unique_ptr<TStream> stream;
    try {
        stream = std::make_unique<TBufferedFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
        if (!asTemplate && !ownFile && !lock.Acquire(fileName))
            throw EFOpenError(fileName);
    } catch (const std::exception &) {
        try {
            stream = std::make_unique<TBufferedFileStream>(fileName, fmOpenRead | fmShareDenyNone, 32768);
            readOnly = true;
        } catch (const std::exception &e) {
            MsgDlg(e);
            TaskSynchronisationFollows(TDocumentRoadStep::OpenFailed);
            return false;
        }
    }
    // Read into a document of its own: a file that cannot be read leaves the
    // window's document as it was, and fields an older file does not carry
    // start empty instead of keeping the previous document's. An empty file
    // is an empty document.
    auto document = std::make_unique<TMinutesData>();
    try {
        if (stream->Size() > 0)
            document->LoadFromStream(stream.get());
    } catch (const EStreamOutdatedException &) {
        MsgDlg(MessageWithFile(QStringLiteral("Die Protokolldatei|%s|kann nicht geöffnet werden, da sie mit einer "
                                              "neueren Version von Kestrane Viduzav erstellt wurde."),
                               fileName),
               mtError);
        TaskSynchronisationFollows(TDocumentRoadStep::OpenFailed);
        return false;
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        MsgDlg(MessageWithFile(QStringLiteral("Die Protokolldatei|%s|kann nicht geöffnet werden:||%s"), fileName,
                               own ? own->Message() : QString::fromLocal8Bit(e.what())),
               mtError);
        TaskSynchronisationFollows(TDocumentRoadStep::OpenFailed);
        return false;
    }
    stream.reset();
    // The previous document goes once the window shows the new one: freeing
    // a long document takes a good part of reading it.
    PostAfterRepaints(this, [previous = std::shared_ptr<TMinutesData>(std::move(FMinutesData))] {});
    FMinutesData = std::move(document);
    FTaskTrackingList->Clear();
    // The search panel showed the previous document.
    if (!pnlSearch->isHidden()) {
        FSearchResults = false;
        pnlSearch->hide();
    }
    if (asTemplate) {
        // A document made from a template gets entries of its own.
        for (int i = 0; i < FMinutesData->Items()->Count(); ++i)
            FMinutesData->Items()->Items(i)->SetGUID(QString());
        FFileLock->Release();
        FFileReadOnly = false;
        RestoreMinutesData(FMinutesData.get());
        FGrid->SetCol(TMainGridBinding::TextColumn);
        SetFilename(QString());
        FModifiedDateTime = -1.0;
        UpdateDocumentCaption();
        SetIsDirty(true);
        BeginUndoHistory();
        TaskSynchronisationFollows(TDocumentRoadStep::TemplateOpened);
    } else {
        if (!ownFile)
            FFileLock->Swap(lock); // the lock of the previous file goes with `lock`
        FFileReadOnly = readOnly;
        RestoreMinutesData(FMinutesData.get());
        FGrid->SetCol(TMainGridBinding::TextColumn);
        SetFilename(QFileInfo(fileName).absoluteFilePath());
        TDateTime age = -1.0;
        FModifiedDateTime = UTCFiles::FileAge(fileName, age) ? age : -1.0;
        UpdateDocumentCaption();
        SetIsDirty(false);
        BeginUndoHistory();
        SetHintMode(FDataModule->AppMode() == amViewer ? 20 : FProtected ? 10 : 0);
        if (!IsPathInside(FDataModule->GetLocalDataPath(), FFilename))
            AddToRecentDocuments(FFilename);
        TaskSynchronisationFollows(TDocumentRoadStep::Opened);
    }
    StoreNewContacts(*FMinutesData);
    SetDocumentMode(FMinutesData->ProtocolKind());
    return true;
}

void TFormMain::StoreNewContacts(const TMinutesData &document)
{
    TRegistryIniFile *settings = SettingsStore();
    const TMinutesContactList *contacts = document.Contacts();
    for (int i = 0; i < contacts->Count(); ++i) {
        const TMinutesContact *contact = contacts->Items(i);
        // The settings store escapes the initials into a value name of its
        // own and compares value names without regard to case, so "ab" finds
        // the contact stored as "AB".
        if (contact->EMail().isEmpty() || contact->Kuerzel().isEmpty() ||
            settings->ValueExists(kContactsSection, contact->Kuerzel()))
            continue;
        try {
            TMemoryStream stream;
            contact->SaveToStream(&stream);
            settings->WriteBinaryStream(kContactsSection, contact->Kuerzel(), &stream);
        } catch (const std::exception &e) {
            // The contacts only help to fill in owners later; the document
            // is open all the same.
            Log()->LogError(QStringLiteral("Contact not stored: ") + QString::fromLocal8Bit(e.what()));
            return;
        }
    }
}

void TFormMain::TaskSynchronisationFollows(TDocumentRoadStep step)
{
    if (step == TDocumentRoadStep::Saved)
        return;
    FTaskSynchronisationStart.reset();
    if (FTaskTrackingThread) {
        FTaskTrackingThread->Terminate();
        FTaskTrackingThread->WaitFor();
        FTaskTrackingThread.reset();
    }
    if (step == TDocumentRoadStep::Opened && HasTasks(*FMinutesData)) {
        // The worker copies every entry, and its run waits a while before
        // it begins: it starts once the window shows the document.
        FTaskSynchronisationStart = std::make_unique<QObject>();
        PostAfterRepaints(FTaskSynchronisationStart.get(), [this] {
            FTaskSynchronisationStart.reset();
            StartTaskSynchronisation(true);
        });
    }
}

void TFormMain::AddToRecentDocuments(const QString &fileName)
{
    FRecentDocumentsController->AddCurrentFileName(fileName);
}

bool TFormMain::OpenWithDialog(const QString &path)
{
    if (!QuerySaveChanges())
        return false;
    const QString start = path.isEmpty() ? FFilename : path;
    QString folder;
    if (!start.isEmpty())
        folder = QFileInfo(start).isDir() ? start : QFileInfo(start).absolutePath();
    QString fileName = DialogFileName(folder, QString());
    if (!OpenFileDialog(fileName, Translate(QStringLiteral("Protokoll")), QStringLiteral("mnkt"),
                        {Translate(QStringLiteral("Protokollvorlage")) + QStringLiteral(" (*.mnktt)|*.mnktt")},
                        Translate(QStringLiteral("Kestrane Viduzav-Protokoll öffnen"))))
        return false;
    return OpenDocument(fileName, false);
}

bool TFormMain::NewDocument(const QString &fileName, int kind)
{
    if (!QuerySaveChanges())
        return false;
    StopWorkerThreads(TWorkerRelease::AfterRepaints);
    FMinutesData->Clear();
    if (!fileName.isEmpty())
        OpenDocument(fileName, true);
    else
        FMinutesData->SetProtocolKind(kind);
    if (FMinutesData->Contacts()->Count() == 0)
        AddFirstParticipant();
    // A new document has no file to hold.
    FFileLock->Release();
    RestoreMinutesData(FMinutesData.get());
    if (FGrid->GridMode() == gmEdit)
        FGrid->ShowEditor();
    SetDocumentMode(FMinutesData->ProtocolKind());
    SetIsDirty(false);
    SetFilename(QString());
    FModifiedDateTime = -1.0;
    FFileReadOnly = false;
    UpdateDocumentCaption();
    FTaskTrackingList->Clear();
    BeginUndoHistory();
    SetHintMode(0);
    TaskSynchronisationFollows(TDocumentRoadStep::New);
    return true;
}

bool TFormMain::SaveDocument(bool saveAs, const QString &folder)
{
    if (saveAs || FFilename.isEmpty()) {
        QString name =
            DialogFileName(folder,
                           FFilename.isEmpty() ? Translate(QStringLiteral("Neues Protokoll")) + QStringLiteral(".mnkt")
                                               : QFileInfo(FFilename).fileName());
        if (!SaveFileDialog(name, Translate(QStringLiteral("Protokoll")), QStringLiteral("mnkt"),
                            {Translate(QStringLiteral("Protokollvorlage")) + QStringLiteral(" (*.mnktt)|*.mnktt")},
                            Translate(QStringLiteral("Kestrane Viduzav-Protokoll speichern unter"))))
            return false;
        return WriteDocument(name);
    }
    TDateTime age = -1.0;
    if (!UTCFiles::FileAge(FFilename, age))
        age = -1.0;
    if (age <= -1.0 || age == FModifiedDateTime)
        return WriteDocument(FFilename);
    const QString warning = Translate(QStringLiteral(
        "Die Datei \"%s\" ist unter Umständen von einem anderen Benutzer geändert worden,  seit Sie zum letzten Mal "
        "gespeichert haben.||Möchten Sie dennoch speichern und die Änderungen überschreiben?"));
    if (MsgDlg(Fmt(warning, QFileInfo(FFilename).fileName()), mtWarning, mbYes | mbNo) != mrYes)
        return false;
    return WriteDocument(FFilename);
}

bool TFormMain::WriteDocument(const QString &fileName)
{
    const QString target = QFileInfo(fileName).absoluteFilePath();
    try {
        StoreMinutesData(FMinutesData.get());
        // Written beside the file and renamed over it: a failed write leaves
        // the file that was there whole and the document modified.
        FMinutesData->SaveToFile(target);
    } catch (const std::exception &e) {
        MsgDlg(e);
        return false;
    }
    // The rename made a new file: the lock is taken again on it (and leaves
    // the previous file, a save under a new name).
    FFileReadOnly = !FFileLock->Acquire(target);
    SetFilename(target);
    UpdateDocumentCaption();
    SetIsDirty(false);
    if (!IsPathInside(KnownFolders::UserTempFolder(), target))
        AddToRecentDocuments(target);
    TDateTime age = -1.0;
    FModifiedDateTime = UTCFiles::FileAge(target, age) ? age : -1.0;
    TaskSynchronisationFollows(TDocumentRoadStep::Saved);
    return true;
}

void TFormMain::StoreMinutesData(TMinutesData *document)
{
    // The header data and the participants come from the information page.
    document->Clear();
    document->SetProtocolKind(FDocumentMode);
    document->SetIsProtected(FProtected);
    document->SetProtectedHash(FProtectedHash);
    document->SetIdeenspeicher(FIdeenspeicher);
    for (QWidget *page : FBackstageViews)
        if (auto *storage = dynamic_cast<IMinutesStorageInterface *>(page))
            storage->StoreData(document);
    FParticipantCount = document->Contacts()->Count();
    // --- grid binding: editing state, editor text, the rows' entries ---
    FGridBinding->StoreItems(document);
    // The window's document has new entries now: the chapter panel takes
    // its headlines again.
    if (document == FMinutesData.get())
        frameSelectChapter->MinutesDataChanged();
}

void TFormMain::RestoreMinutesData(TMinutesData *document, bool, bool)
{
    FDocumentMode = document->ProtocolKind();
    FProtected = document->IsProtected();
    FProtectedHash = document->ProtectedHash();
    Action(QStringLiteral("actFileProtection"))->setChecked(FProtected);
    // An undo snapshot carries the whole document.
    if (document != FMinutesData.get())
        FMinutesData->Assign(*document);
    // --- grid binding: rows, editing state, read-only ---
    FGridBinding->RestoreItems(document, FProtected || FDataModule->AppMode() == amViewer);
    // The rows are new, so the view starts again at the top: the current
    // row, which an undo step may have taken far from it, comes into view.
    FGrid->MakeRowVisible(FGrid->Row());
    SetHintMode(FDataModule->AppMode() == amViewer ? 20 : FProtected ? 10 : 0);
    UpdateStatusPosition();
    FIdeenspeicher = document->Ideenspeicher();
    RestoreNotes();
    for (QWidget *page : FBackstageViews)
        if (auto *storage = dynamic_cast<IMinutesStorageInterface *>(page))
            storage->RestoreData(document);
    FParticipantCount = document->Contacts()->Count();
    // Whatever was loaded (a file, a new document, an undo step), the chapter
    // panel shows its headlines.
    frameSelectChapter->MinutesDataChanged();
}

void TFormMain::BeginUndoHistory()
{
    // Writing the first step of a long document and sharing its snapshot
    // takes longer than reading the document: it is done after the window
    // shows it, from a copy of the state taken now.
    auto state = std::make_shared<TMinutesDataUndo>();
    StoreMinutesData(state.get());
    FUndoList->SetInitialStorePointLater(QString(), [state](TStream *stream) { state->SaveToStream(stream); });
}

void TFormMain::UndoAssignToStream(TStream *stream)
{
    TMinutesDataUndo snapshot;
    StoreMinutesData(&snapshot);
    snapshot.SaveToStream(stream);
}

void TFormMain::UndoAssignFromStream(TStream *stream)
{
    TMinutesDataUndo snapshot;
    snapshot.LoadFromStream(stream);
    RestoreMinutesData(&snapshot);
}

void TFormMain::DuplicateTaskTrackingList(TTaskItemLinkList *list)
{
    list->Clear();
    for (int i = 0; i < FTaskTrackingList->Count(); ++i) {
        auto *copy = new TTaskItemLink(FTaskTrackingList->Items(i)->GUID());
        copy->Assign(FTaskTrackingList->Items(i));
        list->Add(copy);
    }
}

void TFormMain::SetIsDirty(bool value)
{
    CrashBackup::SetArmed(value);
    if (value != FIsDirty) {
        FIsDirty = value;
        bbsDocumentModified->setVisible(value);
    }
    if (value && FSearchResults)
        DropSearchResults();
    // The open search panel follows the document as it is edited.
    if (!pnlSearch->isHidden() && FMinutesData)
        StoreMinutesData(FMinutesData.get());
    UpdateStatusPosition();
}

void TFormMain::ChangeHandler() { SetIsDirty(true); }

void TFormMain::SetDocumentMode(int kind)
{
    FDocumentMode = kind;
    auto a = [this](const char *name) { return Action(QString::fromLatin1(name)); };
    const char *const audit[] = {"actAuditFestellungsmenu", "actAuditHauptabweichung",    "actAuditNebenabweichung",
                                 "actAuditBeobachtung",     "actAuditBeobachtungPositiv", "actAuditEmpfehlung"};
    const bool isAudit = kind == 1;
    const bool isScrum = kind == FDecorationScrum->ID();
    bbsKind->setText(kind == 0     ? Translate(QStringLiteral("PROTOKOLL"))
                         : isAudit ? Translate(QStringLiteral("AUDITBERICHT"))
                                   : FDecorationScrum->Name());
    for (const char *name : audit)
        TActionList::SetActionVisible(a(name), isAudit);
    // The seven kind commands: the personality's captions in Scrum minutes,
    // the window's own in the other kinds, so that leaving Scrum minutes
    // brings them back.
    for (int n = 1; n <= 7; ++n) {
        const QString name = QStringLiteral("actStyle") + QString::number(n);
        QAction *command = Action(name);
        QString caption;
        int image = -1;
        QChar kindChar;
        if (isScrum) {
            const bool given = FDecorationScrum->KindData(n, caption, image, kindChar);
            if (given)
                command->setText(caption + QStringLiteral(" [") + QString::number(n) + u']');
            TActionList::SetActionVisible(command, given);
            continue;
        }
        for (const TActionDef &def : kActions)
            if (name == QLatin1String(def.Name))
                command->setText(Translate(QString::fromUtf8(def.Caption)));
        TActionList::SetActionVisible(command, !(isAudit && (n == 2 || n == 3)));
    }
    // --- grid binding: column captions and widths, then back to the row ---
    FGridBinding->SetDocumentMode(kind);
    FGrid->MakeRowVisible(FGrid->Row());
    if (FGrid->GridMode() == gmEdit)
        FGrid->ShowEditor();
}

void TFormMain::UpdateDocumentCaption()
{
    QString name;
    if (FFilename.isEmpty())
        name = Translate(QStringLiteral("Neues Protokoll"));
    else if (IsPathInside(FDataModule->GetLocalDataPath(), FFilename))
        name = QFileInfo(FFilename).fileName();
    else
        name = FFilename;
    if (FFileReadOnly)
        name += QStringLiteral(" [") + Translate(QStringLiteral("SCHREIBGESCHÜTZT")) + u']';
    FRibbon->SetDocumentName(name);
    setWindowTitle(name + QStringLiteral(" - ") + Translate(kMainCaption));
}

// ---- View ------------------------------------------------------------------

void TFormMain::CreateGrid()
{
    // --- grid binding: the grid, its header and its events ---
    FGridBinding = new TMainGridBinding(this, FDataModule.get());
    FGrid = FGridBinding->Grid();
    gridHeader = FGridBinding->Header();
    FGridBinding->TaskLinks = this;
    FGridBinding->TaskStateShown = [this] { return Action(QStringLiteral("actTasksShowState"))->isChecked(); };
    // Every changed text is one undo step of the whole document.
    FGridBinding->OnModified = [this] { RecordUndoStep(QStringLiteral("Text verändert")); };
    FGridBinding->OnSelectionChanged = [this] { UpdateStatusPosition(); };
    FillGridMenus();
    SetClientWidget(FGridBinding->Panel());
    // --- end grid binding ---
}

void TFormMain::CreateSearchPanel()
{
    pnlSearch = new QWidget(FMinutesSheet);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    pnlSearch->setMinimumWidth(175);
    pnlSearch->setMaximumWidth(300);
    pnlSearch->resize(220, pnlSearch->height());
    auto *layout = new QVBoxLayout(pnlSearch);
    layout->setContentsMargins(0, 0, 0, 0);
    pcSearch = new QTabWidget(pnlSearch);
    auto *close = new QToolButton(pcSearch);
    close->setObjectName(QStringLiteral("btnSearchClose"));
    close->setText(QStringLiteral("\u00D7"));
    close->setAutoRaise(true);
    close->setToolTip(Translate(QStringLiteral("Schließen")));
    connect(close, &QToolButton::clicked, pnlSearch, &QWidget::hide);
    pcSearch->setCornerWidget(close);
    frameSelectChapter = new TFrameSelectChapter(pcSearch);
    pcSearch->addTab(frameSelectChapter, Translate(QStringLiteral("Struktur")));
    layout->addWidget(pcSearch);
    // The view settings start with the search panel hidden.
    pnlSearch->hide();
}

void TFormMain::JumpToEntry()
{
    const TMinutesItem *chosen = frameSelectChapter->SelectedItem();
    const int row = chosen ? RowOfGUID(chosen->GUID()) : -1;
    if (row >= 0)
        GoToCell(row, TMainGridBinding::TextColumn);
}

void TFormMain::GoToCell(int row, int col)
{
    const bool editing = FGrid->GridMode() == gmEdit;
    if (editing)
        FGrid->HideEditor();
    FGrid->SetRow(row);
    FGrid->SetCol(col);
    FGrid->SetRowAnchor(row);
    FGrid->MakeRowVisible(row);
    // In edit mode the user types into the cell at once.
    if (editing)
        FGrid->ShowEditor();
    FGrid->Invalidate();
    FGrid->setFocus();
    UpdateStatusPosition();
}

void TFormMain::SetClientWidget(QWidget *client)
{
    auto *layout = FClient->parentWidget()->layout();
    // The layout hands back the item that held the old widget; it is ours.
    delete layout->replaceWidget(FClient, client);
    delete FClient;
    FClient = client;
}

QWidget *TFormMain::ShowFrameInBackstageSheet(TBackstageTabSheet *sheet, QWidget *page)
{
    page->hide();
    sheet->SetFrame(page);
    KeepWindowsAlive();
    return page;
}

double TFormMain::ScreenScaleFactor()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

TBackstageView *TFormMain::GetBackstageView() { return FBackstage; }

void TFormMain::ShowBackstage(bool visible)
{
    if (!visible) {
        FBackstage->HideView();
        return;
    }
    FOpenSaveSheets->UpdateCurrentFolderPane();
    const TAppMode mode = FDataModule->AppMode();
    FBackstage->SetTabVisible(bvtsNew, mode == amDefault);
    FBackstage->SetTabVisible(bvtsOpen, mode == amDefault);
    FBackstage->SetTabVisible(bvtsSave, mode == amDefault || mode == amEditor);
    FBackstage->SetTabVisible(bvtsSaveAs, mode == amDefault);
    TBackstageTabSheet *target = FBackstageDirectTab;
    if (!target)
        target = FFilename.isEmpty() && !FIsDirty && mode == amDefault ? bvtsOpen : bvtsInformation;
    FBackstageDirectTab = nullptr;
    FBackstage->ShowView();
    // A sheet asked for again is handled as if it had just become active:
    // "Speichern" saves each time.
    if (FBackstage->ActiveTab() == target)
        BackstageTabChanged(target);
    else
        FBackstage->SetActiveTab(target);
}

void TFormMain::BackstageTabChanged(TBackstageTabSheet *sheet)
{
    if (FIsStarting || !FMinutesData)
        return;
    if (sheet == bvtsSave) {
        if (!FFilename.isEmpty()) {
            ShowBackstage(false);
            TActionList::Execute(Action(QStringLiteral("actFileSave")));
        } else {
            FBackstage->SetActiveTab(bvtsSaveAs);
        }
        return;
    }
    if (sheet == bvtsOpen || sheet == bvtsSaveAs)
        FOpenSaveSheets->ShowOn(sheet);
    if (auto *part = dynamic_cast<IFormPartInterface *>(sheet->Frame()))
        part->ShowPart();
}

void TFormMain::RecentDocumentClick(const QString &fileName)
{
    // Cancelling the save question keeps the document.
    if (!QuerySaveChanges())
        return;
    TBackstageGallery *gallery = FOpenSaveSheets->RecentDocuments();
    gallery->BeginUpdate();
    const bool opened = OpenDocument(fileName, false);
    gallery->EndUpdate();
    if (opened)
        ShowBackstage(false);
}

void TFormMain::FolderClick(const QString &folder, bool browse)
{
    bool done;
    if (FBackstage->ActiveTab() == bvtsSaveAs)
        done = SaveDocument(true, folder);
    else
        done = OpenWithDialog(browse && !FFilename.isEmpty() ? QFileInfo(FFilename).absolutePath() : folder);
    if (done)
        ShowBackstage(false);
}

void TFormMain::UpdateViews()
{
    for (QWidget *page : FBackstageViews)
        if (auto *part = dynamic_cast<IFormPartUpdateInterface *>(page))
            part->UpdatePart(FBackstage->IsViewVisible());
}

void TFormMain::ShowNotification(const QString &text) { dxStatusNotification->setText(QLocale().toUpper(text)); }

bool TFormMain::BannerVisible() const { return FBannerGroup && !FBannerGroup->isHidden(); }

QString TFormMain::BannerCaption() const { return FBannerGroup->Caption(); }

bool TFormMain::BannerShown() const
{
    return FBannerAvailable && FDataModule && FDataModule->AdvertisingShowImagebanner();
}

void TFormMain::ApplyBannerVisibility()
{
    const bool visible = BannerShown();
    for (QLabel *picture : FBannerPictures)
        picture->parentWidget()->setVisible(visible);
}

// ---- Command states --------------------------------------------------------

void TFormMain::ActionsUpdate()
{
    const bool viewer = FDataModule && FDataModule->AppMode() == amViewer;
    for (QAction *action : actMain->Actions()) {
        const QString name = action->objectName();
        if (UpdateEditingAction(action, name))
            continue;
        if (!IsWorking(name)) {
            action->setEnabled(false);
            continue;
        }
        if (name == QLatin1String("actUndo"))
            action->setEnabled(FUndoList && FUndoList->CanUndo());
        else if (name == QLatin1String("actRedo"))
            action->setEnabled(FUndoList && FUndoList->CanRedo());
        else if (name == QLatin1String("actFileSave"))
            action->setEnabled(!viewer);
        else if (name == QLatin1String("actFileOpen") || name == QLatin1String("actFileSaveAs"))
            action->setEnabled(FDataModule && FDataModule->AppMode() == amDefault);
        else if (name == QLatin1String("actBackstageBack"))
            action->setEnabled(FBackstage && FBackstage->IsViewVisible());
        else if (name == QLatin1String("actExtraNummerierung"))
            action->setEnabled(FGrid && !GridReadOnly());
        else if (name == QLatin1String("actFileProtection"))
            action->setEnabled(!viewer);
        else if (name == QLatin1String("actTasksSynchronize"))
            action->setEnabled(Action(QStringLiteral("actTasksShowState"))->isChecked());
        else
            action->setEnabled(true);
    }
    if (viewer)
        for (const char *name : {"actFileSave", "actUndo", "actRedo"})
            TActionList::SetActionVisible(Action(QString::fromLatin1(name)), false);
}

// ---- Crash backup ----------------------------------------------------------

namespace {

const QString kHistoryExtension = QStringLiteral(".mnkt_history");

QString DesktopBackupFileName()
{
    return UniqueBackupFileName(KnownFolders::DesktopFolder() + Translate(QStringLiteral("Viduzav-Backupdatei")) +
                                    QStringLiteral(".mnkt"),
                                {kHistoryExtension});
}

// Beside the document under a free name, or on the desktop for a document
// that has no file yet.
QString BackupFileName(const QString &documentName)
{
    return documentName.isEmpty() ? DesktopBackupFileName() : UniqueBackupFileName(documentName, {kHistoryExtension});
}

} // namespace

QString UniqueBackupFileName(const QString &name, const QStringList &companionExtensions)
{
    const QFileInfo info(name);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    auto taken = [&](const QString &candidateBase) {
        if (QFileInfo::exists(QDir(folder).filePath(candidateBase + extension)))
            return true;
        for (const QString &companion : companionExtensions)
            if (QFileInfo::exists(QDir(folder).filePath(candidateBase + companion)))
                return true;
        return false;
    };
    QString candidate = base;
    for (int n = 1; taken(candidate); ++n)
        candidate = base + u'(' + QString::number(n) + u')';
    return QDir(folder).filePath(candidate + extension);
}

void TFormMain::SetFilename(const QString &fileName)
{
    FFilename = fileName;
    // Chosen now, so that a fatal signal has a name to write to.
    CrashBackup::SetFileNames(BackupFileName(FFilename), DesktopBackupFileName());
}

void TFormMain::PrepareCrashBackup()
{
    // The step at the position holds the state shown, serialised already;
    // its document part is what a save would write.
    const TUndoStep *step = FUndoList->Steps(FUndoList->UndoPos());
    CrashBackup::SetContent(step->Pieces(), TMinutesDataUndo::DocumentSize(step->Size()));
}

void TFormMain::MadExceptionHandlerException(const QString &message)
{
    if (!FIsDirty || !FMinutesData)
        return;
    TMinutesData backup;
    try {
        StoreMinutesData(&backup);
    } catch (...) {
        // What was filled before the failure is still worth keeping.
    }
    try {
        QString target = BackupFileName(FFilename);
        try {
            backup.SaveToFile(target);
        } catch (const std::exception &) {
            target = DesktopBackupFileName();
            backup.SaveToFile(target);
        }
        const QFileInfo info(target);
        const QString historyName = QDir(info.absolutePath()).filePath(info.completeBaseName() + kHistoryExtension);
        TMemoryStream steps;
        FUndoList->SaveToStream(&steps);
        steps.SaveToFile(historyName);
        QString text = Translate(QStringLiteral("Es ist ein unerwarteter Fehler \"%s\" aufgetreten.||Es wurde "
                                                "versucht, den aktuellen Bearbeitungsstand des "
                                                "Protokolls als Sicherungskopie zu speichern unter|%s."));
        text.replace(text.indexOf(QStringLiteral("%s")), 2, message);
        // This state is kept now; a fatal signal (the abort after an
        // unhandled exception) need not keep it twice.
        CrashBackup::SetArmed(false);
        MsgDlg(Fmt(text, target), mtError);
    } catch (...) {
        // The crash reporter still shows its report.
    }
}

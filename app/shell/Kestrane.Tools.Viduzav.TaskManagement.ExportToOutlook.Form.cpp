/*
 * Runs a four-page wizard that turns the tasks of the minutes into MS Outlook tasks. Page 1
 * resolves each distinct owner text to persons and lets the user tick who receives tasks; page 2
 * copies the tasks those ticks select, page 3 states the counts, and page 4 shows the result of
 * the export. The pages share state: the ticks and the persons in the owner grid decide the task
 * grid, and the task grid decides what is exported, so each page relies on the one before it
 * having been filled. Every task carries the GUID of its entry in the minutes, by which a later
 * export recognises it and leaves it alone.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"

#include "Core.Utils.Logging.Memory.h"
#include "FrmProgressBar.h"
#include "KV.Utils.DateTime.h"
#include "KV.Utils.LocContext.Types.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.DueDate.Parser.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Export.OwnerEdit.Form.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "SmartComps.h"
#include "SmartSkins.h"
#include "SmartUtils.h"
#include "outlook/OutlookAutomation.h"
#include "rtl/Canvas.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "ui/HeaderControl.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#ifndef KV_VERSION
// Fallback for builds that define no version; it is written at the head of the export log.
#define KV_VERSION "6.0.0"
#endif

namespace {

// Measuring and drawing both pass this value to the skin. If they differed, row heights would no
// longer fit the text drawn into them.
constexpr int ScreenPPI = 96;
// DT_WORDBREAK wraps long texts to the column width, and DT_NOPREFIX keeps an ampersand as typed:
// "R&D" would otherwise lose it and underline the D. DT_EDITCONTROL leaves out a last line that
// fits only in part.
constexpr unsigned CellFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
constexpr TColor CellColor = 0xFFFFFF;
// The bytes read blue, green, red: F7 is the blue part and D5 the red one.
constexpr TColor FocusedCellColor = 0xF7E8D5; // a light blue
// Holds a person's initials on the list item, because the visible text is the display name and
// cannot be matched with the owner rows.
constexpr int InitialsRole = Qt::UserRole;

// Indexed by page number, so the order must match the order in which CreateControls adds the
// pages. The umlauts are UTF-8 bytes, hence fromUtf8 before the translation.
const char *const kPageCaptions[] = {"Teilnehmer angeben", "Aufgaben überprüfen", "Bestätigung", "Zusammenfassung"};

QString PageCaption(int page) { return Translate(QString::fromUtf8(kPageCaptions[page])); }

// The pointer form of dynamic_cast yields null for a foreign exception instead of throwing.
// Exception carries its message as a QString; the text of any other one is read in the local 8-bit
// encoding.
QString ErrorText(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    return own ? own->Message() : QString::fromLocal8Bit(e.what());
}

QString OutlookStep() { return QStringLiteral("Export.Tasks->Outlook"); }

// Moves the window of the title while the left button is held on it.
class TTitleDrag : public QObject
{
public:
    using QObject::QObject;

protected:
    // The window system does the moving once startSystemMove is called, so no mouse moves are
    // tracked here. The press is consumed even if the window has no native handle yet; other
    // events pass on untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (QWindow *window = static_cast<QWidget *>(watched)->window()->windowHandle())
                window->startSystemMove();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Both skins get the same font and padding and differ only in colour. Row heights are measured
// with the unfocused skin alone, which holds for the focused row only as long as this stays so.
TSmartSkinItem *CellSkin(QObject *owner, TColor color)
{
    auto *skin = new TSmartSkinItem(owner);
    skin->SetColor(color);
    skin->Font().Name = QStringLiteral("Segoe UI");
    skin->Font().Size = 9;
    skin->SetPadding(TSmartSkinRect {4, 3, 4, 3});
    return skin;
}

} // namespace

// The filter is a child of the title widget, so Qt deletes it together with the title and nobody
// has to keep it.
void DragWindowByTitle(QWidget *title) { title->installEventFilter(new TTitleDrag(title)); }

// The task folder as the export uses it, every step in the export log.
class TOutlookExportFolder
{
public:
    // Each call is logged before and after, so a log whose last entry lacks "=OK" names the step
    // that failed. An error leaves the constructor as an exception, which ExportTasks reports as
    // Outlook not being available.
    TOutlookExportFolder(IOutlookApplication &application, TSmartLogger &log) : FApplication(application), FLog(log)
    {
        FLog.Verbose(OutlookStep(), QStringLiteral("GetNamespace"));
        FNamespace = FApplication.GetNamespace(QStringLiteral("MAPI"));
        FLog.Verbose(OutlookStep(), QStringLiteral("GetNamespace=OK"));
        FLog.Verbose(OutlookStep(), QStringLiteral("GetNamespace.GetDefaultFolder"));
        FFolder = FNamespace->GetDefaultFolder(OutlookConsts::olFolderToDo);
        FLog.Verbose(OutlookStep(), QStringLiteral("GetNamespace.GetDefaultFolder=OK"));
        // Done once per export, before the first FindTask, because the tasks are looked up by this
        // property.
        OutlookAutomation::EnsureItemGuidProperty(*FFolder);
    }

    // The result is null when no task carries the GUID; ExportTasks tests just that and does not
    // use the task itself.
    std::unique_ptr<IOutlookTaskItem> FindTask(const QString &guid)
    {
        return OutlookAutomation::FindTaskByGuid(*FFolder, guid);
    }

    // A new task carrying the entry's GUID.
    std::unique_ptr<IOutlookTaskItem> CreateTask(const QString &guid)
    {
        FLog.Verbose(OutlookStep(), QStringLiteral("CreateItem"));
        std::unique_ptr<IOutlookTaskItem> task = FApplication.CreateTaskItem();
        FLog.Verbose(OutlookStep(), QStringLiteral("CreateItem=OK"));
        FLog.Verbose(OutlookStep(), QStringLiteral("CreateItem.GUID=") + guid);
        const QString name = OutlookAutomation::ItemGuidPropertyName();
        FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->FIND"));
        // The property is looked for first and added only when the new task lacks it, so it is not
        // added twice.
        IOutlookUserProperty *property = task->UserProperties().Find(name);
        FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->FIND=OK"));
        if (!property) {
            FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->FIND=ISCLEAR"));
            try {
                FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->ADD"));
                // The last argument asks Outlook to add the property to the folder's fields too.
                // Only an EOleException leads to the second attempt without it; if that fails as
                // well, the exception reaches ExportTasks and counts as an error of this one task.
                property = task->UserProperties().Add(name, OutlookConsts::olText, true);
                FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->ADD=OK"));
            } catch (const EOleException &) {
                // A folder that takes no fields of its own still takes the
                // property on the task.
                FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->ADD=EXCEPT"));
                FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->ADD2"));
                property = task->UserProperties().Add(name, OutlookConsts::olText, false);
                FLog.Verbose(OutlookStep(), QStringLiteral("UserProperties->ADD2=OK"));
            }
        }
        property->SetValue(guid);
        return task;
    }

private:
    // Not owned: the application must outlive this object.
    IOutlookApplication &FApplication;
    TSmartLogger &FLog;
    // Declared before the folder, so that the folder is released first and the namespace it came
    // from after it.
    std::unique_ptr<IOutlookNamespace> FNamespace;
    std::unique_ptr<IOutlookFolder> FFolder;
};

// The result comes from the number of tasks created, not from exec(): the closing button of the
// summary rejects the dialog as "Abbrechen" does. An export that only met tasks already present
// returns false.
bool ExportTasksToOutlook(QWidget *owner, TMinutesData *minutesData, const QString &documentFileName)
{
    TFormMinutesTaskManagementExportToOutlook form(owner, minutesData, documentFileName);
    // Called before exec(), so that an exception from it reaches the caller and the wizard never
    // appears. showEvent then finds the owners prepared and does not repeat the work.
    form.PrepareOwners();
    form.exec();
    return form.ExportedTaskCount() > 0;
}

TFormMinutesTaskManagementExportToOutlook::TFormMinutesTaskManagementExportToOutlook(QWidget *owner,
                                                                                     TMinutesData *minutesData,
                                                                                     const QString &documentFileName)
    : TLocForm(owner)
    , FMinutesData(minutesData)
    , FDocumentFileName(documentFileName)
{
    setObjectName(QStringLiteral("FormMinutesTaskManagementExportToOutlook"));
    // Held as a replaceable function, so the wizard can be driven with another editor than the
    // modal one. While it is empty, a double click on an owner does nothing.
    OnEditOwner = [](QWidget *editorOwner, TContactRecommendations &recommendations) {
        return ExecuteOwnerEdit(editorOwner, recommendations);
    };
    CreateControls();
    DoCreate();
    // Needs the finished controls, since UpdateControls reads the current page and writes to the
    // buttons and labels.
    ShowPage(pgOwners);
}

TFormMinutesTaskManagementExportToOutlook::~TFormMinutesTaskManagementExportToOutlook() = default;

void TFormMinutesTaskManagementExportToOutlook::CreateControls()
{
    setWindowTitle(Translate(QStringLiteral("Aufgaben nach MS Outlook exportieren")));
    resize(900, 620);
    // The grids' height and draw callbacks use both skins, so they are created ahead of the grids.
    FCellSkin = CellSkin(this, CellColor);
    FCellSkinFocused = CellSkin(this, FocusedCellColor);

    auto *layout = new QVBoxLayout(this);
    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    // A plain child widget does not paint its palette background by itself; without this the title
    // colour would not show and the white text would stand on the normal background.
    pnlTitle->setAutoFillBackground(true);
    QPalette titlePalette = pnlTitle->palette();
    titlePalette.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x9a));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    pnlTitle->setPalette(titlePalette);
    auto *titleLayout = new QVBoxLayout(pnlTitle);
    lblTitle = new QLabel(Translate(QStringLiteral("Aufgaben nach MS Outlook exportieren")), pnlTitle);
    QFont titleFont = lblTitle->font();
    // Relative to the font in use: 9 points become 13.5.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblDescription = new QLabel(pnlTitle);
    titleLayout->addWidget(lblTitle);
    titleLayout->addWidget(lblDescription);
    layout->addWidget(pnlTitle);
    DragWindowByTitle(pnlTitle);

    // The index of a page in this stack is its page number everywhere else, so the pages must be
    // added in the order owners, tasks, confirmation, summary.
    FPages = new QStackedWidget(this);
    layout->addWidget(FPages, 1);

    // Page 1: the persons of each owner text, and who receives tasks.
    auto *owners = new QWidget(FPages);
    auto *ownersLayout = new QVBoxLayout(owners);
    auto *ownersHead = new QHBoxLayout;
    imgInfo = new QLabel(owners);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    // The icon doubles as the hidden switch for the log mode; see eventFilter.
    imgInfo->installEventFilter(this);
    ownersHead->addWidget(imgInfo);
    ownersHead->addWidget(new QLabel(Translate(QStringLiteral("Verantwortliche Personen / Organisationseinheiten")) +
                                         QStringLiteral(" ") +
                                         Translate(QStringLiteral("(Doppelklick zum Bearbeiten)")),
                                     owners),
                          1);
    ownersLayout->addLayout(ownersHead);
    FGridHeader = new THeaderControl(owners);
    FGridHeader->SetSectionSizing(false);
    // A disabled header takes no mouse input: it only shows captions, and the widths are set by
    // code alone.
    FGridHeader->setEnabled(false);
    ownersLayout->addWidget(FGridHeader);
    FGrid = new TSmartGrid(owners);
    FGrid->setObjectName(QStringLiteral("gridOwners"));
    FGrid->SetColCount(2);
    FGrid->SetHeaderCaptions(0, Translate(QStringLiteral("WER?")));
    FGrid->SetHeaderCaptions(1, Translate(QStringLiteral("TEILNEHMER (VORSCHLÄGE)")));
    FGrid->SetColWidths(0, 100);
    FGrid->SetColWidths(1, 300);
    FGrid->SetColor(CellColor);
    FGrid->SetGridMode(gmList);
    FGrid->AssignHeader(FGridHeader);
    // The taller of the two cells sets the height. Three persons give at least three lines even
    // when the owner text needs one. The same OwnerCellText feeds the drawing, so measured and
    // drawn text agree.
    FGrid->OnGetRowHeight = [this](int row) {
        return std::max(TextHeight(FGrid, 0, OwnerCellText(row, 0)), TextHeight(FGrid, 1, OwnerCellText(row, 1))) + 2;
    };
    FGrid->OnDrawCell = [this](TCustomSmartGrid *, int row, int col, const TRect &rect) {
        DrawCell(FGrid, row, col, rect, OwnerCellText(row, col));
    };
    FGrid->OnDblClick = [this](QObject *) { OwnerGridDblClick(); };
    // The persons take the room the owner texts leave.
    FGrid->OnResize = [this](QObject *) {
        // With a client width of 700 and the first column at 100, the persons get 600; at 350 the
        // remainder of 250 is raised to the minimum of 300.
        const int width = std::max(300, FGrid->ClientWidth() - FGrid->ColWidths(0));
        // Only a real change goes on, so a resize that leaves the column as it is causes no
        // refresh. A new width changes how the names wrap, and the header has to follow the
        // column.
        if (width != FGrid->ColWidths(1)) {
            FGrid->SetColWidths(1, width);
            FGrid->AssignHeader(FGridHeader);
            FGrid->RefreshGrid();
        }
    };
    ownersLayout->addWidget(FGrid, 3);
    ownersLayout->addWidget(new QLabel(
        Translate(QStringLiteral("Welche Personen / Organisationseinheiten sollen Aufgaben erhalten?")), owners));
    FPersons = new QListWidget(owners);
    FPersons->setObjectName(QStringLiteral("lbPersons"));
    ownersLayout->addWidget(FPersons, 2);
    cbAssignRestToMe = new QCheckBox(Translate(QStringLiteral("Alle übrigen Aufgaben mir selber zuordnen")), owners);
    // On by default, so that no task is left out of the export unless the user decides it.
    cbAssignRestToMe->setChecked(true);
    ownersLayout->addWidget(cbAssignRestToMe);
    FPages->addWidget(owners);

    // Page 2: the tasks that will be created.
    auto *tasks = new QWidget(FPages);
    auto *tasksLayout = new QVBoxLayout(tasks);
    tasksLayout->addWidget(new QLabel(Translate(QStringLiteral("Aufgaben")), tasks));
    FTaskGridHeader = new THeaderControl(tasks);
    FTaskGridHeader->SetSectionSizing(false);
    FTaskGridHeader->setEnabled(false);
    tasksLayout->addWidget(FTaskGridHeader);
    FTaskGrid = new TSmartGrid(tasks);
    FTaskGrid->setObjectName(QStringLiteral("gridTasks"));
    FTaskGrid->SetColCount(8);
    // clang-format off
    const struct { const char *Caption; int Width; } columns[] = {
        {"ERSTELLEN?", 40}, {"#/!", 50}, {"WAS?", 250}, {"WER?", 75},
        {"VERANTWORTUNG", 150}, {"WANN?", 75}, {"FRIST", 75}, {"STATUS / KOMMENTAR", 100}};
    // clang-format on
    for (int c = 0; c < 8; ++c) {
        // The symbol caption of column 1 has nothing to translate and is used as it stands.
        FTaskGrid->SetHeaderCaptions(c,
                                     c == 1 ? QStringLiteral("#/!") : Translate(QString::fromUtf8(columns[c].Caption)));
        FTaskGrid->SetColWidths(c, columns[c].Width);
    }
    FTaskGrid->SetColor(CellColor);
    FTaskGrid->SetGridMode(gmList);
    FTaskGrid->AssignHeader(FTaskGridHeader);
    // All eight cells are measured because any of them may wrap to the most lines: a long task
    // text in one row, several persons in another.
    FTaskGrid->OnGetRowHeight = [this](int row) {
        int height = 0;
        for (int c = 0; c < 8; ++c)
            height = std::max(height, TextHeight(FTaskGrid, c, TaskCellText(row, c)));
        return height + 2;
    };
    FTaskGrid->OnDrawCell = [this](TCustomSmartGrid *, int row, int col, const TRect &rect) {
        DrawCell(FTaskGrid, row, col, rect, TaskCellText(row, col));
    };
    tasksLayout->addWidget(FTaskGrid, 1);
    FPages->addWidget(tasks);

    // Page 3 and 4: the confirmation and the summary.
    FConfirmation = new QPlainTextEdit(FPages);
    FConfirmation->setReadOnly(true);
    FPages->addWidget(FConfirmation);
    auto *summary = new QWidget(FPages);
    auto *summaryLayout = new QVBoxLayout(summary);
    FSummary = new QPlainTextEdit(summary);
    FSummary->setReadOnly(true);
    summaryLayout->addWidget(FSummary, 1);
    // Here FLog is a button. The logger it writes out is FTaskExportLogger, and UpdateControls
    // shows the button only while that logger has an instance.
    FLog = new QPushButton(Translate(QStringLiteral("Log...")), summary);
    FLog->setObjectName(QStringLiteral("btnLog"));
    FLog->hide();
    FLog->setEnabled(false);
    connect(FLog, &QPushButton::clicked, this, [this] { FTaskExportLogger.VerboseOut(); });
    summaryLayout->addWidget(FLog, 0, Qt::AlignLeft);
    FPages->addWidget(summary);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FBack = new QPushButton(Translate(QStringLiteral("< Zurück")), this);
    FNext = new QPushButton(this);
    // The Enter key moves the wizard on.
    FNext->setDefault(true);
    FCancel = new QPushButton(this);
    buttons->addWidget(FBack);
    buttons->addWidget(FNext);
    buttons->addSpacing(12);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    connect(FBack, &QPushButton::clicked, this, &TFormMinutesTaskManagementExportToOutlook::GoBack);
    connect(FNext, &QPushButton::clicked, this, &TFormMinutesTaskManagementExportToOutlook::GoNext);
    // One button for every page: it cancels before the export and merely closes after it. Tasks
    // already created stay in Outlook either way.
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMinutesTaskManagementExportToOutlook::showEvent(QShowEvent *event)
{
    TLocForm::showEvent(event);
    // Covers a wizard prepared by ExportTasksToOutlook as well as one shown again; preparing anew
    // would discard the edited persons and the ticks.
    if (FPrepared)
        return;
    try {
        PrepareOwners();
    } catch (const std::exception &e) {
        // Shown without the owners (no stored contacts to ask): the error is
        // told and the wizard closes, as opening it through its routine would
        // fail.
        MsgDlg(e);
        // Queued because the dialog is still in the middle of being shown. A direct reject would
        // hide it before exec() has entered its event loop, and the loop would then wait on a
        // hidden dialog.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Shift with any mouse button on the info icon turns the log mode on. A press without Shift is
// handled like any other event.
bool TFormMinutesTaskManagementExportToOutlook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgInfo && event->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ShiftModifier)) {
        SwitchLogModeOn();
        return true;
    }
    return TLocForm::eventFilter(watched, event);
}

// ---- Page 1: owners and persons ---------------------------------------------

void TFormMinutesTaskManagementExportToOutlook::PrepareOwners()
{
    // Set before anything can throw, so a failed preparation is not attempted a second time by
    // showEvent.
    FPrepared = true;
    // Read once and kept: the dates shown on page 2 and those written by the export are parsed
    // against the same day, even if midnight passes while the wizard is open.
    FToday = UTC::Today();
    // Without the stored contacts the owners cannot be told: the caller
    // gets the registry's error.
    TRegistryContactProviderMinutes *contacts = ContactProviderByClass<TRegistryContactProviderMinutes>();
    FDetector = std::make_unique<TShortcutDetector>(FMinutesData);
    // The detector must be initialised and have computed its shortcuts before PossibleShortcuts is
    // asked for the items below.
    FDetector->Init();
    FDetector->ComputePossibleShortcuts();

    FGrid->BeginUpdate();
    FGrid->ClearRows();
    const TMinutesItemsList *items = FMinutesData->Items();
    // One row for each distinct owner text, with the persons found for the first task that has it.
    // "AB, CD", "ab, cd" and again "AB, CD" give two rows; the third task finds its row through
    // RowOf and adds nothing.
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        // Owner texts that differ in case are two rows: exact comparison.
        if (item->Kind() != ikTask || item->Owner().isEmpty() || RowOf(item->Owner()))
            continue;
        auto row = std::make_unique<TContactRecommendations>();
        row->SetContactText(item->Owner());
        TStringList names;
        // Takes the index of the item in the minutes, not a row of the grid; the two differ as
        // soon as an item is skipped.
        FDetector->PossibleShortcuts()->CountPossibleShortcuts(i, &names);
        for (int n = 0; n < names.Count(); ++n) {
            const QString initials = names.Names(n);
            auto person = std::make_unique<TContactInfoItem>();
            person->SetKuerzel(initials);
            // The participants of these minutes come first, and the stored contacts are asked only
            // for initials not found there. Initials unknown to both stay in the row as a person
            // that is not valid: visible in the owner grid and open to editing, but left out of
            // the person list.
            if (const TMinutesContact *participant = FMinutesData->Contacts()->ByInitials(initials, false)) {
                person->MinutesContact()->Assign(*participant);
                person->SetValid(true);
            } else {
                person->SetValid(contacts->SearchFor(cfsInitials, initials, *person->MinutesContact()));
            }
            row->Add(std::move(person));
        }
        FGrid->AddRow(std::move(row));
    }
    FGrid->EndUpdate();
    // An empty grid has no cell to select.
    if (FGrid->RowCount() > 0)
        FGrid->SelectCell(0, 1);
    FillPersonList();
    // FillPersonList ticks only persons remembered from an earlier list, and on the first filling
    // there are none. Hence everybody is ticked here, after the list exists.
    for (int i = 0; i < FPersons->count(); ++i)
        FPersons->item(i)->setCheckState(Qt::Checked);
    UpdateControls();
}

// Compares exactly, with regard to case, as the rows were built. The row stays with the grid; null
// means that no row has this text.
TContactRecommendations *TFormMinutesTaskManagementExportToOutlook::RowOf(const QString &owner) const
{
    for (int row = 0; row < FGrid->RowCount(); ++row)
        if (auto *recommendations = FGrid->RowObjects(row).As<TContactRecommendations>())
            if (recommendations->ContactText() == owner)
                return recommendations;
    return nullptr;
}

// Column 0 is the owner text, any other column the persons, one per line. Persons not valid are
// listed too, so the user sees whom to complete.
QString TFormMinutesTaskManagementExportToOutlook::OwnerCellText(int row, int col) const
{
    const auto *recommendations = FGrid->RowObjects(row).As<TContactRecommendations>();
    if (!recommendations)
        return QString();
    if (col == 0)
        return recommendations->ContactText();
    QStringList names;
    for (const TContactInfoItem *person : recommendations->Items())
        names << person->DisplayName();
    return names.join(u'\n');
}

// Rebuilds the list from the owner rows while keeping the user's ticks. With AB ticked and CD not,
// an edit of a row that now holds EF leaves AB ticked and CD unticked and ticks EF. All persons of
// the edited row end up ticked, also those the user had unticked before.
void TFormMinutesTaskManagementExportToOutlook::FillPersonList(const TContactRecommendations *edited)
{
    QSet<QString> remembered;
    for (int i = 0; i < FPersons->count(); ++i)
        if (FPersons->item(i)->checkState() == Qt::Checked)
            remembered.insert(FPersons->item(i)->data(InitialsRole).toString().toLower());
    if (edited)
        for (const TContactInfoItem *person : edited->Items())
            remembered.insert(person->Kuerzel().toLower());

    struct TEntry
    {
        QString Name;
        QString Initials;
    };
    QList<TEntry> entries;
    // Initials compare as the participants' do, without regard to case: "ab"
    // in one owner text and "AB" in another are one person, listed once.
    QSet<QString> listed;
    // The first row that names a person supplies the display name and the spelling of the
    // initials; later rows with the same initials add no entry.
    for (int row = 0; row < FGrid->RowCount(); ++row) {
        const auto *recommendations = FGrid->RowObjects(row).As<TContactRecommendations>();
        if (!recommendations)
            continue;
        for (const TContactInfoItem *person : recommendations->Items())
            if (person->Valid() && !listed.contains(person->Kuerzel().toLower())) {
                listed.insert(person->Kuerzel().toLower());
                entries.append({person->DisplayName(), person->Kuerzel()});
            }
    }
    // By name as the user reads a list of names, without regard to case.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry &a, const TEntry &b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    // The ticks have to be collected before this point, as clearing deletes the items that hold
    // them.
    FPersons->clear();
    for (const TEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.Name, FPersons);
        // IsChosen and the next FillPersonList identify the person by these initials, so two
        // persons of the same name remain distinct.
        item->setData(InitialsRole, entry.Initials);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(remembered.contains(entry.Initials.toLower()) ? Qt::Checked : Qt::Unchecked);
    }
    FPersons->setEnabled(FPersons->count() > 0);
}

// Initials absent from the list, such as those of a person not valid, count as not chosen. The
// list holds each person once without regard to case, so the first match decides.
bool TFormMinutesTaskManagementExportToOutlook::IsChosen(const QString &initials) const
{
    for (int i = 0; i < FPersons->count(); ++i)
        if (FPersons->item(i)->data(InitialsRole).toString().compare(initials, Qt::CaseInsensitive) == 0)
            return FPersons->item(i)->checkState() == Qt::Checked;
    return false;
}

// The one place that decides who receives a task; the task grid, its responsibility column and the
// export all ask here. An owner text with AB ticked, CD unticked and XY not valid yields AB alone.
// An empty owner or one without a row yields nobody. The pointers refer to persons held by the
// grid's rows, so they must not be kept beyond an edit.
QList<const TContactInfoItem *> TFormMinutesTaskManagementExportToOutlook::ChosenPersons(const QString &owner) const
{
    QList<const TContactInfoItem *> persons;
    if (const TContactRecommendations *row = owner.isEmpty() ? nullptr : RowOf(owner))
        for (const TContactInfoItem *person : row->Items())
            if (person->Valid() && IsChosen(person->Kuerzel()))
                persons.append(person);
    return persons;
}

void TFormMinutesTaskManagementExportToOutlook::OwnerGridDblClick()
{
    const int row = FGrid->Row();
    // The current row is checked against the row count, since a double click can also reach an
    // empty grid.
    const auto *current =
        row >= 0 && row < FGrid->RowCount() ? FGrid->RowObjects(row).As<TContactRecommendations>() : nullptr;
    if (!current || !OnEditOwner)
        return;
    // The editor works on a copy, so cancelling it leaves the row and the person list as they
    // were.
    TContactRecommendations copy;
    copy.Assign(current);
    if (OnEditOwner(this, copy))
        ApplyOwnerEdit(row, copy);
}

// Stores the edited persons in their row and carries them over to other rows. If the user
// completes "MM" here, a person "MM" not yet valid in another row takes the same data, while
// persons already valid elsewhere are left alone.
void TFormMinutesTaskManagementExportToOutlook::ApplyOwnerEdit(int row, const TContactRecommendations &edited)
{
    auto *target = FGrid->RowObjects(row).As<TContactRecommendations>();
    if (!target)
        return;
    target->Assign(&edited);
    // The same unknown initials elsewhere are the person the user just named.
    for (int other = 0; other < FGrid->RowCount(); ++other) {
        if (other == row)
            continue;
        auto *recommendations = FGrid->RowObjects(other).As<TContactRecommendations>();
        for (TContactInfoItem *person : recommendations->Items()) {
            if (person->Valid())
                continue;
            for (const TContactInfoItem *known : edited.Items())
                if (known->Valid() && known->Kuerzel() == person->Kuerzel()) {
                    person->Assign(known);
                    break;
                }
        }
    }
    FGrid->RefreshGrid();
    // Comes last because it reads the rows, which must hold the edited persons by now.
    FillPersonList(&edited);
}

// ---- Drawing ----------------------------------------------------------------

int TFormMinutesTaskManagementExportToOutlook::TextHeight(TSmartGrid *grid, int col, const QString &text) const
{
    // An empty cell is one line high.
    return FCellSkin->GetMinHeight(grid->Canvas(), grid->ColWidths(col), text.isEmpty() ? QStringLiteral("!") : text,
                                   ScreenPPI);
}

// Only the row is compared with the current one, so the whole row is highlighted and not just the
// selected cell.
void TFormMinutesTaskManagementExportToOutlook::DrawCell(TSmartGrid *grid, int row, int, const TRect &rect,
                                                         const QString &text)
{
    TSmartSkinItem *skin = row == grid->Row() ? FCellSkinFocused : FCellSkin;
    TCanvas *canvas = grid->Canvas();
    // Fills the background and therefore comes before the line and the text, which it would
    // otherwise cover.
    skin->Draw(canvas, rect, ScreenPPI);
    canvas->Pen.Color = 0xE0E0E0;
    // The bottom edge lies just outside the cell: in a cell from 0 to 20 the separator is drawn at
    // 19, its last pixel row.
    canvas->MoveTo(rect.Left, rect.Bottom - 1);
    canvas->LineTo(rect.Right, rect.Bottom - 1);
    skin->TextRect(canvas, rect, text, CellFormat, ScreenPPI);
}

// ---- Page 2: the tasks ------------------------------------------------------

void TFormMinutesTaskManagementExportToOutlook::FillTaskGrid()
{
    // FTaskCount counts every task to export and FTaskCountOwner the part of them that stays with
    // the user. Take five tasks, three with a chosen person: with the box for the rest ticked the
    // counts are 5 and 2, without it 3 and 0.
    FTaskCount = 0;
    FTaskCountOwner = 0;
    FTaskGrid->BeginUpdate();
    FTaskGrid->ClearRows();
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TMinutesItem *item = items->Items(i);
        if (item->Kind() != ikTask)
            continue;
        bool chosen = !ChosenPersons(item->Owner()).isEmpty();
        // Also reached by tasks without an owner text and by those whose persons are all unticked
        // or not valid.
        if (!chosen && cbAssignRestToMe->isChecked()) {
            ++FTaskCountOwner;
            chosen = true;
        }
        if (!chosen)
            continue;
        ++FTaskCount;
        // The grid owns its rows, so it gets copies and the items of the minutes stay untouched.
        // ExportTasks finds the originals again by their GUID.
        auto copy = std::make_unique<TMinutesItem>();
        copy->Assign(*item);
        FTaskGrid->AddRow(std::move(copy));
    }
    FTaskGrid->EndUpdate();
    if (FTaskGrid->RowCount() > 0)
        FTaskGrid->SelectCell(0, 2);
}

// Serves both measuring and drawing. Rows out of range and columns without a text give an empty
// string, which TextHeight measures as one line.
QString TFormMinutesTaskManagementExportToOutlook::TaskCellText(int row, int col) const
{
    const auto *item =
        row >= 0 && row < FTaskGrid->RowCount() ? FTaskGrid->RowObjects(row).As<TMinutesItem>() : nullptr;
    if (!item)
        return QString();
    switch (col) {
    case 1: return item->Number();
    case 2: return item->Text();
    case 3: return item->Owner();
    case 4: {
        QStringList names;
        for (const TContactInfoItem *person : ChosenPersons(item->Owner()))
            names << person->DisplayName();
        // With nobody chosen, the task is in the grid only because the rest goes to the user, so
        // the user is named here.
        return names.isEmpty() ? Translate(QStringLiteral("Ich")) : names.join(u'\n');
    }
    case 5: return item->DueDate();
    case 6: {
        TDateTime due = 0;
        // The same call with the same reference dates sets the due date in ExportTask, so this
        // column shows beforehand which day Outlook will get. A due text that cannot be read as a
        // date leaves the cell empty.
        if (!ParseDueDate(item->DueDate(), due, FMinutesData->AppointmentDate(), FToday))
            return QString();
        return UTC::FormatSmartDate(DefaultLocContext(), DateOf(due));
    }
    case 7: return item->Status();
    default: return QString();
    }
}

// ---- Page 3: the confirmation -----------------------------------------------

void TFormMinutesTaskManagementExportToOutlook::FillConfirmation()
{
    QString text;
    // FTaskCount already includes the tasks that stay with the user, so the sum is zero exactly
    // when there is nothing to export.
    if (FTaskCount + FTaskCountOwner == 0) {
        text = Translate(QStringLiteral("Bei der aktuellen Zuordnung können keine Aufgaben exportiert werden.")) +
            QStringLiteral("\n\n") +
            Translate(
                   QStringLiteral("Prüfen Sie die Verantwortungen und ordnen Sie die Aufgaben ggf. entsprechend zu."));
    } else {
        text = Format(Translate(
                          QStringLiteral("Wählen Sie nun \"Exportieren!\", um %s in Ihrem MS Outlook zu erstellen.")),
                      SmartUtils::CountToStr(FTaskCount, Translate(QStringLiteral("Aufgabe|Aufgaben")))) +
            QStringLiteral("\n\n\n");
        QStringList checked;
        for (int i = 0; i < FPersons->count(); ++i)
            if (FPersons->item(i)->checkState() == Qt::Checked)
                checked << QStringLiteral("● ") + FPersons->item(i)->text();
        if (!checked.isEmpty())
            text += Translate(QStringLiteral(
                        "Die Aufgaben werden dabei den folgenden Personen / Organisationseinheiten zugewiesen:")) +
                QStringLiteral("\n\n") + checked.join(u'\n') + QStringLiteral("\n\n");
        // Worded as a share of the number above, which fits because FTaskCountOwner is part of
        // FTaskCount.
        if (cbAssignRestToMe->isChecked() && FTaskCountOwner > 0)
            text += Format(Translate(QStringLiteral("%s davon verbleiben direkt bei Ihnen.")),
                           SmartUtils::CountToStr(FTaskCountOwner, Translate(QStringLiteral("Aufgabe|Aufgaben"))));
    }
    FConfirmation->setPlainText(text);
}

// ---- Navigation -------------------------------------------------------------

int TFormMinutesTaskManagementExportToOutlook::Page() const { return FPages->currentIndex(); }

// The content is built anew each time a page is entered, so changes made after going back take
// effect. The confirmation uses the counts left by FillTaskGrid, which holds because the wizard
// reaches it only through the task page or stays on it.
void TFormMinutesTaskManagementExportToOutlook::ShowPage(int page)
{
    if (page == pgTasks)
        FillTaskGrid();
    else if (page == pgConfirmation)
        FillConfirmation();
    FPages->setCurrentIndex(page);
    // Must follow the page change, as it reads the current page from the stack.
    UpdateControls();
}

void TFormMinutesTaskManagementExportToOutlook::UpdateControls()
{
    const int page = Page();
    // There is no way back from the summary: the tasks exist by then.
    FBack->setEnabled(page == pgTasks || page == pgConfirmation);
    // The confirmation can be left forwards only if page 2 listed at least one task.
    FNext->setEnabled(page < pgSummary && (page != pgConfirmation || FTaskCount > 0));
    FNext->setText(page < pgConfirmation ? Translate(QStringLiteral("Weiter >"))
                                         : Translate(QStringLiteral("Exportieren!")));
    FCancel->setText(page == pgSummary ? Translate(QStringLiteral("Schließen"))
                                       : Translate(QStringLiteral("Abbrechen")));
    // The index starts at 0, so the first page reads as step 1. The summary is a result and not a
    // step, hence the total of PageCount - 1 and its caption without a number.
    lblDescription->setText(page == pgSummary
                                ? PageCaption(page)
                                : Format(Translate(QStringLiteral("Schritt %d von %d")), page + 1, PageCount - 1) +
                                    QStringLiteral(": ") + PageCaption(page));
    FLog->setVisible(LogMode());
    FLog->setEnabled(LogMode());
}

void TFormMinutesTaskManagementExportToOutlook::GoBack()
{
    if (Page() == pgTasks || Page() == pgConfirmation)
        ShowPage(Page() - 1);
}

// Repeats the conditions of the button state, so a direct call cannot run past the last page or
// start an empty export.
void TFormMinutesTaskManagementExportToOutlook::GoNext()
{
    const int page = Page();
    if (page >= pgSummary || (page == pgConfirmation && FTaskCount == 0))
        return;
    // The export runs between confirmation and summary. If the user declines or Outlook cannot be
    // opened, the wizard stays on the confirmation and the export can be started again.
    if (page == pgConfirmation && !ExportTasks())
        return;
    ShowPage(page + 1);
}

// ---- Log mode ---------------------------------------------------------------

void TFormMinutesTaskManagementExportToOutlook::SwitchLogModeOn()
{
    // Replaces the title for as long as the wizard is open, so the user can see that the export is
    // being recorded.
    setWindowTitle(QStringLiteral("LOG-MODUS IST AKTIVIERT"));
    // The log holds addresses and texts of the minutes: the memory logger
    // writes it into the user's own temporary folder, readable only by the
    // user.
    FTaskExportLogger.Assign(std::make_shared<TLoggingMemory>());
    UpdateControls();
}

// There is no separate flag: the log mode is on exactly when the logger has an instance.
bool TFormMinutesTaskManagementExportToOutlook::LogMode() const { return FTaskExportLogger.Instance() != nullptr; }

// ---- The export -------------------------------------------------------------

QString TFormMinutesTaskManagementExportToOutlook::Categories() const
{
    // Minutes without a topic are filed under the name of their document, without its path.
    QString text = FMinutesData->Topic();
    if (text.isEmpty())
        text = QFileInfo(FDocumentFileName).fileName();
    // Outlook separates categories by commas.
    text.replace(u',', u' ');
    return text + QStringLiteral(" [Kestrane Viduzav]");
}

// Puts the context of the task ahead of its own data: the headlines above it, then text, owner,
// due date, status and meeting, each as a captioned block and only where there is something to
// tell.
QString TFormMinutesTaskManagementExportToOutlook::TaskBody(const TMinutesItem *item) const
{
    const TMinutesItemsList *items = FMinutesData->Items();
    const auto block = [](const QString &caption, const QString &text) -> QString {
        return caption + QStringLiteral(":\n") + text + QStringLiteral("\n\n");
    };
    // An entry numbered 2.1 gives its kind in capitals followed by "2.1" as caption; without a
    // number the kind stands alone.
    const auto headline = [&](const TMinutesItem *entry) -> QString {
        QString caption = entry->KindAsText().toUpper();
        if (!entry->Number().isEmpty())
            caption += u' ' + entry->Number();
        return block(caption, entry->Text());
    };
    QString body;
    // The parent is looked up in the list of the minutes, so the item passed in must be the one
    // from that list and not a copy from the task grid. Under a second-level headline its own
    // parent is put in front, so the body reads from the outer headline to the inner one.
    const TMinutesItem *parent = items->Parent(item);
    if (parent && parent->IsHeadline2())
        if (const TMinutesItem *grandParent = items->Parent(parent))
            body += headline(grandParent);
    if (parent)
        body += headline(parent);
    QString task = Translate(QStringLiteral("AUFGABE"));
    if (!item->Number().isEmpty())
        task += u' ' + item->Number();
    body += block(task, item->Text());
    if (!item->Owner().isEmpty())
        body += block(Translate(QStringLiteral("WER")), item->Owner());
    if (!item->DueDate().isEmpty())
        body += block(Translate(QStringLiteral("WANN")), item->DueDate());
    if (!item->Status().isEmpty())
        body += block(Translate(QStringLiteral("STATUS")), item->Status());
    if (!FMinutesData->Topic().isEmpty()) {
        QString meeting = FMinutesData->Topic();
        // A date value of 1 or less is taken as not set and the meeting is then given by its topic
        // alone. The times need the date, and a start time of 0 leaves them out.
        if (FMinutesData->AppointmentDate() > 1) {
            meeting += u'\n' + UTC::FormatSmartDate(DefaultLocContext(), FMinutesData->AppointmentDate());
            if (FMinutesData->AppointmentStartTime() > 0)
                meeting += QStringLiteral(", ") +
                    UTC::FormatSmartTime(DefaultLocContext(), FMinutesData->AppointmentStartTime()) +
                    QStringLiteral(" ") + Translate(QStringLiteral("bis")) + u' ' +
                    UTC::FormatSmartTime(DefaultLocContext(), FMinutesData->AppointmentEndTime());
        }
        body += block(Translate(QStringLiteral("PROTOKOLL")), meeting);
    }
    body += u'\n' +
        Translate(QStringLiteral("Nutzen Sie schon Kestrane Viduzav um Ihre Besprechungen einfach zu dokumentieren?")) +
        u' ' + Translate(QStringLiteral("Weitere Informationen und kostenloser Download unter")) + u' ' +
        Website::BaseAddress() + QStringLiteral(" !");
    while (body.startsWith(u'\n') || body.startsWith(u'\r'))
        body.remove(0, 1);
    while (body.endsWith(u'\n') || body.endsWith(u'\r'))
        body.chop(1);
    return body;
}

// Creates one Outlook task and either sends it to others or saves it for the user. Outlook keeps a
// new item only once it is saved or sent, so an error before that leaves nothing for FindTask to
// find and the next export tries the task again.
void TFormMinutesTaskManagementExportToOutlook::ExportTask(TOutlookExportFolder &folder, const TMinutesItem *item)
{
    TSmartLogger &log = FTaskExportLogger;
    std::unique_ptr<IOutlookTaskItem> task = folder.CreateTask(item->GUID());
    log.Verbose(QStringLiteral("Export.Tasks->Subject"), item->Text());
    log.Verbose(QStringLiteral("Export.Tasks->GUID"), item->GUID());
    task->SetSubject(item->Text());
    task->SetCategories(Categories());
    // A due text that is no date leaves the task without a due date; the text itself still appears
    // in the body.
    TDateTime due = 0;
    if (ParseDueDate(item->DueDate(), due, FMinutesData->AppointmentDate(), FToday))
        task->SetDueDate(due);

    // Empty when there is no data module or no active user. It then matches nobody, because
    // persons without an address are sorted out before the comparison.
    const QString ownAddress = KestraneMinutesDataModule && KestraneMinutesDataModule->ActiveUser()
        ? KestraneMinutesDataModule->ActiveUser()->EMail()
        : QString();
    int recipients = 0;
    for (const TContactInfoItem *person : ChosenPersons(item->Owner())) {
        const QString address = person->MinutesContact()->EMail();
        if (address.isEmpty() || address.compare(ownAddress, Qt::CaseInsensitive) == 0)
            continue;
        // Assign turns the task into a request to others, so it is called once, before the first
        // recipient, and not at all for a task that stays with the user. With one person lacking
        // an address, the user and a colleague chosen, the first two are passed over and the
        // colleague triggers the call.
        if (recipients++ == 0) {
            log.Verbose(QStringLiteral("Export.Tasks->Outlook.Task"), QStringLiteral("Assign"));
            task->Assign();
            log.Verbose(QStringLiteral("Export.Tasks->Outlook.Task"), QStringLiteral("Assign=OK"));
        }
        log.Verbose(QStringLiteral("Export.Tasks->Outlook.Task"), QStringLiteral("Recipient->Add=") + address);
        task->Recipients().Add(address);
    }
    log.VerboseBool(QStringLiteral("Export.Tasks->HasRecipient"), recipients > 0);
    if (recipients > 0) {
        log.Verbose(OutlookStep(), QStringLiteral("Recipients->ResolveAll"));
        // Matches the added addresses with Outlook's address books, which has to happen before the
        // request is sent.
        task->Recipients().ResolveAll();
        log.Verbose(OutlookStep(), QStringLiteral("Recipients->ResolveAll=OK"));
        task->SetBody(TaskBody(item));
        log.Verbose(OutlookStep(), QStringLiteral("SEND"));
        task->Send();
        log.Verbose(OutlookStep(), QStringLiteral("SEND=OK"));
    } else {
        // Reached when nobody was chosen, but also when the chosen persons have no address or are
        // the user: the task is then kept as the user's own.
        task->SetBody(TaskBody(item));
        log.Verbose(OutlookStep(), QStringLiteral("SAVE"));
        task->Save();
        log.Verbose(OutlookStep(), QStringLiteral("SAVE=OK"));
    }
}

// Returns false only if the user declines or Outlook cannot be opened. Errors of single tasks are
// gathered for the summary and still give true, so the wizard moves on and shows them.
bool TFormMinutesTaskManagementExportToOutlook::ExportTasks()
{
    if (MsgDlg(Translate(QStringLiteral("Möchten Sie die Aufgaben jetzt wirklich in MS Outlook erstellen?")),
               mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    TSmartLogger &log = FTaskExportLogger;
    const TMinutesItemsList *items = FMinutesData->Items();
    // Every return from here on has to be preceded by VerboseOff.
    log.VerboseOn();
    log.Verbose(QStringLiteral("Application"), QStringLiteral("Kestrane Viduzav"));
    log.Verbose(QStringLiteral("Version"), QStringLiteral(KV_VERSION));
    log.Verbose(QString(55, u'-'));
    log.Verbose(QStringLiteral("Export"), QStringLiteral("Start"));
    log.VerboseInt(QStringLiteral("Export.Tasks->Count"), items->CountOf(ikTask));

    TProgessDialog progress(this, items->Count(),
                            Translate(QStringLiteral("Bitte warten Sie, während die Aufgaben erstellt werden...")));
    // Declared before the folder, which refers to it and is therefore destroyed first.
    std::unique_ptr<IOutlookApplication> application;
    std::unique_ptr<TOutlookExportFolder> folder;
    // Covers opening Outlook as well as reaching its task folder. The user gets one message for
    // both, and the cause goes to the log.
    try {
        log.Verbose(OutlookStep(), QStringLiteral("GetActiveOleObject"));
        application = OutlookAutomation::Open();
        log.Verbose(OutlookStep(), QStringLiteral("GetActiveOleObject=OK"));
        progress.IncValue();
        folder = std::make_unique<TOutlookExportFolder>(*application, log);
    } catch (const std::exception &e) {
        log.Verbose(OutlookStep(), QStringLiteral("EXCEPT"));
        log.Verbose(QStringLiteral("Export.Tasks->ERROR"), ErrorText(e));
        // Hidden first, so that the progress window does not stand in the way of the message.
        progress.Hide();
        MsgDlg(Translate(QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")), mtError);
        log.VerboseOff();
        return false;
    }

    for (int i = 0; i < items->Count(); ++i) {
        log.VerboseSection();
        log.Verbose(QStringLiteral("Export.Tasks->Item.%1").arg(i), QStringLiteral("GUID=") + items->Items(i)->GUID());
        log.Verbose(QStringLiteral("Export.Tasks->Item.%1").arg(i), QStringLiteral("Kind=") + items->Items(i)->Kind());
        log.Verbose(QStringLiteral("Export.Tasks->Item.%1").arg(i),
                    QStringLiteral("Subject=") + items->Items(i)->Text());
    }
    // What page 2 showed is what gets exported: the selection is read from its rows and not worked
    // out again. The rows are copies, so the GUID links them to the items.
    QSet<QString> shown;
    for (int row = 0; row < FTaskGrid->RowCount(); ++row)
        if (const auto *copy = FTaskGrid->RowObjects(row).As<TMinutesItem>())
            shown.insert(copy->GUID());

    int created = 0;
    int skipped = 0;
    QString errors;
    // Runs over the items of the minutes in their order, since ExportTask needs the originals to
    // find the headlines above a task.
    for (int i = 0; i < items->Count(); ++i) {
        // Counts items of every kind, because the progress was set up with the number of all
        // items.
        progress.IncValue();
        const TMinutesItem *item = items->Items(i);
        if (!shown.contains(item->GUID()))
            continue;
        log.VerboseSection();
        log.Verbose(QStringLiteral("Export.Tasks->AddTask"), QStringLiteral("GUID=") + item->GUID());
        // Each task has its own try block, so a failure is noted and the remaining tasks are still
        // exported.
        try {
            log.Verbose(QStringLiteral("Export.Tasks->AddTask"), QStringLiteral("->FIND"));
            // Exporting the same minutes twice creates nothing new. A task already in the folder
            // is not updated either, even if its text or due date has changed in the minutes
            // since.
            if (folder->FindTask(item->GUID())) {
                log.Verbose(QStringLiteral("Export.Tasks->AddTask"), QStringLiteral("->SKIP"));
                SmartUtils::DebugToIDE(QStringLiteral("  Skip Task: GUID=") + item->GUID());
                ++skipped;
                continue;
            }
            log.Verbose(QStringLiteral("Export.Tasks->AddTask"), QStringLiteral("->FIND=OK"));
            SmartUtils::DebugToIDE(QStringLiteral("  Create Task: GUID=") + item->GUID());
            ExportTask(*folder, item);
            // Counted only after ExportTask has returned, so a task that failed halfway appears
            // among the errors and not in this number.
            ++created;
        } catch (const std::exception &e) {
            log.Verbose(QStringLiteral("Export.Tasks->ERROR"), ErrorText(e));
            errors += item->Text() + QStringLiteral(":") + ErrorText(e) + QStringLiteral("\n\n");
        }
    }

    // Zero takes the plural sentence with its number. Skipped tasks and errors, in contrast, are
    // mentioned only if there are any.
    QString summary = created == 1
        ? Translate(QStringLiteral("Es wurde eine Aufgabe in MS Outlook erstellt."))
        : Format(Translate(QStringLiteral("Es wurden insgesamt %d Aufgaben in MS Outlook erstellt.")), created);
    summary += QStringLiteral("\n\n\n");
    if (skipped == 1)
        summary +=
            Translate(QStringLiteral("Eine Aufgabe war bereits in MS Outlook vorhanden und wurde daher ignoriert.")) +
            QStringLiteral("\n\n\n");
    else if (skipped > 1)
        summary += Format(Translate(QStringLiteral(
                              "%d Aufgaben waren bereits in MS Outlook vorhanden und wurden daher ignoriert.")),
                          skipped) +
            QStringLiteral("\n\n\n");
    if (!errors.isEmpty())
        summary +=
            Translate(QStringLiteral("Folgende Fehler traten beim Export auf:")) + QStringLiteral("\n\n") + errors;
    FSummary->setPlainText(summary);
    log.Verbose(QStringLiteral("Export.Tasks->SUMMARY"), summary);
    // ExportTasksToOutlook bases its result on this number, which leaves out skipped and failed
    // tasks.
    FExportedTaskCount = created;
    progress.Hide();
    log.VerboseOff();
    return true;
}

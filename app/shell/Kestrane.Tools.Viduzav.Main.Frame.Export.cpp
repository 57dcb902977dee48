/*
 * Lets the user pass the minutes on as a PDF, to Outlook, to the installed suite or into a
 * follow-up meeting. The constructor builds a gallery and a stack of pages in the same order, so
 * that an item's tag is the index of its page. InitPart has to run before a command does, since
 * the commands reach the document, its file name and the backstage view through FOwner. Transfers
 * to the suite hand over a link made from the database and the file name, so SaveFirst must have
 * brought the file up to date; the other commands work on a copy taken from the window.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Export.h"

#include "FrmListSelect.h"
#include "GnuGetTextEx.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.CreateFollowup.Form.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "Kestrane.Tools.Viduzav.Resources.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "ui/BackstageView.h"
#include "ui/ControlHelp.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kDatabasesKey = QStringLiteral("\\Software\\Kestrane\\Viduzav\\DBs\\All");
const QString kSuiteVersion = QStringLiteral("SuiteVersion");

// Puts the values into the text's "%s" places from left to right. Each search starts at the
// beginning again and finds the next place because the earlier ones are already replaced: "[%s]
// needs %s" with "12.1" and "12.3.960" becomes "[12.1] needs 12.3.960". Surplus values are
// dropped, and surplus places stay in the text.
QString Fmt(QString text, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

// Comes back with its "%s" still in place; SaveFirst fills in the file name. It is a function and
// not a constant so that the translation is looked up when the question is asked.
QString ProductQuestion()
{
    return Translate(QStringLiteral("Protokoll|%s|wurde bearbeitet und muss gespeichert werden, bevor Sie die "
                                    "Aufgaben nach Kestrane Arden/Bellis/Corvid übertragen können.||Möchten Sie die "
                                    "Änderungen speichern?"));
}

QString NotInstalled()
{
    return Translate(QStringLiteral(
        "Auf diesem Rechner ist keine bzw. nicht die korrekte Version von Kestrane Arden/Bellis/Corvid installiert."));
}

// A page of the notebook: its heading and one command per row, each with its
// bullet lines beside it.
QWidget *Page(const QString &caption, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    // AddCommand finds the grid by its position in this layout: the heading is item 0, the grid
    // item 1 and the stretch item 2. Anything inserted above the grid breaks that lookup.
    layout->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(BackstageHeading(caption, page));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QPushButton *AddCommand(QWidget *page, const QString &caption, const char *name, const QStringList &bullets)
{
    // The casts are unchecked and hold only for a widget built by Page, whose second layout item
    // is the grid.
    auto *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(page->layout())->itemAt(1)->layout());
    // An empty QGridLayout already counts one row, so the first command lands in row 1 and the
    // next in row 2. Row 0 stays empty and takes no space.
    const int row = grid->rowCount();
    auto *button = new QPushButton(Translate(caption), page);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(260, 48);
    grid->addWidget(button, row, 0, Qt::AlignTop);
    QStringList lines;
    for (const QString &line : bullets)
        lines << Translate(line);
    auto *label = new QLabel(lines.join(u'\n'), page);
    label->setWordWrap(true);
    grid->addWidget(label, row, 1, Qt::AlignTop);
    return button;
}

} // namespace

TFrameBackstageExport::TFrameBackstageExport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameBackstageExport"));
    ControlHelp::SetHelpKeyword(this, QStringLiteral("ui-export"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto *left = new QVBoxLayout;
    left->addWidget(BackstageHeading(QStringLiteral("Exportieren"), this));
    bvgcExportKinds = new QListWidget(this);
    bvgcExportKinds->setObjectName(QStringLiteral("bvgcExportKinds"));
    bvgcExportKinds->setIconSize(QSize(32, 32));
    bvgcExportKinds->setSelectionMode(QAbstractItemView::SingleSelection);
    bvgcExportKinds->setFixedWidth(260);
    // Adds an item to the gallery and returns it, so that the caller can still change it. The tag
    // kept under Qt::UserRole is what the selection handler uses as the page index.
    auto kind = [this](const char *caption, const char *icon, int tag) {
        auto *item = new QListWidgetItem(ShellIcon(QString::fromLatin1(icon)), Translate(QString::fromUtf8(caption)),
                                         bvgcExportKinds);
        item->setData(Qt::UserRole, tag);
        item->setSizeHint(QSize(240, 56));
        return item;
    };
    kind("PDF-Dokument erstellen", "pdf", pgPDF);
    // Another file format has no function yet: its item stays hidden.
    kind("Anderes Dateiformat erstellen", "document", pgOtherFormat)->setHidden(true);
    kind("Aufgaben übertragen", "exporttasks", pgTasks);
    kind("Folgebesprechung erstellen", "meeting", pgFollowup);
    left->addWidget(bvgcExportKinds, 1);
    layout->addLayout(left);

    nbExport = new QStackedWidget(this);
    // The pages must enter the stack in the order of TPage, because the item tags are used as
    // stack indexes: PDF 0, other format 1, tasks 2, follow-up 3.
    QWidget *pdf = Page(QStringLiteral("PDF-Dokument erstellen"), nbExport);
    btnCreatePDF = AddCommand(pdf, QStringLiteral("PDF-Dokument erstellen..."), "btnCreatePDF",
                              {QStringLiteral("● Das Protokoll wird in einem ansprechenden Design gespeichert"),
                               QStringLiteral("● Sie können aus einer Vielzahl unterschiedlicher Designs wählen"),
                               QStringLiteral("● Der Inhalt des Protokolls ist gegen Änderungen geschützt"),
                               QStringLiteral("● Das Protokoll kann mit Adobe Reader gelesen werden")});
    nbExport->addWidget(pdf);
    // This page has no commands and its gallery item is hidden, but it holds index 1. Without it
    // the tasks page would move to 1 and the follow-up page to 2, and their tags would open the
    // wrong page.
    nbExport->addWidget(Page(QStringLiteral("Anderes Dateiformat erstellen"), nbExport));
    QWidget *tasks = Page(QStringLiteral("Aufgaben übertragen"), nbExport);
    btnExportTasksOutlook =
        AddCommand(tasks, QStringLiteral("Aufgaben nach Outlook übertragen..."), "btnExportTasksOutlook",
                   {QStringLiteral("● Die Aufgaben werden in das lokale MS Outlook übergeben"),
                    QStringLiteral("● Sie können Aufgaben auf Wunsch delegieren oder selber übernehmen"),
                    QStringLiteral("● Um Fehler zu vermeiden, können Sie vor der Übergabe alle Aufgaben kontrollieren"),
                    QStringLiteral("● Die Übergabe erfolgt mit einem Assistenten")});
    btnExportTasksKestrane = AddCommand(
        tasks, QStringLiteral("Aufgaben nach Kestrane Arden|Bellis|Corvid übertragen..."), "btnExportTasksKestrane",
        {QStringLiteral("● Die Aufgaben werden in das Maßnahmenmanagement von Kestrane Arden|Bellis|Corvid importiert"),
         QStringLiteral("● Auf diesem Rechner muß Kestrane Arden|Bellis|Corvid - Suite installiert sein"),
         QStringLiteral("● Sie können Maßnahmen auf Wunsch delegieren oder selber übernehmen"),
         QStringLiteral("● Die Maßnahmen unterstützen auch die Kontrolle und die Wirksamkeitsprüfung"),
         QStringLiteral("● Um Fehler zu vermeiden, können Sie vor der Übergabe alle Maßnahmen kontrollieren"),
         QStringLiteral("● Die Übergabe erfolgt in mehreren Schritten mit einem Assistenten")});
    btnExportMeetingKestrane = AddCommand(
        tasks, QStringLiteral("Als Besprechung nach Kestrane Arden|Bellis|Corvid übertragen..."),
        "btnExportMeetingKestrane",
        {QStringLiteral("● Dieses Besprechungsprotokoll wird in das Besprechungsmanagement von Kestrane "
                        "Arden|Bellis|Corvid importiert"),
         QStringLiteral("● Das Protokoll kann gelenkt werden und es steht eine Volltextsuche zur Verfügung."),
         QStringLiteral("● Die Aufgaben können dabei über das Maßnahmenmanagement von Kestrane Arden|Bellis|Corvid "
                        "bearbeitet werden"),
         QStringLiteral("● Auf diesem Rechner muß Kestrane Arden|Bellis|Corvid - Suite installiert sein"),
         QStringLiteral("● Um Fehler zu vermeiden, können Sie vor Erstellung der Maßnahmen diese kontrollieren")});
    nbExport->addWidget(tasks);
    QWidget *followup = Page(QStringLiteral("Folgebesprechung erstellen"), nbExport);
    btnCreateFollowup =
        AddCommand(followup, QStringLiteral("Folgebesprechung erstellen..."), "btnCreateFollowup",
                   {QStringLiteral("● Teilnehmer und Themen werden automatisch übernommen"),
                    QStringLiteral("● Erledigte/Unerledigte Aufgaben können optional erneut besprochen werden")});
    nbExport->addWidget(followup);
    layout->addWidget(nbExport, 1);

    // The item is null when the list loses its current item; the page shown then stays.
    connect(bvgcExportKinds, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            nbExport->setCurrentIndex(item->data(Qt::UserRole).toInt());
    });
    connect(btnCreatePDF, &QPushButton::clicked, this, &TFrameBackstageExport::CreatePDF);
    connect(btnExportTasksOutlook, &QPushButton::clicked, this, &TFrameBackstageExport::ExportTasksToOutlookClick);
    connect(btnExportTasksKestrane, &QPushButton::clicked, this, &TFrameBackstageExport::ExportTasksToKestrane);
    connect(btnExportMeetingKestrane, &QPushButton::clicked, this, &TFrameBackstageExport::ExportMeetingToKestrane);
    connect(btnCreateFollowup, &QPushButton::clicked, this, &TFrameBackstageExport::CreateFollowupClick);
}

TFrameBackstageExport::~TFrameBackstageExport() = default;

// Selecting the first row fires currentItemChanged, which brings up the PDF page. The owner is
// only stored, so it has to outlive the commands that use it.
void TFrameBackstageExport::InitPart(IFormMainInterface *owner)
{
    FOwner = owner;
    bvgcExportKinds->setCurrentRow(0);
}

int TFrameBackstageExport::CurrentPage() const { return nbExport->currentIndex(); }

// Lets the window write its present state, unsaved edits included, into a fresh document that the
// caller owns. What a command does to the copy does not reach the window's own document.
std::unique_ptr<TMinutesData> TFrameBackstageExport::DocumentCopy() const
{
    auto document = std::make_unique<TMinutesData>();
    FOwner->StoreMinutesData(document.get());
    return document;
}

// The window may have no backstage view, in which case there is nothing to hide.
void TFrameBackstageExport::HideBackstage() const
{
    if (TBackstageView *view = FOwner->GetBackstageView())
        view->HideView();
}

bool TFrameBackstageExport::SaveFirst(const QString &question) const
{
    // A document that was never saved has no file the other program could
    // read: it counts as changed.
    const QFileInfo file(FOwner->GetMinutesFilename());
    // An unsaved document carries only a bare name such as "Neues Protokoll.mnkt". The test for an
    // absolute path keeps a file of that name in the working directory from passing as the saved
    // document. A saved file that has since been deleted or moved fails the second test and is
    // written again.
    const bool saved = file.isAbsolute() && file.exists();
    if (!FOwner->GetIsDirty() && saved)
        return true;
    // No and Cancel have the same effect here: nothing is saved and the calling command ends.
    if (MsgDlg(Fmt(question, {FOwner->GetMinutesFilename()}), mtConfirmation, mbYes | mbNo | mbCancel) != mrYes)
        return false;
    return FOwner->SaveDocument(false, QString());
}

// The first check ends the transfer with a message. The second only asks, so tasks without a
// responsible person still go when the user answers Yes. Both look at the copy and change nothing.
bool TFrameBackstageExport::TasksCanGo(const TMinutesData &document)
{
    if (!MinutesPartHasContent(&document, 2)) {
        MsgDlg(Translate(QStringLiteral("Dieses Protokoll enthält keine Aufgaben.")), mtInformation);
        return false;
    }
    if (MinutesPartHasContent(&document, 11) &&
        MsgDlg(Translate(QStringLiteral("Dieses Protokoll enthält Aufgaben ohne Angaben zur Umsetzung (Wer?).||Möchten "
                                        "Sie die Aufgaben dennoch exportieren?")),
               mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    return true;
}

// Reads the databases first, then rules out a version that is too old, an empty list and a
// cancelled choice, in that order. The version is tested before the list, so when both fail the
// user sees the version message. The out parameter is written only on success.
bool TFrameBackstageExport::ChooseDatabase(QWidget *owner, TDatabase &database)
{
    TRegistry registry(KEY_READ);
    QString version;
    QList<TDatabase> databases;
    // Without the key both the version and the list stay empty, and the checks below deal with
    // that.
    if (registry.OpenKeyReadOnly(kDatabasesKey)) {
        if (registry.ValueExists(kSuiteVersion))
            version = registry.ReadString(kSuiteVersion);
        for (const QString &name : registry.GetValueNames()) {
            // The key holds the suite version next to the databases, so that value must not be
            // offered as one. Registry value names ignore case, and so does the comparison.
            if (name.compare(kSuiteVersion, Qt::CaseInsensitive) == 0)
                continue;
            // Only a string value can supply a caption. A value of another type, or an empty
            // string, is shown under its own name instead.
            const QString caption = registry.GetDataType(name) == rdString ? registry.ReadString(name) : QString();
            databases.append({name, caption.isEmpty() ? name : caption});
        }
        registry.CloseKey();
    }
    // A version that is no dotted number is no version the imports know.
    bool compatible = false;
    try {
        compatible = SmartUtils::CompareVersion(version, RequiredSuiteVersion(), 3) >= 0;
    } catch (const Exception &) {
        compatible = false;
    }
    // The message shows the version found beside the one required; the brackets are empty when
    // none was read.
    if (!compatible) {
        MsgDlg(Fmt(Translate(QStringLiteral("Die auf diesem Rechner installierte Version von Kestrane "
                                            "Arden/Bellis/Corvid [%s] ist mit dieser Funktion nicht kompatibel. Es "
                                            "wird mindestens Version %s benötigt.")),
                   {version, RequiredSuiteVersion()}),
               mtInformation);
        return false;
    }
    if (databases.isEmpty()) {
        MsgDlg(NotInstalled(), mtInformation);
        return false;
    }
    // A single database is taken without asking, through this starting index of 0.
    int index = 0;
    if (databases.size() > 1) {
        QStringList captions;
        for (const TDatabase &entry : databases)
            captions << entry.Caption;
        if (!ListSelect(owner, captions, index, Translate(QStringLiteral("Datenbanken")),
                        Translate(QStringLiteral("Datenbank auswählen"))))
            return false;
    }
    // Guards the list access against an index outside it, such as -1 for no selection. An entry
    // without a name is refused too, since the link has to name its database; a registry key's
    // default value has such an empty name.
    if (index < 0 || index >= databases.size() || databases.at(index).Name.isEmpty()) {
        MsgDlg(NotInstalled(), mtInformation);
        return false;
    }
    database = databases.at(index);
    return true;
}

void TFrameBackstageExport::OpenProductLink(const QString &link)
{
    // The product's databases name themselves; one whose name would change
    // the link's form is none the program can address.
    if (link.isEmpty()) {
        MsgDlg(NotInstalled(), mtInformation);
        return;
    }
    // The commands run as Qt slots, and an exception must not escape from a slot into the event
    // loop. A failure to open the link therefore ends here as a message.
    try {
        SmartUtils::OpenDocument(this, link);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

// Hides the backstage only after the save question and the choice of database have succeeded, so a
// user who cancels is still on the export page. No copy is needed, because the suite is given the
// file name and not the document in memory.
void TFrameBackstageExport::ExportMeetingToKestrane()
{
    if (!SaveFirst(ProductQuestion()))
        return;
    TDatabase database;
    if (!ChooseDatabase(this, database))
        return;
    HideBackstage();
    // The file name is asked for again after SaveFirst, since saving a new document is what gives
    // it a real path.
    OpenProductLink(KestraneExchange::MeetingImportLink(database.Name, FOwner->GetMinutesFilename()));
}

// Hides the backstage first, so the questions appear over the document. The copy serves only the
// task checks; what is handed over is the file, and so SaveFirst has to succeed before the link is
// built.
void TFrameBackstageExport::ExportTasksToKestrane()
{
    HideBackstage();
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    // The task checks come first, so that nobody is asked to save a document that has no tasks to
    // transfer.
    if (!TasksCanGo(*document) || !SaveFirst(ProductQuestion()))
        return;
    TDatabase database;
    if (!ChooseDatabase(this, database))
        return;
    OpenProductLink(KestraneExchange::TaskImportLink(database.Name, FOwner->GetMinutesFilename()));
}

// Unlike the transfers to the suite, this hands the copy itself to the export, together with the
// file name. The copy is taken before the save, which does not change it.
void TFrameBackstageExport::ExportTasksToOutlookClick()
{
    HideBackstage();
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    if (!TasksCanGo(*document))
        return;
    if (!SaveFirst(Translate(QStringLiteral("Protokoll|%s|wurde bearbeitet und muss gespeichert werden, bevor Sie "
                                            "die Aufgaben nach Outlook übertragen können.||Möchten Sie die Änderungen "
                                            "speichern?"))))
        return;
    try {
        // The window's task links are synchronized again only when the export reports success; a
        // false result leaves them as they are.
        if (ExportTasksToOutlook(this, document.get(), FOwner->GetMinutesFilename()))
            FOwner->DoResynchronizeTasks();
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

// Works without a save question: the copy already contains the unsaved edits, and the task links
// come as duplicates in a local list. Both are gone when the call returns.
void TFrameBackstageExport::CreateFollowupClick()
{
    HideBackstage();
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    TTaskItemLinkList links;
    FOwner->DuplicateTaskTrackingList(&links);
    try {
        CreateFollowup(document.get(), FOwner->GetMinutesFilename(), links, this);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFrameBackstageExport::CreatePDF()
{
    // Tested before the backstage is hidden, so without design templates the user stays on the
    // page and nothing else happens.
    if (!DesignTemplatesAvailable())
        return;
    HideBackstage();
    std::unique_ptr<TMinutesData> document = DocumentCopy();
    TPDFExportStyle style;
    if (!ExecuteDesignSelect(this, Translate(QStringLiteral("PDF-Dokument erstellen")), document.get(), style))
        return;
    // Beside the document, under its name; an unsaved one's where the save
    // dialogs start.
    QFileInfo minutes(FOwner->GetMinutesFilename());
    if (!minutes.isAbsolute())
        minutes.setFile(QDir(KnownFolders::DocumentsFolder()).filePath(minutes.fileName()));
    QString fileName = QDir(minutes.absolutePath()).filePath(minutes.completeBaseName() + QStringLiteral(".pdf"));
    // fileName goes in as the proposal, and printing uses what it holds after the dialog.
    // Cancelling ends the command before anything is written.
    if (!SaveFileDialog(fileName, Translate(QStringLiteral("PDF-Dokument")), QStringLiteral("pdf"),
                        Translate(QStringLiteral("PDF-Dokument erstellen"))))
        return;
    try {
        TMinutesPDFPrinter printer(document.get());
        printer.SetMinutesFilename(FOwner->GetMinutesFilename());
        printer.SetPDFExportStyles(style);
        printer.Print(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
        // Without this return the user would be asked to open a PDF that was not completed.
        return;
    }
    if (MsgDlg(Fmt(Translate(QStringLiteral("Möchten Sie das erstellte PDF-Dokument|%s|direkt anzeigen?")), {fileName}),
               mtConfirmation, mbYes | mbNo) == mrYes) {
        // Has its own handler, because a failure here concerns only the viewer: the PDF has been
        // written and stays.
        try {
            SmartUtils::OpenDocument(this, fileName);
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
    }
}

/*
 * Lets the user maintain design files in a modal dialog with two tabs, one for their own designs
 * and one for the default ones. Filling the lists ties each row to the link of the same index in a
 * shared file list, and the handlers turn the current row back into a file name that way. Adding,
 * importing and copying ask for a name and then meet in one routine that writes the file and
 * appends the row. Changes reach the disk at once, so closing has nothing to store.
 */
#include "KV.Viduzav.Design.Manager.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "KV.Viduzav.Design.Add.Form.h"
#include "KV.Viduzav.Design.Classes.h"
#include "KV.Viduzav.Design.Edit.Form.h"
#include "KV.Viduzav.Design.Preview.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "os/Registry.h"
#include "rtl/Classes.h"
#include "rtl/FormatSettings.h"
#include "ui/AlignLayout.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString DesignExtensionName = QStringLiteral("minutes-design");

QString DesignFileDescription()
{
    return QStringLiteral("Kestrane Viduzav - ") + Translate(QStringLiteral("Druckvorlage"));
}

// Row i of the box must stay link i of the list, since the selection is later looked up by index.
// An empty list leaves no current row, which reads as -1.
void FillList(QListWidget *box, const TDesignTemplateLinkList &list)
{
    box->clear();
    for (TDesignTemplateLink *link : list)
        box->addItem(link->Caption());
    if (box->count() > 0)
        box->setCurrentRow(0);
}

// The template of a design file, read whole first, so that what is checked is
// what is later written. A file of another format raises its reading error,
// a design ID without a registered design the error that names it.
std::unique_ptr<TGenericDesignTemplate> ReadDesignFile(const QString &fileName, TMemoryStream &bytes)
{
    bytes.LoadFromFile(fileName);
    // The template is parsed from the stream's start, whatever position loading left behind.
    bytes.SetPosition(0);
    auto loaded = std::make_unique<TGenericDesignTemplate>(-1);
    loaded->LoadFromStream(&bytes);
    // The result is dropped; the call is here for the error it raises on an unregistered ID,
    // before any caller goes on with the template.
    RegisteredDesignClass(loaded->ID());
    return loaded;
}

// The design ID a file stores, -1 when it cannot be read.
int StoredDesignID(const QString &fileName)
{
    try {
        TGenericDesignTemplate loaded(-1);
        loaded.LoadFromFile(fileName);
        return loaded.ID();
    } catch (const std::exception &) {
        return -1;
    }
}

// The file operation's failure in the user's words, with the file named.
void ShowFileError(const QString &what, const QFile &file)
{
    // The text passed in needs one %s for the path. The system's reason follows after the
    // separator, so the file object must still hold the error of the failed operation.
    MsgDlg(Format(what, QDir::toNativeSeparators(file.fileName())) + QStringLiteral("||") + file.errorString(),
           mtError);
}

} // namespace

TFormDesignManager::TFormDesignManager(QWidget *owner, TMinutesData *minutesData, const QString &path)
    : TKVFormDialogTemplate(owner)
    , FPath(path)
    , FMinutesData(minutesData)
{
    setObjectName(QStringLiteral("FormDesignManager"));
    SetBorderStyle(bsSizeable);
    resize(620, 460);
    const QString title = Translate(QStringLiteral("Druckvorlagen bearbeiten"));
    setWindowTitle(title);
    pnlTitle->SetCaption(title);
    // With OK hidden, the remaining button just closes: each action has already written its own
    // result.
    btnOK->hide();
    btnCancel->setText(Translate(QStringLiteral("Schließen")));

    pcDesigns = new QTabWidget(this);
    pcDesigns->setObjectName(QStringLiteral("pcDesigns"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(pcDesigns, alClient);
    layout->SetControlMargins(pcDesigns, {8, 8, 8, 8});

    // Makes one button of a page's column. The slot is a member pointer, so one helper serves
    // every handler.
    auto button = [this](QWidget *parent, QVBoxLayout *column, const char *name, const char *caption,
                         void (TFormDesignManager::*click)()) {
        // Captions hold umlauts and are decoded as UTF-8; the object names below are plain ASCII,
        // for which Latin-1 is enough.
        auto *b = new QPushButton(Translate(QString::fromUtf8(caption)), parent);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, push buttons are auto-default, and Enter could then trigger whichever has
        // the focus, such as the delete button.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        column->addWidget(b);
        return b;
    };
    // Builds a tab page with the list on the left and a button column on the right. List and
    // column are handed back through the references, so a page's buttons must be added before the
    // next call replaces the column.
    auto page = [this](const char *name, QListWidget *&list, QVBoxLayout *&column) {
        auto *sheet = new QWidget(pcDesigns);
        sheet->setObjectName(QString::fromLatin1(name));
        list = new QListWidget(sheet);
        auto *row = new QHBoxLayout(sheet);
        row->addWidget(list, 1);
        column = new QVBoxLayout;
        row->addLayout(column);
        // Each change of row refreshes the buttons of both pages. The handler touches controls of
        // either page, so rows may change only once the constructor has made them all.
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
        return sheet;
    };

    QVBoxLayout *column = nullptr;
    QWidget *user = page("tsUser", lbxUser, column);
    lbxUser->setObjectName(QStringLiteral("lbxUser"));
    btnAdd = button(user, column, "btnAdd", "Hinzufügen...", &TFormDesignManager::btnAddClick);
    btnEdit = button(user, column, "btnEdit", "Bearbeiten...", &TFormDesignManager::btnEditClick);
    btnRename = button(user, column, "btnRename", "Umbenennen...", &TFormDesignManager::btnRenameClick);
    btnDelete = button(user, column, "btnDelete", "Löschen...", &TFormDesignManager::btnDeleteClick);
    btnPreview = button(user, column, "btnPreview", "Vorschau...", &TFormDesignManager::btnPreviewClick);
    column->addSpacing(12);
    btnImport = button(user, column, "btnImport", "Importieren...", &TFormDesignManager::btnImportClick);
    btnExport = button(user, column, "btnExport", "Exportieren...", &TFormDesignManager::btnExportClick);
    btnCopy = button(user, column, "btnCopy", "Kopieren...", &TFormDesignManager::btnCopyClick);
    column->addStretch(1);
    connect(lbxUser, &QListWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    pcDesigns->addTab(user, Translate(QStringLiteral("Eigene Druckvorlagen")));

    QWidget *defaults = page("tsDefault", lbxDefault, column);
    lbxDefault->setObjectName(QStringLiteral("lbxDefault"));
    btnDefaultPreview =
        button(defaults, column, "btnDefaultPreview", "Vorschau...", &TFormDesignManager::btnDefaultPreviewClick);
    btnDefaultEdit =
        button(defaults, column, "btnDefaultEdit", "Bearbeiten...", &TFormDesignManager::btnDefaultEditClick);
    btnDefaultReset =
        button(defaults, column, "btnDefaultReset", "Reset...", &TFormDesignManager::btnDefaultResetClick);
    // Copying a default design is adding one on its base.
    btnDefaultCopy = button(defaults, column, "btnDefaultCopy", "Kopieren...", &TFormDesignManager::btnCopyClick);
    btnDefaultCopy->hide();
    column->addStretch(1);
    cbUseDefault = new QCheckBox(Translate(QStringLiteral("Standardruckvorlagen verwenden")), defaults);
    cbUseDefault->setObjectName(QStringLiteral("cbUseDefault"));
    static_cast<QHBoxLayout *>(defaults->layout())->setDirection(QBoxLayout::LeftToRight);
    auto *withBox = new QVBoxLayout;
    // Adding the list here takes it out of the page's row, where the helper had put it. The new
    // column then goes in at index 0, so list and check box stand to the left of the buttons.
    withBox->addWidget(lbxDefault, 1);
    withBox->addWidget(cbUseDefault);
    static_cast<QHBoxLayout *>(defaults->layout())->insertLayout(0, withBox, 1);
    // The option is stored on the toggle itself, not on closing the dialog.
    connect(cbUseDefault, &QCheckBox::toggled, this,
            [](bool on) { SettingsStore()->WriteBool(Options::Section, Options::PrintDefaultTemplatesUse, on); });
    pcDesigns->addTab(defaults, Translate(QStringLiteral("Standarddruckvorlagen")));

    // Read once, so a changed setting shows when the dialog is next created. Both buttons lead to
    // overwriting a default design's file.
    const bool debugging = SettingsStore()->ReadBool(Options::Section, Options::Debugging, Options::DebuggingDefault);
    btnDefaultEdit->setVisible(debugging);
    btnDefaultReset->setVisible(debugging);
}

TFormDesignManager::~TFormDesignManager() = default;

// Must run after construction and before the dialog is shown. Each list is scanned before it is
// filled, because the box copies the captions the scan has found.
void TFormDesignManager::LoadLists()
{
    {
        // Setting the box to the stored state would otherwise fire its toggled signal and write
        // the option back.
        const QSignalBlocker quiet(cbUseDefault);
        cbUseDefault->setChecked(UseDefaultDesigns());
    }
    ScanUserDesignFiles();
    FillList(lbxUser, UserDesignFiles());
    ScanDefaultDesignFiles();
    FillList(lbxDefault, DefaultDesignFiles());
    ScanCompanyDesignFiles();
    // A list that was empty and stays empty sends no row change, so the buttons would keep their
    // initial enabled state without this call.
    UpdateControls();
}

// Adding and importing need no selection and stay enabled; the rest follows the current row of its
// own page.
void TFormDesignManager::UpdateControls()
{
    const bool user = lbxUser->currentRow() >= 0;
    for (QPushButton *b : {btnEdit, btnRename, btnDelete, btnPreview, btnExport, btnCopy})
        b->setEnabled(user);
    const bool standard = lbxDefault->currentRow() >= 0;
    // The casts give the braced list a single element type, as it mixes buttons with a check box.
    for (QWidget *w : {static_cast<QWidget *>(btnDefaultPreview), static_cast<QWidget *>(cbUseDefault),
                       static_cast<QWidget *>(btnDefaultEdit), static_cast<QWidget *>(btnDefaultReset)})
        w->setEnabled(standard);
}

// Gives an empty string when nothing is selected or the row lies beyond the file list; the
// handlers take that as nothing to do.
QString TFormDesignManager::SelectedUserFile() const
{
    const int row = lbxUser->currentRow();
    return row < 0 || row >= UserDesignFiles().Count() ? QString() : UserDesignFiles()[row]->Filename();
}

QString TFormDesignManager::SelectedDefaultFile() const
{
    const int row = lbxDefault->currentRow();
    return row < 0 || row >= DefaultDesignFiles().Count() ? QString() : DefaultDesignFiles()[row]->Filename();
}

// Shared end of adding, importing and copying. The callback gets the full target path and writes
// the file; it runs before this method returns, so callers may capture locals by reference. When
// it throws, the user sees the error and no row is added.
void TFormDesignManager::SaveNewDesign(const QString &name, const std::function<void(const QString &)> &write)
{
    const QString fileName = DesignFileOfName(FPath, name);
    try {
        // The name was free when the dialog closed; another program may have
        // taken it since.
        if (QFileInfo::exists(fileName))
            throw Exception(DesignNameProblem(FPath, name));
        write(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
        return;
    }
    AddUserDesign(fileName);
}

// Appends to the file list and the box alike, which keeps their indexes equal: with three designs
// present, the new one is index 3 in both. The caption is the name up to the last dot, so
// "a.b.minutes-design" shows as "a.b".
void TFormDesignManager::AddUserDesign(const QString &fileName)
{
    UserDesignFiles().Add(std::make_unique<TDesignTemplateLink>(fileName));
    lbxUser->addItem(QFileInfo(fileName).completeBaseName());
    lbxUser->setCurrentRow(lbxUser->count() - 1);
    UpdateControls();
}

// Reports a failed load itself and gives null, so callers need only test the pointer.
std::unique_ptr<TMinutesDataRenderDesign> TFormDesignManager::DesignOfFile(const QString &fileName)
{
    try {
        return CreateDesignFromFile(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
        return nullptr;
    }
}

// Works on a design in memory; the file is overwritten only after the editor was confirmed, and
// cancelling leaves it as it was.
void TFormDesignManager::EditFile(const QString &fileName)
{
    std::unique_ptr<TMinutesDataRenderDesign> design = DesignOfFile(fileName);
    if (!design || !ExecuteDesignEdit(this, QFileInfo(fileName).completeBaseName(), FMinutesData, design.get()))
        return;
    try {
        design->Design()->SaveToFile(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFormDesignManager::Preview(const QString &fileName)
{
    if (std::unique_ptr<TMinutesDataRenderDesign> design = DesignOfFile(fileName))
        ExecuteDesignPreview(this, FMinutesData, design.get());
}

// Asks for name and design first, then opens the editor. Cancelling either step leaves no file
// behind, as saving comes last.
void TFormDesignManager::btnAddClick()
{
    int designID = -1;
    QString name;
    if (!ExecuteDesignAdd(this, Translate(QStringLiteral("Druckvorlage hinzufügen")), FPath, dmAdd, designID, name))
        return;
    const TMinutesDataRenderDesignClass *cls = DesignClassList()->GetByID(designID);
    if (!cls)
        return;
    // The design belongs to this method and must outlive the save below, whose callback refers to
    // it.
    std::unique_ptr<TMinutesDataRenderDesign> design = cls->Create();
    if (!ExecuteDesignEdit(this, name, FMinutesData, design.get()))
        return;
    SaveNewDesign(name, [&](const QString &fileName) { design->Design()->SaveToFile(fileName); });
}

void TFormDesignManager::btnEditClick()
{
    const QString fileName = SelectedUserFile();
    if (!fileName.isEmpty())
        EditFile(fileName);
}

void TFormDesignManager::btnRenameClick()
{
    const int row = lbxUser->currentRow();
    const QString fileName = SelectedUserFile();
    if (fileName.isEmpty())
        return;
    // An unreadable file gives -1 here rather than an error, so the rename can still go ahead.
    int designID = StoredDesignID(fileName);
    QString name = QFileInfo(fileName).completeBaseName();
    if (!ExecuteDesignAdd(this, Translate(QStringLiteral("Druckvorlage umbenennen")), FPath, dmCopyOrRename, designID,
                          name))
        return;
    const QString target = DesignFileOfName(FPath, name);
    QFile file(fileName);
    // Never over another file: a rename that finds its target taken fails.
    if (!file.rename(target)) {
        ShowFileError(Translate(QStringLiteral("Die Druckvorlage \"%s\" konnte nicht umbenannt werden.")), file);
        return;
    }
    // Link and row are changed in place, without sorting anew, so the row keeps its index.
    UserDesignFiles()[row]->SetFilename(target);
    lbxUser->item(row)->setText(QFileInfo(target).completeBaseName());
}

void TFormDesignManager::btnDeleteClick()
{
    const int row = lbxUser->currentRow();
    const QString fileName = SelectedUserFile();
    if (fileName.isEmpty())
        return;
    if (MsgDlg(Format(Translate(QStringLiteral("%s|wirklich löschen?")), QFileInfo(fileName).completeBaseName()),
               mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The file goes first: if it cannot be removed, link and row both stay.
    QFile file(fileName);
    if (!file.remove()) {
        ShowFileError(Translate(QStringLiteral("Die Druckvorlage \"%s\" konnte nicht gelöscht werden.")), file);
        return;
    }
    UserDesignFiles().Delete(row);
    // Taking an item out of the box passes its ownership to the caller, hence the delete.
    delete lbxUser->takeItem(row);
    // Selects the last row: deleting row 0 of three leaves two, and row 1 becomes current. After
    // the last design is gone this sets -1, which clears the selection and disables the buttons.
    lbxUser->setCurrentRow(lbxUser->count() - 1);
    UpdateControls();
}

void TFormDesignManager::btnPreviewClick()
{
    const QString fileName = SelectedUserFile();
    if (!fileName.isEmpty())
        Preview(fileName);
}

void TFormDesignManager::btnImportClick()
{
    QString source;
    if (!OpenFileDialog(source, DesignFileDescription(), DesignExtensionName,
                        Translate(QStringLiteral("Importieren..."))))
        return;
    // A file from outside: the reader's checks, and a design that exists.
    TMemoryStream bytes;
    int designID;
    try {
        // The template is released at once; just its ID and the bytes are kept.
        designID = ReadDesignFile(source, bytes)->ID();
    } catch (const std::exception &e) {
        MsgDlg(e);
        return;
    }
    QString name = QFileInfo(source).completeBaseName();
    if (!ExecuteDesignAdd(this, Translate(QStringLiteral("Druckvorlage importieren")), FPath, dmImport, designID, name))
        return;
    // The bytes that were checked, not the file again, which may have changed
    // since.
    SaveNewDesign(name, [&](const QString &fileName) { bytes.SaveToFile(fileName); });
}

void TFormDesignManager::btnExportClick()
{
    const QString fileName = SelectedUserFile();
    if (fileName.isEmpty())
        return;
    QString target = QFileInfo(fileName).fileName();
    if (!SaveFileDialog(target, DesignFileDescription(), DesignExtensionName,
                        Translate(QStringLiteral("Exportieren..."))))
        return;
    try {
        // Copies the file as it stands, without parsing it, so its content is not checked on the
        // way out.
        SmartUtils::CopyFile(fileName, target);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

void TFormDesignManager::btnCopyClick()
{
    const QString fileName = SelectedUserFile();
    if (fileName.isEmpty())
        return;
    TMemoryStream bytes;
    std::unique_ptr<TGenericDesignTemplate> loaded;
    try {
        loaded = ReadDesignFile(fileName, bytes);
    } catch (const std::exception &e) {
        MsgDlg(e);
        return;
    }
    int designID = loaded->ID();
    QString name = QFileInfo(fileName).completeBaseName();
    if (!ExecuteDesignAdd(this, Translate(QStringLiteral("Druckvorlage kopieren")), FPath, dmCopyOrRename, designID,
                          name))
        return;
    // Writes the template as loaded, not the raw bytes. The callback's parameter hides the outer
    // name of the same spelling: here it is the new file, not the source.
    SaveNewDesign(name, [&](const QString &fileName) { loaded->SaveToFile(fileName); });
}

void TFormDesignManager::btnDefaultPreviewClick()
{
    const QString fileName = SelectedDefaultFile();
    if (!fileName.isEmpty())
        Preview(fileName);
}

void TFormDesignManager::btnDefaultEditClick()
{
    const QString fileName = SelectedDefaultFile();
    if (!fileName.isEmpty())
        EditFile(fileName);
}

// Replaces a default design's file with a newly created design of the same class. The old file is
// loaded just to learn that class, and is overwritten only when the editor is confirmed.
void TFormDesignManager::btnDefaultResetClick()
{
    const QString fileName = SelectedDefaultFile();
    if (fileName.isEmpty())
        return;
    // A tool for whoever makes the shipped designs; not translated.
    if (MsgDlg(QStringLiteral("Alle Properties werden zurückgesetzt, ok?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    std::unique_ptr<TMinutesDataRenderDesign> current = DesignOfFile(fileName);
    if (!current)
        return;
    std::unique_ptr<TMinutesDataRenderDesign> design = RegisteredDesignClass(current->ClassID())->Create();
    if (!ExecuteDesignEdit(this, QFileInfo(fileName).completeBaseName(), FMinutesData, design.get()))
        return;
    try {
        design->Design()->SaveToFile(fileName);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

// Gives false however the dialog was closed, so the result tells a caller nothing about changes
// made.
bool ExecuteDesignManager(QWidget *owner, TMinutesData *minutesData, const QString &path)
{
    auto dialog = TCustomDialogTemplate::Create<TFormDesignManager>(owner, minutesData, path);
    dialog->LoadLists();
    dialog->ShowModal();
    return false;
}

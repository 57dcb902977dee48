/*
 * Asks for a print design's name and its base design, and turns a name into a file path inside a
 * folder. ExecuteDesignAdd creates the dialog, fills it through SetUp and shows it modally, then
 * hands the choice back through its reference parameters. SetUp has to come before the dialog is
 * shown, since PrepareDialog and UpdateControls go by the mode and the ID it stores. CanStore puts
 * the typed name through DesignNameProblem, which uses DesignFileOfName to look for a file already
 * there.
 */
#include "KV.Viduzav.Design.Add.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "SmartComps.h"
#include "rtl/FormatSettings.h"
#include "ui/AlignLayout.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

namespace {

const QString DesignExtension = QStringLiteral(".minutes-design");
// The characters no design name may hold; in messages the bar is shown as
// the letter "ǀ", since "|" breaks a message's lines.
const QString ForbiddenCharacters = QStringLiteral("<>/|\\:?*");
constexpr int StandardDesignID = 10;

} // namespace

// The name is trimmed here as well, so " Blue " and "Blue" both give Blue.minutes-design in the
// folder. Nothing else is checked, so a name typed by the user has to pass DesignNameProblem
// first.
QString DesignFileOfName(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name.trimmed() + DesignExtension);
}

// The characters are checked before a path is built, so a name with a separator, such as "a/b",
// never reaches the file test.
QString DesignNameProblem(const QString &folder, const QString &name)
{
    const QString trimmed = name.trimmed();
    for (QChar c : trimmed)
        if (ForbiddenCharacters.contains(c))
            return Translate(QStringLiteral("Die Zeichen \"<>/\\:?*ǀ\" können nicht verwendet werden."));
    // A name of nothing, or of the folder itself or its parent, names no file
    // in the folder.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return Translate(QStringLiteral("Bitte geben Sie einen Namen für die Druckvorlage ein."));
    // The mode plays no part here: a copy or rename also needs a name whose file does not exist
    // yet.
    if (QFileInfo::exists(DesignFileOfName(folder, trimmed)))
        return Format(Translate(QStringLiteral(
                          "Eine Druckvorlage \"%s\" existiert bereits.||Bitte wählen Sie einen anderen Namen.")),
                      trimmed);
    return QString();
}

TFormDesignAdd::TFormDesignAdd(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    setObjectName(QStringLiteral("FormDesignAdd"));
    resize(460, 250);
    pnlTitle->SetCaption(Translate(QStringLiteral("Druckvorlage hinzufügen")));

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("pnlContent"));
    cbxBase = new QComboBox(content);
    cbxBase->setObjectName(QStringLiteral("cbxBase"));
    edName = new QLineEdit(content);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(200);
    auto *form = new QFormLayout(content);
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(Translate(QStringLiteral("Basis:")), cbxBase);
    form->addRow(Translate(QStringLiteral("Name:")), edName);
    TAlignLayout::Of(this)->AddControl(content, alClient);
}

TFormDesignAdd::~TFormDesignAdd() = default;

void TFormDesignAdd::SetUp(const QString &title, const QString &path, int mode, int designID, const QString &name)
{
    setWindowTitle(title);
    pnlTitle->SetCaption(title);
    FPath = path;
    FMode = mode;
    FDesignID = designID;
    edName->setText(name);
}

void TFormDesignAdd::PrepareDialog()
{
    cbxBase->clear();
    TMinutesDataRenderDesignClassList *classes = DesignClassList();
    for (int i = 0; i < classes->Count(); ++i)
        ItemsExAdd(cbxBase, classes->CaptionByIndex(i), classes->GetClasses(i)->ID());
    // With dmAdd the caller's ID is passed over: a designID of 25 still asks for 10, while with
    // dmImport it asks for 25.
    const int wanted = FMode == dmAdd ? StandardDesignID : FDesignID;
    cbxBase->setCurrentIndex(ItemsExIndex(cbxBase, wanted));
    edName->selectAll();
    edName->setFocus();
}

void TFormDesignAdd::UpdateControls() { cbxBase->setEnabled(FMode == dmAdd || FMode == dmSelectBase); }

bool TFormDesignAdd::CanStore()
{
    const QString problem = DesignNameProblem(FPath, edName->text());
    if (problem.isEmpty())
        return true;
    ComponentErrorDlg(edName, problem, true);
    return false;
}

int TFormDesignAdd::DesignID() const
{
    return cbxBase->currentIndex() < 0 ? -1 : ItemsExID(cbxBase, cbxBase->currentIndex());
}

QString TFormDesignAdd::DesignName() const { return edName->text().trimmed(); }

bool ExecuteDesignAdd(QWidget *owner, const QString &title, const QString &path, int mode, int &designID, QString &name)
{
    auto dialog = TCustomDialogTemplate::Create<TFormDesignAdd>(owner);
    dialog->SetUp(title, path, mode, designID, name);
    // On cancel designID and name keep what the caller passed in.
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    designID = dialog->DesignID();
    name = dialog->DesignName();
    return true;
}

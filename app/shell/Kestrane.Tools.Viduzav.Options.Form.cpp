/*
 * Builds a two-page options dialog, fills it from the settings store and the caller's contact, and
 * writes both back. The constructor creates the controls with empty lists; InitDialog fills the
 * lists and PrepareDialog selects in them, so it needs InitDialog to have run. StoreValues writes
 * the settings first and the contact after them. List entries carry their meaning as item data,
 * the interval number or the language table index, so their position on screen can change freely.
 */
#include "Kestrane.Tools.Viduzav.Options.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "SmartComps.h"
#include "SmartLabel.h"
#include "os/Registry.h"
#include "ui/AlignLayout.h"
#include "ui/ControlHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The update intervals with the numbers the settings store keeps.
struct TUpdateInterval
{
    // UTF-8 text, translated when InitDialog fills the list.
    const char *Caption;
    // Kept as the item data and written to the settings, so renumbering would change the meaning
    // of stored values.
    int Number;
};
const TUpdateInterval kUpdateIntervals[] = {
    {"Manuell", 0}, {"Täglich", 1}, {"Wöchentlich", 2}, {"Monatlich", 3}, {"Bei jedem Start", 4},
};

// A headed section of a page, its inputs laid out inside it.
TSmartLabel *Section(QWidget *page, const QString &caption, QLayout *content)
{
    // setLayout hands the widgets in content over to the section, which is how inputs created
    // without a parent get their owner. The page must have the QVBoxLayout that Page gives it, as
    // the cast below does not check.
    auto *section = new TSmartLabel(page);
    section->SetCaption(caption);
    section->setLayout(content);
    static_cast<QVBoxLayout *>(page->layout())->addWidget(section);
    return section;
}

QLineEdit *Field(QFormLayout *form, const QString &name, const QString &caption, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // The limit holds for setText too: with 5, a text of seven characters keeps its first five.
    edit->setMaxLength(maxLength);
    form->addRow(caption, edit);
    return edit;
}

QWidget *Page(QTabWidget *pages, const QString &caption)
{
    auto *page = new QWidget(pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    pages->addTab(page, caption);
    return page;
}

} // namespace

TFormOptions::TFormOptions(QWidget *owner) : TKVFormDialogTemplate(owner)
{
    setObjectName(QStringLiteral("FormOptions"));
    resize(520, 440);
    ControlHelp::SetHelpKeyword(this, QStringLiteral("funktionen-options"));
    pnlTitle->SetCaption(QStringLiteral("Optionen bearbeiten"));

    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    TAlignLayout *layout = TAlignLayout::Of(this);
    layout->AddControl(pcOptions, alClient);
    layout->SetControlMargins(pcOptions, {8, 8, 8, 0});

    QWidget *general = Page(pcOptions, QStringLiteral("Allgemein"));
    auto *user = new QFormLayout;
    edKuerzel = Field(user, QStringLiteral("edKuerzel"), QStringLiteral("Kürzel:"), 5);
    edName = Field(user, QStringLiteral("edName"), QStringLiteral("Name:"), 50);
    edCompany = Field(user, QStringLiteral("edCompany"), QStringLiteral("Unternehmen:"), 50);
    edEMail = Field(user, QStringLiteral("edEMail"), QStringLiteral("E-Mail:"), 50);
    Section(general, QStringLiteral("Benutzerinformationen"), user);
    auto *startOptions = new QVBoxLayout;
    cbStartTutor = new QCheckBox(QStringLiteral("Bei Programmstart den \"Tutor\" anzeigen"));
    cbStartTutor->setObjectName(QStringLiteral("cbStartTutor"));
    startOptions->addWidget(cbStartTutor);
    Section(general, QStringLiteral("Optionen"), startOptions);
    auto *display = new QFormLayout;
    cbLanguage = new QComboBox;
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    display->addRow(QStringLiteral("Sprache:"), cbLanguage);
    Section(general, QStringLiteral("Darstellung"), display);
    // The stretch goes in last, so that it takes the spare height and the sections stay at the
    // top.
    static_cast<QVBoxLayout *>(general->layout())->addStretch(1);

    QWidget *system = Page(pcOptions, QStringLiteral("System"));
    auto *updates = new QFormLayout;
    cbUpdateInterval = new QComboBox;
    cbUpdateInterval->setObjectName(QStringLiteral("cbUpdateInterval"));
    updates->addRow(QStringLiteral("Auf Aktualisierungen im Internet prüfen:"), cbUpdateInterval);
    Section(system, QStringLiteral("Aktualisierungen"), updates);
    auto *systemOptions = new QVBoxLayout;
    cbImagebanner = new QCheckBox(QStringLiteral("Imagebanner anzeigen"));
    cbImagebanner->setObjectName(QStringLiteral("cbImagebanner"));
    cbRecommendation = new QCheckBox(QStringLiteral("Produktinformation für Kestrane Viduzav integrieren"));
    cbRecommendation->setObjectName(QStringLiteral("cbRecommendation"));
    systemOptions->addWidget(cbImagebanner);
    systemOptions->addWidget(cbRecommendation);
    Section(system, QStringLiteral("Optionen"), systemOptions);
    static_cast<QVBoxLayout *>(system->layout())->addStretch(1);
}

TFormOptions::~TFormOptions() = default;

void TFormOptions::InitDialog()
{
    pcOptions->setCurrentIndex(0);
    // Emptied first, so that a repeated call does not double the entries.
    cbUpdateInterval->clear();
    for (const TUpdateInterval &interval : kUpdateIntervals)
        cbUpdateInterval->addItem(Translate(QString::fromUtf8(interval.Caption)), interval.Number);
    // Each entry keeps its index in the language table; the list shows them
    // by name.
    struct TEntry
    {
        QString Name;
        int Index;
    };
    QList<TEntry> languages;
    // Starts at -1, the entry for the system's language, which lies before the table's own
    // indices. With a LanguageCount of 3 the list gets the indices -1, 0, 1 and 2.
    for (int index = -1; index < TKestraneMinutesDataModule::LanguageCount(); ++index)
        languages.append({TKestraneMinutesDataModule::GetLanguageRec(index).Language, index});
    // Sorting moves entries away from their table index, which is why the index goes along as item
    // data below.
    std::sort(languages.begin(), languages.end(),
              [](const TEntry &a, const TEntry &b) { return QString::localeAwareCompare(a.Name, b.Name) < 0; });
    cbLanguage->clear();
    for (const TEntry &entry : languages)
        cbLanguage->addItem(entry.Name, entry.Index);
}

void TFormOptions::PrepareDialog()
{
    // Without a contact the four fields stay as they are, and StoreValues skips the contact too.
    if (FContact) {
        edKuerzel->setText(FContact->Kuerzel());
        edName->setText(FContact->FullName());
        edCompany->setText(FContact->CompanyName());
        edEMail->setText(FContact->EMail());
    }
    TRegistryIniFile *settings = SettingsStore();
    cbStartTutor->setChecked(
        settings->ReadBool(Options::Section, Options::StartTutorShow, Options::StartTutorShowDefault));
    cbImagebanner->setChecked(settings->ReadBool(Options::Section, Options::AdvertisingImagebannerShow,
                                                 Options::AdvertisingImagebannerShowDefault));
    cbRecommendation->setChecked(settings->ReadBool(Options::Section, Options::AdvertisingRecommendationShow,
                                                    Options::AdvertisingRecommendationShowDefault));
    // A number the list does not know selects nothing.
    cbUpdateInterval->setCurrentIndex(cbUpdateInterval->findData(settings->ReadInteger(
        Options::Section, Options::StartCheckUpdatesInterval, Options::StartCheckUpdatesIntervalDefault)));
    const QString language = settings->ReadString(Options::Section, Options::Language, QString());
    // The system's entry is the fallback for a stored code that is empty or matches no entry.
    int selected = cbLanguage->findData(-1);
    for (int i = 0; i < cbLanguage->count(); ++i) {
        const QString code = TKestraneMinutesDataModule::GetLanguageRec(cbLanguage->itemData(i).toInt()).TLD;
        // An entry with an empty code is passed over, so an empty setting cannot pick one by
        // equality. Case is ignored: a stored "DE" finds the code "de". The loop runs on after a
        // match, so with two equal codes the later one in the sorted list is chosen.
        if (!code.isEmpty() && code.compare(language, Qt::CaseInsensitive) == 0)
            selected = i;
    }
    cbLanguage->setCurrentIndex(selected);
}

QString TFormOptions::SelectedLanguageCode() const
{
    // With nothing selected currentData is an invalid variant, whose toInt gives 0 and would name
    // the table entry 0; -1 is passed instead.
    const int index = cbLanguage->currentIndex() < 0 ? -1 : cbLanguage->currentData().toInt();
    return TKestraneMinutesDataModule::GetLanguageRec(index).TLD;
}

bool TFormOptions::StoreValues()
{
    TRegistryIniFile *settings = SettingsStore();
    // Read before the write below replaces it, as the comparison at the end needs the old code.
    const QString oldLanguage = settings->ReadString(Options::Section, Options::Language, QString());
    const QString language = SelectedLanguageCode();
    try {
        settings->WriteBool(Options::Section, Options::StartTutorShow, cbStartTutor->isChecked());
        // The global data module may be absent; the two settings are written below either way.
        if (KestraneMinutesDataModule) {
            KestraneMinutesDataModule->SetAdvertisingShowImagebanner(cbImagebanner->isChecked());
            KestraneMinutesDataModule->SetAdvertisingShowRecommendation(cbRecommendation->isChecked());
        }
        settings->WriteBool(Options::Section, Options::AdvertisingImagebannerShow, cbImagebanner->isChecked());
        settings->WriteBool(Options::Section, Options::AdvertisingRecommendationShow, cbRecommendation->isChecked());
        // With a stored number the list does not know, nothing is selected, and that number stays
        // in the settings unless the user picks an interval.
        if (cbUpdateInterval->currentIndex() >= 0)
            settings->WriteInteger(Options::Section, Options::StartCheckUpdatesInterval,
                                   cbUpdateInterval->currentData().toInt());
        settings->WriteString(Options::Section, Options::Language, language);
    } catch (const std::exception &e) {
        // The dialog stays open with what the user chose.
        MsgDlg(e);
        return false;
    }
    // Reached only when the block above raised nothing, so a failed settings write leaves the
    // contact untouched.
    if (FContact) {
        FContact->SetKuerzel(edKuerzel->text());
        FContact->SetFullName(edName->text());
        FContact->SetCompanyName(edCompany->text());
        FContact->SetEMail(edEMail->text());
    }
    // Told only for a real change; "DE" against "de" does not count.
    if (language.compare(oldLanguage, Qt::CaseInsensitive) != 0)
        MsgDlg(Translate(QStringLiteral("Die neue Sprachversion wird beim nächsten Start aktiviert.")), mtInformation);
    return true;
}

bool ShowOptions(QWidget *owner, TMinutesContact *contact)
{
    auto dialog = TCustomDialogTemplate::Create<TFormOptions>(owner);
    // Set before ShowModal, since the field values are taken from the contact and written back to
    // it while the dialog runs.
    dialog->FContact = contact;
    return dialog->ShowModal() == QDialog::Accepted;
}

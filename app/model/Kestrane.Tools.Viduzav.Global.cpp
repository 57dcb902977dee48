/*
 * Keeps one settings store for the whole process, sets the translated texts of the UI components,
 * and builds the module that holds the grid's cell skins and the program-wide settings.
 * SettingsStore opens the store on demand, and WriteSettingsSafely batches writes through it; both
 * share a slot guarded by StoreLock. The module's constructor makes the skins first, then runs
 * DataModuleCreate, which reads options and loads the print-out header. AssignGridSkinPictures and
 * UpdateZoomlevel later change the finished skins in place. Folder lookups try the machine-wide
 * registry before the user's settings.
 */
#include "Kestrane.Tools.Viduzav.Global.h"

#include "ImageContainer.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartSkins.h"
#include "SmartUtils.h"
#include "log/LogSessions.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "rtl/SysUtils.h"
#include "ui/UISuiteStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <iterator>
#include <utility>

// Set as the last step of the module's constructor and cleared by its destructor, so it is null
// while DataModuleCreate and DataModuleDestroy run.
TKestraneMinutesDataModule *KestraneMinutesDataModule = nullptr;

namespace {

// Used twice: as the key of the user's settings store and, under HKEY_LOCAL_MACHINE, for the
// values GetEnterprisePath reads.
const QString kRegistryKey = QStringLiteral("\\Software\\Kestrane\\Viduzav");
constexpr TColor kGridTextColor = 7555880;

// A local static is built on first use, so the lock is ready even for a caller that runs during
// the start-up of other static objects.
QMutex &StoreLock()
{
    static QMutex lock;
    return lock;
}

// The open store with what is needed to tell whether it is still current; the fields belong
// together and are read and changed under StoreLock.
struct TStoreSlot
{
    std::unique_ptr<TRegistryIniFile> Store;
    quint64 OpenedAt = 0; // the root folder changes when it was opened
    // Limits the warning to one per opened store; opening a new store allows it again.
    bool WriteErrorShown = false;
};

// The caller must hold StoreLock for as long as it uses the slot.
TStoreSlot &StoreSlot()
{
    static TStoreSlot slot;
    return slot;
}

// Name is the German source text and goes through Translate before display. It is UTF-16 because
// of the umlauts, while the code is plain Latin-1.
struct TLanguage
{
    const char *TLD;
    const char16_t *Name;
};

// clang-format off
const TLanguage kLanguages[] = {
    {"DE", u"Deutsch"},    {"EN", u"Englisch"},      {"FR", u"Französisch"},   {"IT", u"Italienisch"},
    {"ZH", u"Chinesisch (Mandarin)"},                {"PL", u"Polnisch"},      {"CS", u"Tschechisch"},
    {"PT", u"Portugiesisch"}, {"SE", u"Schwedisch"}, {"ES", u"Spanisch"},      {"NL", u"Niederländisch"},
    {"HU", u"Ungarisch"},  {"RO", u"Rumänisch"},     {"SK", u"Slowakisch"},    {"RU", u"Russisch"},
};
// clang-format on

struct TZoomLevel
{
    // The three sizes go to Font().Size of the level-1, level-2 and ordinary entry cells.
    int Head1;
    int Head2;
    int Item;
    bool Head1Bold;
};

// The position in the table is the zoom level, 0 to 4. At level 0 all three sizes are 10, so bold
// type is what sets a level-1 headline apart by font.
const TZoomLevel kZoomLevels[] = {
    {10, 10, 10, true}, {14, 13, 11, false}, {20, 14, 12, false}, {28, 18, 14, false}, {32, 22, 16, false},
};

// Name is the component library's identifier for the text and must match it exactly; German is the
// key handed to Translate.
struct TUIText
{
    const char *Name;
    const char16_t *German;
};

// clang-format off
const TUIText kUISuiteTexts[] = {
    {"cxSDateToday", u"heute"},
    {"cxSDateYesterday", u"gestern"},
    {"cxSDateTomorrow", u"morgen"},
    {"cxSDateSunday", u"Sonntag"},
    {"cxSDateMonday", u"Montag"},
    {"cxSDateTuesday", u"Dienstag"},
    {"cxSDateWednesday", u"Mittwoch"},
    {"cxSDateThursday", u"Donnerstag"},
    {"cxSDateFriday", u"Freitag"},
    {"cxSDateSaturday", u"Samstag"},
    {"cxSDateFirst", u"erster"},
    {"cxSDateSecond", u"zweiter"},
    {"cxSDateThird", u"dritter"},
    {"cxSDateFourth", u"vierter"},
    {"cxSDateFifth", u"fünfter"},
    {"cxSDateSixth", u"sechster"},
    {"cxSDateSeventh", u"siebter"},
    {"cxSDateBOM", u"adm"},
    {"cxSDateEOM", u"edm"},
    {"cxSDateNow", u"jetzt"},
    {"cxSDatePopupToday", u"Heute"},
    {"cxSDatePopupClear", u"Löschen"},
    {"cxSDateError", u"Ungültiges Datum."},
    {"scxGridYesterday", u"Gestern"},
    {"scxGridToday", u"Heute"},
    {"scxGridTomorrow", u"Morgen"},
    {"scxGridLast30Days", u"Letzte 30 Tage"},
    {"scxGridLast14Days", u"Letzte 14 Tage"},
    {"scxGridLast7Days", u"Letzte 7 Tage"},
    {"scxGridNext7Days", u"Nächste 7 Tage"},
    {"scxGridNext14Days", u"Nächste 14 Tage"},
    {"scxGridNext30Days", u"Nächste 30 Tage"},
    {"scxGridLastTwoWeeks", u"Letzte 2 Wochen"},
    {"scxGridLastWeek", u"Letzte Woche"},
    {"scxGridThisWeek", u"Diese Woche"},
    {"scxGridNextWeek", u"Nächste Woche"},
    {"scxGridNextTwoWeeks", u"Nächste 2 Wochen"},
    {"scxGridLastMonth", u"Letzter Monat"},
    {"scxGridThisMonth", u"Dieser Monat"},
    {"scxGridNextMonth", u"Nächster Monat"},
    {"scxGridLastYear", u"Letztes Jahr"},
    {"scxGridThisYear", u"Dieses Jahr"},
    {"scxGridNextYear", u"Nächstes Jahr"},
    {"scxGridPast", u"Vergangenheit"},
    {"scxGridFuture", u"Zukunft"},
    {"cxSFilterBoxAllCaption", u"(Alle)"},
    {"cxSFilterBoxBlanksCaption", u"(Leere)"},
    {"cxSFilterBoxNonBlanksCaption", u"(Nichtleere)"},
    {"sdxNavBarShowMoreButtons", u"Weitere Schaltflächen anzeigen"},
    {"sdxNavBarShowFewerButtons", u"Weniger Schaltflächen anzeigen"},
};
// clang-format on

// Only the main window has a ribbon.
// clang-format off
const TUIText kRibbonTexts[] = {
    {"dxSBAR_MOREBUTTONS", u"Weitere Befehle"},
    {"dxSBAR_RIBBON_MINIMIZERIBBON", u"Menüband zuklappen"},
    {"dxSBAR_RIBBON_RESTORERIBBON", u"Menüband aufklappen"},
    {"dxSBAR_RIBBONFORM_CLOSE", u"Schließen"},
    {"dxSBAR_RIBBONFORM_DISPLAYOPTIONS", u"Menüband-Anzeigeoptionen"},
    {"dxSBAR_RIBBONFORM_MAXIMIZE", u"Maximieren"},
    {"dxSBAR_RIBBONFORM_MINIMIZE", u"Minimieren"},
    {"dxSBAR_RIBBONFORM_RESTOREDOWN", u"Verkleinern"},
    {"dxSBAR_RIBBONFORM_RESTOREUP", u"Vergrößern"},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_AUTOHIDERIBBON_CAPTION", u"Menüband automatisch ausblenden"},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_AUTOHIDERIBBON_DESCRIPTION",
     u"Menüband ausblenden. Klicken Sie an den oberen Rand der Anwendung, um es anzuzeigen."},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_SHOWTABS_CAPTION", u"Registerkarten anzeigen"},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_SHOWTABS_DESCRIPTION",
     u"Zeigt nur die Registerkarten an. Tippen Sie auf eine Registerkarte, um die Befehle anzuzeigen."},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_SHOWTABSANDCOMMANDS_CAPTION", u"Registerkarten und Befehle anzeigen"},
    {"dxSBAR_RIBBONDISPLAYOPTIONS_SHOWTABSANDCOMMANDS_DESCRIPTION",
     u"Zeigt die Registerkarten und Befehle des Menübands ständig an."},
};
// clang-format on

template<size_t N>
void TranslateTexts(const TUIText (&texts)[N])
{
    // The translation is looked up here, not when the table is built, so running this again
    // replaces the texts with what Translate returns then.
    for (const TUIText &t : texts)
        UISuiteStrings::SetText(QString::fromLatin1(t.Name), Translate(QString::fromUtf16(t.German)));
}

TSmartSkinRect SkinRect(int left, int top, int right, int bottom)
{
    TSmartSkinRect r;
    r.SetRect(TRect(left, top, right, bottom));
    return r;
}

// Makes one cell skin. The name matters beyond debugging: AssignGridSkinPictures builds the
// picture's name from it.
TSmartSkinItem *MakeItem(QObject *owner, const char *name, TColor color, const char *fontName, int fontHeight,
                         const TSmartSkinRect &margins, const TSmartSkinRect &padding)
{
    auto *item = new TSmartSkinItem(owner);
    item->setObjectName(QString::fromLatin1(name));
    item->SetColor(color);
    TFont font;
    font.Name = QString::fromLatin1(fontName);
    // Set before the height, because height and point size convert through the resolution: -19 at
    // 96 pixels per inch is 19 * 72 / 96, about 14 points.
    font.PixelsPerInch = 96;
    font.SetHeight(fontHeight);
    font.Color = kGridTextColor;
    item->SetFont(font);
    item->SetMargins(margins);
    item->SetPadding(padding);
    return item;
}

// A focused cell looks like its unfocused twin.
TSmartSkinItem *CopyItem(QObject *owner, const char *name, const TSmartSkinItem *source)
{
    auto *item = new TSmartSkinItem(owner);
    item->Assign(source);
    // Named after Assign, so that the copy ends up with its own name whatever Assign carries over.
    // The copy is taken once; later changes of size or picture are made to both twins.
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// Changes the bold bit alone and keeps any other style the font has.
void SetBold(TSmartSkinItem *item, bool bold)
{
    if (bold)
        item->Font().Style |= fsBold;
    else
        item->Font().Style &= ~TFontStyles(fsBold);
}

} // namespace

namespace Options {
// A function instead of a constant, so that the text is translated at each call and not during
// static start-up.
QString TeaserMessageTextDefault() { return Translate(QStringLiteral("<IHR TEXT>")); }
} // namespace Options

// Returns the current store, opening it when there is none or the root folder has changed since.
// The slot keeps ownership: fetch the pointer anew for each use, since a root change or
// ResetSettingsStore destroys the store behind an older one. The lock covers the lookup, not the
// caller's work with the store.
TRegistryIniFile *SettingsStore()
{
    QMutexLocker locker(&StoreLock());
    TStoreSlot &slot = StoreSlot();
    // Read before the store is opened: if the root folder changes during opening, the recorded
    // count is already out of date and the next call opens the store again.
    const quint64 changes = RegistryStore::RootFolderChanges();
    if (!slot.Store || slot.OpenedAt != changes) {
        // The old store is destroyed only once the new one exists. If opening throws, the slot
        // keeps its old count, and the next call tries again.
        slot.Store = std::make_unique<TRegistryIniFile>(kRegistryKey);
        slot.OpenedAt = changes;
        slot.WriteErrorShown = false;
    }
    return slot.Store.get();
}

// Runs write as one batch on the settings store. Registry errors are logged and shown once per
// store, other standard exceptions raised by the batch are only logged, and neither reaches the
// caller.
void WriteSettingsSafely(const std::function<void(TRegistryIniFile *)> &write)
{
    TRegistryIniFile *store = SettingsStore();
    try {
        // One write of the file for all the values: each synced rewrite
        // costs a disk flush, and closing writes several.
        store->BeginUpdate();
        // Pairs BeginUpdate with one EndUpdate on either way out; without it an error in write
        // would leave the store in its batch.
        try {
            write(store);
        } catch (...) {
            store->EndUpdate(); // what was set before the error still counts
            throw;
        }
        // Stands outside the inner try, so that an error raised by EndUpdate itself does not cause
        // a second EndUpdate.
        store->EndUpdate();
    } catch (const ERegistryException &e) {
        LogSessions::Session(QStringLiteral("Settings"))->LogError(e.Message());
        bool show = false;
        {
            // Testing and setting the flag under one lock lets a single thread show the warning
            // when several fail together. The lock is released before the dialog opens: it is not
            // recursive, and code running behind the dialog may call SettingsStore.
            QMutexLocker locker(&StoreLock());
            // exchange returns the old value: the first failure finds false and shows the message,
            // the second finds true and stays silent.
            show = !std::exchange(StoreSlot().WriteErrorShown, true);
        }
        if (show) {
            try {
                MsgDlg(Translate(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.")) + u'|' +
                           e.Message(),
                       mtWarning);
            } catch (const std::exception &) {
                // The message is a courtesy; the error is in the log.
            }
        }
    } catch (const std::exception &e) {
        LogSessions::Session(QStringLiteral("Settings"))->LogError(QString::fromLocal8Bit(e.what()));
    }
}

// Closes the store; pointers from SettingsStore are invalid afterwards. The count can stay, since
// an empty slot alone makes the next SettingsStore call open a new store.
void ResetSettingsStore()
{
    QMutexLocker locker(&StoreLock());
    StoreSlot().Store.reset();
}

// Made on the first call and freed at program end. The list keeps ownership of itself here, so
// callers must not delete it.
TImageContainerList *GlobalImageContainers()
{
    static const std::unique_ptr<TImageContainerList> list = std::make_unique<TImageContainerList>();
    return list.get();
}

void TranslateUISuiteTexts() { TranslateTexts(kUISuiteTexts); }

// Includes the general texts, so a window with a ribbon needs only this call.
void TranslateRibbonTexts()
{
    TranslateUISuiteTexts();
    TranslateTexts(kRibbonTexts);
}

TKestraneMinutesDataModule::TKestraneMinutesDataModule(QObject *owner) : QObject(owner)
{
    // The outer margin of 20 is on the left of the left cell and on the right of the right cell;
    // the inner edges stay narrow so that three cells read as one row.
    const TSmartSkinRect rowLeft = SkinRect(20, 5, 5, 5);
    const TSmartSkinRect rowMiddle = SkinRect(1, 5, 0, 5);
    const TSmartSkinRect rowRight = SkinRect(1, 5, 20, 5);
    const TSmartSkinRect padMiddle = SkinRect(6, 10, 6, 6);
    const TSmartSkinRect padRight = SkinRect(6, 10, 16, 6);
    const TColor itemColor = 15790575;
    const TColor head1Color = 13673600;
    const TColor head2Color = 15849926;

    // The starting heights -19, -37 and -24 come to about 14, 28 and 18 points, the sizes of zoom
    // level 3.
    skItemLeft = MakeItem(this, "skItemLeft", itemColor, "Kestrane Symbols", -19, rowLeft, SkinRect(30, 10, 10, 6));
    skItemMiddle = MakeItem(this, "skItemMiddle", itemColor, "Segoe UI", -19, rowMiddle, padMiddle);
    skItemRight = MakeItem(this, "skItemRight", itemColor, "Segoe UI", -19, rowRight, padRight);
    skHead1Left = MakeItem(this, "skHead1Left", head1Color, "Kestrane Symbols", -37, rowLeft, SkinRect(20, 10, 4, 6));
    skHead1Middle = MakeItem(this, "skHead1Middle", head1Color, "Segoe UI", -37, rowMiddle, padMiddle);
    skHead1Right = MakeItem(this, "skHead1Right", head1Color, "Segoe UI", -37, rowRight, padRight);
    skHead2Left = MakeItem(this, "skHead2Left", head2Color, "Kestrane Symbols", -24, rowLeft, SkinRect(30, 10, 10, 6));
    skHead2Middle = MakeItem(this, "skHead2Middle", head2Color, "Segoe UI", -24, rowMiddle, padMiddle);
    skHead2Right = MakeItem(this, "skHead2Right", head2Color, "Segoe UI", -24, rowRight, padRight);
    // The twins copy finished skins, so they must follow the items they are made from.
    skHead1LeftFocus = CopyItem(this, "skHead1LeftFocus", skHead1Left);
    skHead2LeftFocus = CopyItem(this, "skHead2LeftFocus", skHead2Left);
    skItemLeftFocus = CopyItem(this, "skItemLeftFocus", skItemLeft);
    // Not one of the grid's row skins: zooming and the grid pictures leave it alone.
    skinitemSearchResult =
        MakeItem(this, "skinitemSearchResult", clNone, "Tahoma", -11, SkinRect(7, 6, 7, 4), SkinRect(12, 10, 12, 8));
    // Replaces the grid text colour that MakeItem gives every skin.
    skinitemSearchResult->Font().Color = clBlack;

    DataModuleCreate();
    // Published last, so that an exception in DataModuleCreate cannot leave the global pointing at
    // a module that was never completed.
    KestraneMinutesDataModule = this;
}

TKestraneMinutesDataModule::~TKestraneMinutesDataModule()
{
    // A module made later may have taken over the pointer; only the one it names may clear it.
    if (KestraneMinutesDataModule == this)
        KestraneMinutesDataModule = nullptr;
    DataModuleDestroy();
}

// Order matters at the end: LoadPrintoutHeader asks GetEnterprisePath, which consults the
// machine-wide values only once FRegistry exists.
void TKestraneMinutesDataModule::DataModuleCreate()
{
    FActiveUser = std::make_unique<TMinutesActiveUserContact>();
    TranslateUISuiteTexts();
    TRegistryIniFile *ini = RegIniFile();
    FIsBetaRing = ini->ReadBool(Options::Section, Options::RingBeta, Options::RingBetaDefault);
    FAdvertisingShowImagebanner = ini->ReadBool(Options::Section, Options::AdvertisingImagebannerShow,
                                                Options::AdvertisingImagebannerShowDefault);
    FAdvertisingShowRecommendation = ini->ReadBool(Options::Section, Options::AdvertisingRecommendationShow,
                                                   Options::AdvertisingRecommendationShowDefault);
    // Read access is enough here, and ordinary users normally have no write access to
    // HKEY_LOCAL_MACHINE.
    FRegistry = std::make_unique<TRegistry>(KEY_READ);
    FRegistry->SetRootKey(HKEY_LOCAL_MACHINE);
    // mkpath also creates missing parent folders and accepts a folder that already exists.
    QDir().mkpath(GetLocalDataPath(QStringLiteral("designs")));
    LoadPrintoutHeader();
}

void TKestraneMinutesDataModule::LoadPrintoutHeader()
{
    // Cleared first, so that each early return below means no picture, even when an earlier call
    // had loaded one.
    cxIamgePrintoutHeaderCustom.Clear();
    const QString company = GetEnterprisePath();
    if (company.isEmpty())
        return;
    const QString fileName = SmartUtils::GetFileName(company, QStringLiteral("_settings/customer.printout.header.png"));
    // Also turns away a folder of that name, not just a missing file.
    if (!QFileInfo(fileName).isFile())
        return;
    try {
        cxIamgePrintoutHeaderCustom.LoadFromFile(fileName);
    } catch (const Exception &) {
        // A damaged picture leaves the print-outs without one.
        cxIamgePrintoutHeaderCustom.Clear();
    }
}

void TKestraneMinutesDataModule::DataModuleDestroy()
{
    FRegistry.reset();
    FActiveUser.reset();
}

// Picks the mode from the command line; when both switches are given, -EDITOR wins.
void TKestraneMinutesDataModule::PrepareModule()
{
    if (SmartUtils::HasParam(QStringLiteral("-EDITOR")))
        FAppMode = amEditor;
    else if (SmartUtils::HasParam(QStringLiteral("-READER")))
        FAppMode = amViewer;
    else
        FAppMode = amDefault;
}

// Gives each grid skin its picture, for example "Grid.Skin.skHead1Left" for skHead1Left. A skin
// whose picture is missing or empty keeps the one it has. The focus twins are looked up under
// their own names.
void TKestraneMinutesDataModule::AssignGridSkinPictures(const TImageContainerList &containers)
{
    for (TSmartSkinItem *item :
         {skItemLeft, skItemLeftFocus, skItemMiddle, skItemRight, skHead1Left, skHead1LeftFocus, skHead1Middle,
          skHead1Right, skHead2Left, skHead2LeftFocus, skHead2Middle, skHead2Right}) {
        const TImageContainer *container = containers.ItemByName(QStringLiteral("Grid.Skin.") + item->objectName());
        const TGraphic *graphic = container ? container->Picture().Graphic() : nullptr;
        if (graphic && !graphic->Empty())
            item->Bitmap().SetImage(graphic->Image());
    }
}

void TKestraneMinutesDataModule::UpdateZoomlevel(int level)
{
    // Checked before any font is touched, so a level such as -1 or 5 raises the error and leaves
    // the zoom as it was.
    if (level < 0 || level >= int(std::size(kZoomLevels)))
        throw ERangeError(QStringLiteral("Range check error"));
    const TZoomLevel &z = kZoomLevels[level];
    for (TSmartSkinItem *item : {skHead1Left, skHead1LeftFocus, skHead1Middle, skHead1Right})
        item->Font().Size = z.Head1;
    for (TSmartSkinItem *item : {skHead2Left, skHead2LeftFocus, skHead2Middle, skHead2Right})
        item->Font().Size = z.Head2;
    for (TSmartSkinItem *item : {skItemLeft, skItemLeftFocus, skItemMiddle, skItemRight})
        item->Font().Size = z.Item;
    // The left cells are left out, as they use the symbol font. Both branches of SetBold matter:
    // going from level 0 to level 1 has to take the bold away again.
    SetBold(skHead1Middle, z.Head1Bold);
    SetBold(skHead1Right, z.Head1Bold);
    // Level-2 headlines are never bold.
    SetBold(skHead2Middle, false);
    SetBold(skHead2Right, false);
}

// With "designs" this gives the folder Kestrane/Viduzav/designs below the user's data folder;
// without a subfolder, the base folder. The folder is not created here.
QString TKestraneMinutesDataModule::GetLocalDataPath(const QString &subFolder) const
{
    const QString path = SmartUtils::GetFileName(KnownFolders::UserDataFolder(), QStringLiteral("Kestrane/Viduzav/"));
    return subFolder.isEmpty() ? path : SmartUtils::GetFileName(path, subFolder);
}

// Looks for the value machine-wide first and falls back to the user's settings when it is absent,
// empty or unreadable. A subfolder is part of the value's name, joined with a dot, not appended to
// the path found. The result is empty when neither place has a value.
QString TKestraneMinutesDataModule::GetEnterprisePath(const QString &subFolder) const
{
    const QString name =
        subFolder.isEmpty() ? Options::EnterprisePath : Options::EnterprisePath + QLatin1Char('.') + subFolder;
    QString result;
    try {
        // FRegistry is null before DataModuleCreate has made it and after DataModuleDestroy; the
        // user's settings then decide alone.
        if (FRegistry && FRegistry->OpenKeyReadOnly(kRegistryKey)) {
            if (FRegistry->ValueExists(name))
                result = FRegistry->ReadString(name);
            // The registry object lives as long as the module, so the key is closed after each
            // lookup, here and in the error path.
            FRegistry->CloseKey();
        }
    } catch (const Exception &) {
        // An unreadable system value counts as none.
        FRegistry->CloseKey();
        result.clear();
    }
    if (result.isEmpty())
        result = RegIniFile()->ReadString(Options::Section, name, QString());
    return result;
}

// Asks for the store at each call instead of keeping the pointer, so the module follows a change
// of the root folder.
TRegistryIniFile *TKestraneMinutesDataModule::RegIniFile() const { return SettingsStore(); }

// The leading :: selects the free function; without it the method would call itself.
TImageContainerList *TKestraneMinutesDataModule::GlobalImageContainers() { return ::GlobalImageContainers(); }

int TKestraneMinutesDataModule::LanguageCount() { return int(std::size(kLanguages)); }

// Valid indexes run from 0 to 14. Any other, such as -1, yields the entry for the Windows
// language, recognisable by its empty code, so callers need no check of their own.
TLocRec TKestraneMinutesDataModule::GetLanguageRec(int index)
{
    if (index < 0 || index >= LanguageCount())
        return TLocRec {QString(), Translate(QStringLiteral("<Windows-Sprache>"))};
    const TLanguage &l = kLanguages[index];
    return TLocRec {QString::fromLatin1(l.TLD), Translate(QString::fromUtf16(l.Name))};
}

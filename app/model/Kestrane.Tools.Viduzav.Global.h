#pragma once

#include "rtl/Graphics.h"
#include "rtl/Imaging.h"
#include "rtl/Types.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TImageContainerList;
class TMinutesActiveUserContact;
class TRegistry;
class TRegistryIniFile;
class TSmartSkinItem;

enum TAppMode { amDefault = 0, amViewer = 1, amEditor = 2 };

// A selectable interface language: its code (empty for the system's
// language) and its translated name.
struct TLocRec
{
    QString TLD;
    QString Language;
};

// The option keys of the settings store and their defaults. All live in
// section "Options".
namespace Options {
inline const QString Section = QStringLiteral("Options");
inline const QString Language = QStringLiteral("Language");
inline const QString RingBeta = QStringLiteral("Ring.Beta");
inline const QString AdvertisingImagebannerShow = QStringLiteral("Advertising.Imagebanner.Show");
// Spelt so in every store written so far.
inline const QString AdvertisingRecommendationShow = QStringLiteral("Advertising.Recomendation.Show");
inline const QString StartTutorShow = QStringLiteral("Start.Tutor.Show");
inline const QString StartCheckUpdatesInterval = QStringLiteral("Start.CheckUpdates.Interval");
inline const QString StartCheckUpdatesLastDate = QStringLiteral("Start.CheckUpdates.LastDate");
inline const QString TemplatesPath = QStringLiteral("Templates.Path");
inline const QString PrintDefaultTemplatesUse = QStringLiteral("Print.DefaultTemplates.Use");
inline const QString PrintTemplateName = QStringLiteral("Print.Template.Name");
inline const QString PrintPDFPaperSize = QStringLiteral("Print.PDF.PaperSize");
inline const QString PrintPDFLandscape = QStringLiteral("Print.PDF.Landscape");
inline const QString PrintPDFZoom = QStringLiteral("Print.PDF.Zoom");
inline const QString ViewsDesignPreviewZoomLevel = QStringLiteral("Views.DesignPreview.Zoom.Level");
inline const QString ViewsZoomLevel = QStringLiteral("Views.Zoom.Level");
inline const QString ViewsTouch = QStringLiteral("Views.Touch");
inline const QString ViewsTasksVisible = QStringLiteral("Views.Tasks.Visible");
inline const QString ViewsNotesVisible = QStringLiteral("Views.Notes.Visible");
inline const QString ViewsNotesWidth = QStringLiteral("Views.Notes.Width");
inline const QString TeaserMessageText = QStringLiteral("Teaser.Message.Text");
inline const QString Debugging = QStringLiteral("Debugging");
inline const QString EnterprisePath = QStringLiteral("EnterprisePath");

constexpr bool RingBetaDefault = false;
constexpr bool AdvertisingImagebannerShowDefault = true;
constexpr bool AdvertisingRecommendationShowDefault = true;
constexpr bool StartTutorShowDefault = true;
constexpr int StartCheckUpdatesIntervalDefault = 2;
constexpr TDateTime StartCheckUpdatesLastDateDefault = 1;
constexpr bool PrintDefaultTemplatesUseDefault = true;
constexpr int PrintPDFPaperSizeDefault = 7;
constexpr bool PrintPDFLandscapeDefault = false;
constexpr int PrintPDFZoomDefault = 100;
constexpr int ViewsDesignPreviewZoomLevelDefault = 100;
constexpr int ViewsZoomLevelDefault = 2;
constexpr bool ViewsTouchDefault = false;
constexpr bool ViewsTasksVisibleDefault = true;
constexpr bool ViewsNotesVisibleDefault = true;
constexpr bool DebuggingDefault = false;
// The translated "<IHR TEXT>".
QString TeaserMessageTextDefault();
} // namespace Options

// The program-wide settings store on HKEY_CURRENT_USER
// "\Software\Kestrane\Viduzav", created at first use and opened again
// when the settings folder moves.
TRegistryIniFile *SettingsStore();
// Drops the store, so that the next use reads it from its file again.
void ResetSettingsStore();
// Runs writes to the settings store where no error may escape: in a close
// handler or a destructor. The values reach the file in one write at the
// end. A failure is logged and, the first time for this store, shown, since
// the user can free room or mend the folder; the values that did not reach
// the file are the only loss.
void WriteSettingsSafely(const std::function<void(TRegistryIniFile *)> &write);

// The program data module: settings, the user's mode and folders, the grid's
// cell looks and zoom levels, the interface languages.
class TKestraneMinutesDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TKestraneMinutesDataModule(QObject *owner = nullptr);
    ~TKestraneMinutesDataModule() override;

    // The looks of the grid's cells, owned by the module and named as the
    // members. Margins and padding are kept at 96 dpi.
    TSmartSkinItem *skItemLeft = nullptr;
    TSmartSkinItem *skItemMiddle = nullptr;
    TSmartSkinItem *skItemRight = nullptr;
    TSmartSkinItem *skHead1Left = nullptr;
    TSmartSkinItem *skHead1Middle = nullptr;
    TSmartSkinItem *skHead1Right = nullptr;
    TSmartSkinItem *skHead2Left = nullptr;
    TSmartSkinItem *skHead2Middle = nullptr;
    TSmartSkinItem *skHead2Right = nullptr;
    TSmartSkinItem *skHead1LeftFocus = nullptr;
    TSmartSkinItem *skHead2LeftFocus = nullptr;
    TSmartSkinItem *skItemLeftFocus = nullptr;
    TSmartSkinItem *skinitemSearchResult = nullptr;
    // The company's picture for the head of print-outs: the file
    // "_settings/customer.printout.header.png" in the company folder, read
    // when the module is created; empty when there is none or it is damaged.
    TPicture cxIamgePrintoutHeaderCustom;

    // The grid's skin items take their nine-slice pictures from the layout
    // picture file: the container "Grid.Skin." followed by the item's name.
    // An item without a picture there keeps its flat fill.
    void AssignGridSkinPictures(const TImageContainerList &containers);

    // Reads the application mode from the command line.
    void PrepareModule();
    // Font sizes of the grid's cells for zoom level 0 to 4; any other level
    // raises ERangeError.
    void UpdateZoomlevel(int level);

    // The user's data folder ending in "/", or a sub-folder of it.
    QString GetLocalDataPath(const QString &subFolder = QString()) const;
    // The company folder for templates, designs and settings; empty when
    // neither the system nor the user store names one.
    QString GetEnterprisePath(const QString &subFolder = QString()) const;

    TRegistryIniFile *RegIniFile() const;
    // The program user's own contact.
    TMinutesActiveUserContact *ActiveUser() const { return FActiveUser.get(); }
    TAppMode AppMode() const { return FAppMode; }
    bool IsBetaRing() const { return FIsBetaRing; }
    bool AdvertisingShowImagebanner() const { return FAdvertisingShowImagebanner; }
    bool AdvertisingShowRecommendation() const { return FAdvertisingShowRecommendation; }
    // The options dialog sets both when it stores them.
    void SetAdvertisingShowImagebanner(bool value) { FAdvertisingShowImagebanner = value; }
    void SetAdvertisingShowRecommendation(bool value) { FAdvertisingShowRecommendation = value; }

    // The program-wide image containers (see the free function).
    static TImageContainerList *GlobalImageContainers();

    static int LanguageCount();
    static TLocRec GetLanguageRec(int index);

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void LoadPrintoutHeader();

    std::unique_ptr<TRegistry> FRegistry; // the system scope, read only
    std::unique_ptr<TMinutesActiveUserContact> FActiveUser;
    bool FIsBetaRing = false;
    bool FAdvertisingShowImagebanner = true;
    bool FAdvertisingShowRecommendation = true;
    TAppMode FAppMode = amDefault;
};

// The one data module, while it exists.
extern TKestraneMinutesDataModule *KestraneMinutesDataModule;

// The program-wide image containers, created empty at first use; the main
// window loads the layout picture file into it.
TImageContainerList *GlobalImageContainers();

// Puts the UI controls' own texts into the interface language, for the
// ribbon too: the main window's share.
void TranslateUISuiteTexts();
void TranslateRibbonTexts();

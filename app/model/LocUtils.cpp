/*
 * Keeps the program's interface language and gives windows their translated texts and screen
 * scaling. SetUILanguage hands one code to the component library, the gettext translator and Qt's
 * catalogs and then stores it; TranslateComponentTree reads it back to decide whether there is
 * work. TLocForm translates itself once, then scales and fits itself at each show the program
 * causes. An update lock around the scaling also holds the program-wide one.
 */
#include "LocUtils.h"

#include "KV.Utils.LocContext.Types.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "UtilsWinSys.h"
#include "i18n/QtCatalogs.h"
#include "ui/ControlHelp.h"
#include "ui/ControlScaling.h"

#include <QAction>
#include <QEvent>
#include <QLocale>
#include <QMutex>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#include <mutex>

namespace {
// Guards gUILanguage alone; the translators are switched outside it.
QMutex gLanguageLock;
QString gUILanguage = QStringLiteral("DE");
} // namespace

void RegisterTranslationDefaults()
{
    // The ignore lists must be in place before the first translation, so both SetUILanguage and
    // TranslateComponentTree call this routine; call_once turns the repeats into no-ops, from
    // other threads too.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace GnuGetText;
        for (const char *c : {"TFont", "TSavedForm", "TWPRichText", "TdxBarManager", "TWPStyleCollection",
                              "TcxLookAndFeel", "TcxDateEditProperties", "TcxTimeEditProperties"})
            TP_GlobalIgnoreClass(QString::fromLatin1(c));
        const char *const properties[][2] = {
            {"TAction", "Category"},
            {"TControl", "HelpKeyword"},
            {"TNotebook", "Pages"},
            {"TEdit", "Text"},
            {"TImagePnlEx", "SkinItemName"},
            {"TSmartButton", "SkinName"},
            {"TSmartControl", "ControllerType"},
            {"TSmartControl", "Properties"},
            {"TControl", "ImeName"},
            {"TcxMemoProperties", "ImeName"},
            {"TdxBarCombo", "Text"},
            {"TdxBarCombo", "Items"},
        };
        for (const auto &p : properties)
            TP_GlobalIgnoreClassProperty(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        DefaultInstance().AddDomainForResourceString(KVClassLibraryDomain);
    });
}

QString GetSystemLanguage()
{
    switch (QLocale::system().language()) {
    case QLocale::Chinese: return QStringLiteral("ZH");
    case QLocale::Czech: return QStringLiteral("CS");
    case QLocale::German: return QStringLiteral("DE");
    case QLocale::English: return QStringLiteral("EN");
    case QLocale::Spanish: return QStringLiteral("ES");
    case QLocale::French: return QStringLiteral("FR");
    case QLocale::Italian: return QStringLiteral("IT");
    case QLocale::Polish: return QStringLiteral("PL");
    case QLocale::Portuguese: return QStringLiteral("PT");
    // Swedish goes by its country code here, not by the ISO language code "sv".
    case QLocale::Swedish: return QStringLiteral("SE");
    default: return QStringLiteral("EN");
    }
}

void SetUILanguage(const QString &code)
{
    RegisterTranslationDefaults();
    const QString upper = code.toUpper();
    // The library's tables first: an unknown code raises before anything changed.
    SmartUtils::SetLanguage(upper);
    // The translators get "DE" for an empty code, while gUILanguage keeps it empty and
    // GetUILanguage makes it "DE" on reading.
    const QString language = upper.isEmpty() ? QStringLiteral("DE") : upper;
    GnuGetText::DefaultInstance().UseLanguage(language);
    // German is the source language of the program's texts but not of Qt's.
    QtCatalogs::UseLanguage(LocContext::LocaleOfTLD(language));
    QMutexLocker lock(&gLanguageLock);
    gUILanguage = upper;
}

QString GetUILanguage()
{
    QMutexLocker lock(&gLanguageLock);
    return gUILanguage.isEmpty() ? QStringLiteral("DE") : gUILanguage;
}

void TranslateComponentTree(QObject *component, const QString &domain)
{
    if (!component || GetUILanguage() == QLatin1String("DE"))
        return;
    RegisterTranslationDefaults();
    const TGnuGettextInstance &instance = GnuGetText::DefaultInstance();
    GnuGetText::TranslateComponent(component, instance, domain);
    // Actions shared with a window need not be its children.
    QList<QWidget *> widgets = component->findChildren<QWidget *>();
    // findChildren leaves out the component itself, so without this a window's own actions would
    // be missed.
    if (auto *w = qobject_cast<QWidget *>(component))
        widgets.prepend(w);
    for (QWidget *w : std::as_const(widgets))
        for (QAction *action : w->actions())
            GnuGetText::TranslateComponent(action, instance, domain);
}

// Language contexts and localised forms

TLocForm::TLocForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TLocForm::~TLocForm() = default;

// The body runs once: a derived constructor may call this early, and showEvent calls it again at
// later shows, where FCreated ends it at once.
void TLocForm::DoCreate()
{
    if (FCreated)
        return;
    FCreated = true;
    FSaveDialogPosition = true;
    // Set directly, so the window counts as locked without opening the program-wide update. A
    // BeginUpdate and EndUpdate pair during translation then goes 1, 2, 1 and leaves the
    // program-wide lock alone.
    FUpdateLock = 1;
    // A dialog without help of its own shows the help of the window it
    // serves.
    if (ControlHelp::HelpContext(this) == 0 && ControlHelp::MainForm())
        ControlHelp::SetHelpContext(this, ControlHelp::HelpContext(ControlHelp::MainForm()));
    TranslateComponentTree(this);
    FUpdateLock = 0;
}

bool TLocForm::ShownModally() const { return testAttribute(Qt::WA_WState_Created) && isModal() && isVisible(); }

void TLocForm::SetRedraw(bool enabled) { setUpdatesEnabled(enabled); }

void TLocForm::BeginUpdate()
{
    ++FUpdateLock;
    // Only the step from 0 to 1 stops the drawing of a shown modal window and opens the
    // program-wide update; nested calls just count.
    if (FUpdateLock == 1) {
        if (ShownModally())
            SetRedraw(false);
        AppBeginUpdate();
    }
}

void TLocForm::EndUpdate()
{
    // An unbalanced extra call must not close the program-wide update that
    // another window holds.
    const bool wasLocked = FUpdateLock > 0;
    --FUpdateLock;
    if (FUpdateLock > 0)
        return;
    if (ShownModally()) {
        SetRedraw(true);
        update();
    }
    // An extra call has brought the counter from 0 to -1; back at 0, the next BeginUpdate counts
    // as the outermost again.
    FUpdateLock = 0;
    if (wasLocked)
        AppEndUpdate();
}

void TLocForm::ScaleOnShow()
{
    BeginUpdate();
    QFont formFont(DefaultFontName());
    formFont.setPointSize(ScaledFontSize(DesignDPI));
    setFont(formFont);
    // From here on event() reacts to screen changes; before the first scaling FDpi is 0 and it
    // ignores them.
    FDpi = ScreenDPI();
    // Controls that scale their 96-dpi lengths themselves ask the form.
    SetFormPixelsPerInch(this, FDpi);
    ScaleOwnedComponents(this, FDpi, false);
    ScaleChildControls(this, FDpi, false);
    EndUpdate();
}

void TLocForm::ApplyMonitorDpi(int oldDpi, int newDpi)
{
    Q_UNUSED(oldDpi);
    SetFormPixelsPerInch(this, newDpi);
    ScaleOwnedComponents(this, newDpi, true);
    ScaleChildControls(this, newDpi, true);
}

void TLocForm::FitToWorkArea()
{
    const QScreen *monitor = screen();
    if (!monitor)
        return;
    const int workHeight = monitor->availableGeometry().height();
    // With a work area 1040 high and a window of 1200, maximum and height both end at 1040. The
    // maximum is only lowered here, not raised.
    if (workHeight < maximumHeight())
        setMaximumHeight(workHeight);
    if (workHeight < height())
        resize(width(), workHeight);
}

void TLocForm::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and need no new setup. For the others, size and texts are settled before QDialog
    // handles the event.
    if (!event->spontaneous()) {
        DoCreate();
        ScaleOnShow();
        FitToWorkArea();
    }
    QDialog::showEvent(event);
}

bool TLocForm::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal && FDpi != 0) {
        const int oldDpi = FDpi;
        const int newDpi = ScreenDPI(true);
        // A move between two monitors of equal DPI changes nothing, so the controls are not scaled
        // again.
        if (newDpi != oldDpi) {
            BeginUpdate();
            FDpi = newDpi;
            ApplyMonitorDpi(oldDpi, newDpi);
            EndUpdate();
        }
    }
    return QDialog::event(event);
}

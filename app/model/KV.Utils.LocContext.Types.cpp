#include "KV.Utils.LocContext.Types.h"

namespace {

struct TShortDate
{
    QLocale::Language Language;
    const char *Pattern; // "/" prints the separator
    const char *Separator;
};

// The short dates the program shows, with the four-digit years that users of
// these languages see elsewhere on their desktops.
// clang-format off
const TShortDate kShortDates[] = {
    {QLocale::German, "dd/mm/yyyy", "."},
    {QLocale::English, "m/d/yyyy", "/"},
    {QLocale::French, "dd/mm/yyyy", "/"},
    {QLocale::Italian, "dd/mm/yyyy", "/"},
    {QLocale::Chinese, "yyyy/m/d", "/"},
    {QLocale::Polish, "dd/mm/yyyy", "."},
    {QLocale::Czech, "dd/mm/yyyy", "."},
    {QLocale::Portuguese, "dd/mm/yyyy", "/"},
    {QLocale::Swedish, "yyyy/mm/dd", "-"},
    {QLocale::Spanish, "dd/mm/yyyy", "/"},
    {QLocale::Dutch, "d/m/yyyy", "-"},
    {QLocale::Hungarian, "yyyy/mm/dd.", "."},
    {QLocale::Romanian, "dd/mm/yyyy", "."},
    {QLocale::Slovak, "d/m/yyyy", "."},
    {QLocale::Russian, "dd/mm/yyyy", "."},
};
// clang-format on

// British English writes the day first.
const TShortDate kBritish = {QLocale::English, "dd/mm/yyyy", "/"};

} // namespace

namespace LocContext {

QLocale LocaleOfTLD(const QString &aTLD)
{
    const QString code = aTLD.left(2).toLower();
    if (code.isEmpty())
        return QLocale();
    // "SE" is the program's code for Swedish, not Northern Sami.
    if (code == QLatin1String("se"))
        return QLocale(QLocale::Swedish, QLocale::Sweden);
    const QLocale locale(code);
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

TFormatSettings FormatSettingsOf(const QLocale &locale)
{
    TFormatSettings settings = TFormatSettings::FromLocale(locale);
    // Qt's long times carry the zone name; the program's long time is the
    // short one with seconds, as desktops show it.
    QString longTime = settings.ShortTimeFormat;
    if (!longTime.contains(QLatin1String("ss"), Qt::CaseInsensitive)) {
        const qsizetype minutes = longTime.indexOf(QLatin1String("nn"), 0, Qt::CaseInsensitive);
        if (minutes >= 0)
            longTime.insert(minutes + 2, QStringLiteral(":ss"));
    }
    settings.LongTimeFormat = longTime;
    const TShortDate *entry = nullptr;
    if (locale.language() == QLocale::English && locale.territory() != QLocale::UnitedStates &&
        locale.territory() != QLocale::AnyTerritory)
        entry = &kBritish;
    for (const TShortDate &d : kShortDates) {
        if (!entry && d.Language == locale.language())
            entry = &d;
    }
    if (entry) {
        settings.ShortDateFormat = QString::fromLatin1(entry->Pattern);
        settings.DateSeparator = QString::fromLatin1(entry->Separator);
    } else {
        // Languages outside the table keep their own order, with the year
        // widened to four digits.
        QString pattern = settings.ShortDateFormat;
        if (!pattern.contains(QLatin1String("yyyy"), Qt::CaseInsensitive))
            pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"), Qt::CaseInsensitive);
        settings.ShortDateFormat = pattern;
    }
    return settings;
}

} // namespace LocContext

TLocContext::TLocContext(int aUserID, bool aPrinting, const QString &aTLD, const QString &aAdditionalTLDs,
                         const QString &aTZKey)
    : FAdditionalTLDs(aAdditionalTLDs)
    , FDstUserID(aUserID)
    , FPrinting(aPrinting)
    , FTLD(aTLD)
    , FTZKey(aTZKey)
{}

TLocContext::~TLocContext() = default;

TFormatSettings TLocContext::FormatSettings() const
{
    return LocContext::FormatSettingsOf(LocContext::LocaleOfTLD(FTLD));
}

TLocContext *TLocContext::GetPrintContext()
{
    if (FPrinting)
        return this;
    if (!FPrintContext)
        FPrintContext = std::make_unique<TLocContext>(FDstUserID, true, FTLD, FAdditionalTLDs, FTZKey);
    return FPrintContext.get();
}

TLocContext *DefaultLocContext()
{
    static TLocContext context;
    return &context;
}

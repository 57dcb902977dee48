#pragma once

#include "rtl/FormatSettings.h"

#include <QLocale>
#include <QString>

#include <memory>

// In which language, for which user, in which time zone and for which medium
// a text is produced.
class TLocContext
{
public:
    explicit TLocContext(int aUserID = -1, bool aPrinting = false, const QString &aTLD = QString(),
                         const QString &aAdditionalTLDs = QString(), const QString &aTZKey = QString());
    ~TLocContext();
    TLocContext(const TLocContext &) = delete;
    TLocContext &operator=(const TLocContext &) = delete;

    const QString &AdditionalTLDs() const { return FAdditionalTLDs; }
    void SetAdditionalTLDs(const QString &value) { FAdditionalTLDs = value; }
    int DstUserID() const { return FDstUserID; }
    void SetDstUserID(int value) { FDstUserID = value; }
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool value) { FPrinting = value; }
    // Two-letter language code; empty for the interface language.
    const QString &TLD() const { return FTLD; }
    // Zone key of the output; empty for the computer's zone.
    const QString &TZKey() const { return FTZKey; }

    void ChangeLanguage(const QString &aTLD) { FTLD = aTLD; }
    void ChangeTimezone(const QString &aTZKey) { FTZKey = aTZKey; }

    // Names, separators and patterns of the context's language; the short
    // date always shows four-digit years.
    TFormatSettings FormatSettings() const;

    // A printing context is its own print context; a screen context makes a
    // printing twin of itself at the first request and keeps it.
    TLocContext *GetPrintContext();

private:
    std::unique_ptr<TLocContext> FPrintContext;
    QString FAdditionalTLDs;
    int FDstUserID;
    bool FPrinting;
    QString FTLD;
    QString FTZKey;
};

// The program-wide context: no user, screen, interface language, the
// computer's zone.
TLocContext *DefaultLocContext();

namespace LocContext {
// The locale whose formats a two-letter language code uses; "SE" is Swedish.
QLocale LocaleOfTLD(const QString &aTLD);
// Format settings of a locale with the short date of the program's own table
// for its language (Qt's own short dates have two-digit years).
TFormatSettings FormatSettingsOf(const QLocale &locale);
} // namespace LocContext

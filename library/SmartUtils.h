#pragma once

#include "PendralGlobal.h"

#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <memory>

KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EInvalidVersionString, Exception)
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, ELocalizationException, Exception)
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EDeprecatedFunctionCall, Exception)

// The library's general toolbox. Texts are UTF-16; positions are 1-based and
// count UTF-16 code units; "ignoring case" compares upper-cased texts.
namespace SmartUtils {

// ---- Trimming and smoothing -------------------------------------------------

PENDRAL_EXPORT QString LTrim(const QString &s); // leading blanks only
PENDRAL_EXPORT QString RTrim(const QString &s); // trailing blanks and tabs
PENDRAL_EXPORT QString Trim(const QString &s);
PENDRAL_EXPORT QString LRTrim(const QString &s);
// Characters of `chars` removed from both ends (leading first).
PENDRAL_EXPORT QString StrTrimEx(const QString &s, const QString &chars);
PENDRAL_EXPORT QString StrTrimRightEx(const QString &s, const QString &chars);
// Trims blanks and collapses every run of blanks to one.
PENDRAL_EXPORT QString StrGlaetten(const QString &s);
// Collapses every run of blanks to one, ends included.
PENDRAL_EXPORT QString StrGlaettenX(const QString &s);
PENDRAL_EXPORT bool EmptyString(const QString &s);
// True when every line holds only blanks, CR and LF.
PENDRAL_EXPORT bool EmptyText(const QStringList &lines);

// ---- Parts of strings -------------------------------------------------------

PENDRAL_EXPORT QString LeftStr(const QString &s, int n);
PENDRAL_EXPORT QString StrLeft(const QString &s, int n);
PENDRAL_EXPORT QString RightStr(const QString &s, int n);
PENDRAL_EXPORT QString StrRight(const QString &s, int n);
PENDRAL_EXPORT QString LeftDelete(const QString &s, int n);
PENDRAL_EXPORT QString RightDelete(const QString &s, int n);
PENDRAL_EXPORT QString StrLeftDel(const QString &s, int n);
PENDRAL_EXPORT QByteArray AnsiStrLeft(const QByteArray &s, int n);
PENDRAL_EXPORT QByteArray AnsiStrRight(const QByteArray &s, int n);
PENDRAL_EXPORT QByteArray AnsiStrLeftDel(const QByteArray &s, int n);
PENDRAL_EXPORT QString StrFit(const QString &s, int n);
PENDRAL_EXPORT QString StrFitX(const QString &s, int n);
PENDRAL_EXPORT QString RemFitX(const QString &s, int n);
PENDRAL_EXPORT QString RepeatChar(QChar c, int count);

// ---- Comparing and searching ------------------------------------------------

PENDRAL_EXPORT int StrCompare(const QString &a, const QString &b);
PENDRAL_EXPORT int LeftCompare(const QString &s, const QString &part);
PENDRAL_EXPORT int RightCompare(const QString &s, const QString &part);
PENDRAL_EXPORT bool LeftText(const QString &s, const QString &part);
PENDRAL_EXPORT bool RightText(const QString &s, const QString &part);
PENDRAL_EXPORT bool UTF8SameText(const QString &a, const QString &b);
PENDRAL_EXPORT int UTF8CompareText(const QString &a, const QString &b);
PENDRAL_EXPORT int StrPos(const QString &s, const QString &part);
PENDRAL_EXPORT bool StrFound(const QString &s, const QString &part, bool ignoreCase);
// Membership in a list separated by "|", ignoring case.
PENDRAL_EXPORT bool StrIn(const QString &item, const QString &list);
PENDRAL_EXPORT bool StrHasChar(const QString &s, const QString &chars);
PENDRAL_EXPORT int StrCharCount(const QString &s, const QString &c);
PENDRAL_EXPORT bool StrOfChars(const QString &s, const QString &chars);
PENDRAL_EXPORT bool CharIsAlpha(QChar c);

// ---- Replacing and line breaks ----------------------------------------------

// Replaces until no occurrence is left, so occurrences formed across the edge
// of a replacement are replaced too ("  " by " " collapses every run of
// blanks). That only surely ends when the replacement is shorter than the
// searched text; a replacement of the same length or longer (one that holds
// the searched text among them) replaces each occurrence once.
PENDRAL_EXPORT QString StrReplace(const QString &s, const QString &search, const QString &replacement);
PENDRAL_EXPORT QString StrReplaceText(const QString &s, const QString &search, const QString &replacement);
PENDRAL_EXPORT QString CharReplace(const QString &s, QChar oldChar, QChar newChar);
PENDRAL_EXPORT QString ExpandLineBreaks(const QString &s);
PENDRAL_EXPORT QString StringsToString(const QString &s);
PENDRAL_EXPORT QString StringToStrings(const QString &s);
PENDRAL_EXPORT bool LineBreak(const QString &s, int width, QString &head, QString &rest);

// ---- Splitting, words and key=value texts -----------------------------------

PENDRAL_EXPORT bool StrSplit(const QString &s, const QString &delimiter, QString &head, QString &rest);
PENDRAL_EXPORT bool StrSplitX(const QString &s, const QString &delimiter, QString &head, QString &rest);
PENDRAL_EXPORT bool StrSplit(const QByteArray &s, const QByteArray &delimiter, QByteArray &head, QByteArray &rest);
PENDRAL_EXPORT bool StrSplitX(const QByteArray &s, const QByteArray &delimiter, QByteArray &head, QByteArray &rest);
PENDRAL_EXPORT bool StrSeperateText(const QString &s, const QString &delimiter, QString &first, QString &second,
                                    QString &third);
PENDRAL_EXPORT QString GetStrKey(const QString &s);
PENDRAL_EXPORT QString GetStrValue(const QString &s);
PENDRAL_EXPORT QString GetStringsKey(const QStringList &lines, int index);
PENDRAL_EXPORT QString GetStringsValue(const QStringList &lines, int index);
PENDRAL_EXPORT void StrLeftWord(QString &text, QString &word);
PENDRAL_EXPORT QString LeftWord(const QString &text);
PENDRAL_EXPORT QString TypedName(const QString &name, const QString &quoted, const QString &addition);
PENDRAL_EXPORT QString TypedNameEx(const QString &name, const QString &quoted, const QString &addition);

// ---- Delimited lists --------------------------------------------------------

PENDRAL_EXPORT void AddEnumItem(QString &list, const QString &item, const QString &delimiter);
PENDRAL_EXPORT void DelEnumItem(QString &list, const QString &item, const QString &delimiter);
PENDRAL_EXPORT bool HasEnumItem(const QString &list, const QString &item, const QString &delimiter);
PENDRAL_EXPORT QString EnumToStr(const QString &list, int index);
PENDRAL_EXPORT void AddSQLAnd(QString &condition, const QString &part);
PENDRAL_EXPORT void AddSQLOr(QString &condition, const QString &part);

// ---- Versions ---------------------------------------------------------------

// -1, 0 or 1 over the first `fields` dotted fields; EInvalidVersionString for
// a field that is not a decimal number.
PENDRAL_EXPORT int CompareVersion(const QString &a, const QString &b, int fields);
PENDRAL_EXPORT int VerCompare(const QString &a, const QString &b, int fields);

// ---- Numbers, money and truth values ----------------------------------------

PENDRAL_EXPORT QString IntToZeroStr(qint64 value, int digits);
PENDRAL_EXPORT QString IntToLocaleStr(qint64 value);
PENDRAL_EXPORT QString IntToLocaleStr(qint64 value, const TFormatSettings &settings);
PENDRAL_EXPORT QString ExIntToLocaleStr(qint64 value);
PENDRAL_EXPORT QString FormatQTY(double value);
PENDRAL_EXPORT QString ExCurrencyToStr(double value, const QString &currency);
PENDRAL_EXPORT QString CurrencyToStr(double value);
PENDRAL_EXPORT void SetCurrencyFormat(bool useSymbol);
PENDRAL_EXPORT double RoundCurrency(double value);
PENDRAL_EXPORT double Round2(double value);
PENDRAL_EXPORT int GaussOben(double value);
PENDRAL_EXPORT int GaussUnten(double value);
PENDRAL_EXPORT bool InIntervall(double low, double value, double high);
PENDRAL_EXPORT QString EncodeFloatToStr(long double value);
PENDRAL_EXPORT double DecodeStrToFloat(const QString &s);
PENDRAL_EXPORT bool StrToBool(const QString &s);

// ---- Bits -------------------------------------------------------------------

PENDRAL_EXPORT int BitToValue(int bit);
PENDRAL_EXPORT bool HasBit(int bit, int value);
PENDRAL_EXPORT bool GetBit(int bit, int value);
PENDRAL_EXPORT int SetBit(int bit, int value, bool on);
PENDRAL_EXPORT QString ByteToBitStr(quint8 value);

// ---- Dates and time zones ---------------------------------------------------

PENDRAL_EXPORT bool IsNullDate(TDateTime value);
PENDRAL_EXPORT bool IsNotNullDate(TDateTime value);
PENDRAL_EXPORT bool IsValidDate(TDateTime value);
PENDRAL_EXPORT QString DateToUnifiedStr(TDateTime value, bool withTime);
PENDRAL_EXPORT TDateTime UnifiedStrToDate(const QString &s);
PENDRAL_EXPORT TDateTime UnifiedStrToDate(QLatin1StringView s);
// Makes the program-wide format settings German-style ("." and ":").
PENDRAL_EXPORT void SetDateTimeFormat();
// Kept for callers that refresh the time-zone state; the bias is read from
// the system at each call, so a change of zone or of daylight saving time
// shows at once.
PENDRAL_EXPORT void SetTimeZoneInfos();
// Days to add to local time to get UTC.
PENDRAL_EXPORT double GetUTCBias();
PENDRAL_EXPORT TDateTime NowUTC();
PENDRAL_EXPORT TDateTime DateUTC();
PENDRAL_EXPORT TDateTime TzSpecificLocalDateTimeToUTC(TDateTime local);

// ---- Exceptions -------------------------------------------------------------

PENDRAL_EXPORT QString ExceptionToStringEx(const std::exception &e, int level, int subLevel);
// Raises `outer` with the exception being handled as its inner exception.
template<typename E>
[[noreturn]] void RaiseOuter(E &&outer)
{
    std::throw_with_nested(std::forward<E>(outer));
}

// ---- Validation -------------------------------------------------------------

PENDRAL_EXPORT bool IsValidEMail(const QString &s);
PENDRAL_EXPORT bool IsValidURL(const QString &s);

// ---- Language tables and localised texts ------------------------------------

// One consistent set of the library's own texts. SetLanguage publishes a new
// set; readers on any thread keep the set they took.
struct TLanguageTexts
{
    QString sJahrEzMz, sTagEzMz, sStundeEzMz, sMinuteEzMz, sSekundeEzMz, sWocheEzMz, sMonatEzMz;
    QString sDateCa;
    QString SYes, SNo;
    QString SQuarter1, SQuarter2, SQuarter3, SQuarter4;
    QString SCalendarWeek;
    QString SToday, SYesterday, STomorrow;
    QString SConfirmation, SInformation, SWarning, SError;
    QString SDateTimeLong, STimeShort, SDateShort;
    QString CurrentLanguageCode;
    bool UnifiedDateTimeFormats = false;
};

PENDRAL_EXPORT std::shared_ptr<const TLanguageTexts> LanguageTexts();

PENDRAL_EXPORT QString sJahrEzMz();
PENDRAL_EXPORT QString sTagEzMz();
PENDRAL_EXPORT QString sStundeEzMz();
PENDRAL_EXPORT QString sMinuteEzMz();
PENDRAL_EXPORT QString sSekundeEzMz();
PENDRAL_EXPORT QString sWocheEzMz();
PENDRAL_EXPORT QString sMonatEzMz();
PENDRAL_EXPORT QString sDateCa();
PENDRAL_EXPORT QString SConfirmation();
PENDRAL_EXPORT QString SInformation();
PENDRAL_EXPORT QString SWarning();
PENDRAL_EXPORT QString SError();
PENDRAL_EXPORT QString SDateTimeLong();
PENDRAL_EXPORT QString STimeShort();
PENDRAL_EXPORT QString SDateShort();

// Selects one of the 18 language rows (code ignoring case, empty = German);
// ELocalizationException for an unknown code, which changes nothing.
PENDRAL_EXPORT void SetLanguage(const QString &code);
// Back to the German texts of program start, ISO formats off.
PENDRAL_EXPORT void ResetLanguageTexts();
// "UNIFIED" (exactly) switches the three formats to ISO forms.
PENDRAL_EXPORT void SetLanguageDateTime(const QString &mode);

// The count and the plural-correct form of a word list ("one|other" or
// "one#few#many"); language empty = the current one.
PENDRAL_EXPORT QString CountToStr(int count, const QString &wordList, bool noNumber = false,
                                  const QString &languageCode = QString());
PENDRAL_EXPORT QString CountToStr(int count, const QString &one, const QString &few, const QString &many,
                                  const QString &other, bool noNumber = false, const QString &languageCode = QString());
PENDRAL_EXPORT QString PluralToStr(const QString &wordList, const QString &languageCode);
PENDRAL_EXPORT QString DurationToStr(qint64 milliseconds);
PENDRAL_EXPORT QString DateTimeDurationToStr(TDateTime span);
PENDRAL_EXPORT QString DateRangeToYearCountStr(TDateTime from, TDateTime to);
PENDRAL_EXPORT QString DateRangeToDayCountStr(TDateTime from, TDateTime to, bool approximate);
PENDRAL_EXPORT QString BoolToStr(bool value);
// Date-time text with the quarter (q, qq, Q), ISO week (k, kk, K, KK), month
// digits (mmmmmmm) and weekday digit (ddddddd) tokens added to the platform's
// pattern letters; text in quotes is left alone.
PENDRAL_EXPORT QString FormatDateTimeEx(const QString &pattern, TDateTime value);
PENDRAL_EXPORT QString FormatDateTimeEx(const QString &pattern, TDateTime value, const TFormatSettings &settings);

// Deprecated relative date texts: they raise EDeprecatedFunctionCall while a
// debugger is attached.
PENDRAL_EXPORT QString FormatSmartTime(TDateTime value);
PENDRAL_EXPORT QString FormatSmartDate(TDateTime value, bool relative);
PENDRAL_EXPORT QString FormatSmartShortDate(TDateTime value, bool relative);
PENDRAL_EXPORT QString FormatSmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner);
PENDRAL_EXPORT void RaiseExceptionDeprecatedDateFunction(const QString &routine);

// The same relative texts without the debugger check, for the library's own
// callers (date ranges of the basic types).
namespace Relative {
PENDRAL_EXPORT QString SmartDate(TDateTime value, bool relative, TDateTime today);
PENDRAL_EXPORT QString SmartShortDate(TDateTime value, bool relative, TDateTime today);
PENDRAL_EXPORT QString SmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner,
                                           TDateTime today);
PENDRAL_EXPORT TDateTime LocalToday();
} // namespace Relative

// File, shell, command-line, tick-count and debug-log routines

} // namespace SmartUtils

class QWidget;
class TStringList;

// A failing call of the operating system's shell; the code is the shell's
// result, or -1.
class PENDRAL_EXPORT EOpenDocumentError : public Exception
{
public:
    EOpenDocumentError(const QString &message, int errorCode) : Exception(message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }
    QString ClassName() const override { return QStringLiteral("EOpenDocumentError"); }

private:
    int FErrorCode;
};
KV_DECLARE_EXCEPTION(PENDRAL_EXPORT, EIsolationError, Exception)

namespace SmartUtils {

// How routines with an outside effect (boxes, dialogs, sounds, started
// programs) behave: normally, skipped, or raising EIsolationError.
enum class TIsolationMode { None, Ignore, Exception };
PENDRAL_EXPORT extern TIsolationMode IsolationMode;
// True when the caller may go on; false in mode Ignore; raises in mode Exception.
PENDRAL_EXPORT bool CheckIsolationMode(const QString &caller);

// Joins a folder and a name with exactly one "/". A name never leaves its
// folder: "." and ".." steps and a leading "/" are dropped, control
// characters become "-".
PENDRAL_EXPORT QString GetFileName(const QString &folder, const QString &name);
PENDRAL_EXPORT bool IsFileExtension(const QString &extension, const QString &list);
PENDRAL_EXPORT bool HasFileExtension(const QString &fileName, const QString &list);
PENDRAL_EXPORT void SetAppFilePath(const QString &folder);
PENDRAL_EXPORT QString AppFilePath();
PENDRAL_EXPORT QString GetWindowsPath();
// The user's own temporary folder (mode 0700), with a trailing "/".
PENDRAL_EXPORT QString GetTempPath();
// Creates a new empty file "tmp…" exclusively with mode 0600 in the folder
// (the temporary folder when empty) and returns its name; empty on failure.
PENDRAL_EXPORT QString GetTempFileName(const QString &folder = QString());
// -1 for a missing file or a folder; wildcards take the first match.
PENDRAL_EXPORT qint64 FileSize(const QString &fileName);
PENDRAL_EXPORT QString FileSizeToStr(qint64 bytes);
PENDRAL_EXPORT QString FileSizeToStr(qint64 bytes, const TFormatSettings &settings);
PENDRAL_EXPORT QString GetFileSizeEx(const QString &fileName);
// Size and modification time as a cheap change marker; empty for a missing file.
PENDRAL_EXPORT QString FileHash(const QString &fileName);
// Copies in 2,048-byte blocks and returns the size; raises EInOutError. The
// target is replaced only once the copy is complete.
PENDRAL_EXPORT qint64 CopyFile(const QString &source, const QString &target);
PENDRAL_EXPORT bool CopyFileEx(const QString &source, const QString &target);
// Deletes the ordinary files matching the mask. A mask whose name part is a
// bare wildcard ("*", "*.*") deletes nothing unless allowAllFiles is set.
PENDRAL_EXPORT void DeleteFiles(const QString &mask, bool simulate, bool allowAllFiles = false);
// A text made fit to be one file name in a folder.
PENDRAL_EXPORT QString LegalizeFilename(const QString &text);
PENDRAL_EXPORT void GetFilesInDirectory(const QString &folder, const QString &mask, TStringList &list, bool recursive,
                                        bool clear);

// The arguments after the program name, "name" or "name=value"; 1-based.
PENDRAL_EXPORT int GetParamIndex(const QString &name);
PENDRAL_EXPORT bool HasParam(const QString &name);
PENDRAL_EXPORT QString GetParamArg(const QString &name);

// The process a start routine began.
struct PENDRAL_EXPORT TProcessInformation
{
    qint64 ProcessId = 0;
};

// Documents, addresses and programs. Only http, https, ftp and mailto
// addresses, "kestrane:" links and existing local files are opened; programs
// get an argument list, never a command string for a shell.
PENDRAL_EXPORT bool DoDocumentAction(QWidget *control, const QString &fileName, const QString &verb,
                                     const QString &parameters, int *result = nullptr);
PENDRAL_EXPORT bool OpenDocument(QWidget *control, const QString &fileName, const QString &parameters = QString());
PENDRAL_EXPORT void GotoUrl(QWidget *control, const QString &address, bool complete = true, bool forceWeb = false);
PENDRAL_EXPORT void MailTo(QWidget *control, const QString &address);
PENDRAL_EXPORT bool ExecuteApplication(const QString &program, const QString &parameters, int *result = nullptr);
PENDRAL_EXPORT bool ExecApplication(const QString &programFile, const QString &parameters);
PENDRAL_EXPORT bool DoDocumentActionEx(const QString &fileName, const QString &parameters,
                                       TProcessInformation *processInformation = nullptr,
                                       const QString &verb = QStringLiteral("open"));
PENDRAL_EXPORT QString GetUserName();
PENDRAL_EXPORT QString GetWindowsUser();
PENDRAL_EXPORT QString GetComputerName();
PENDRAL_EXPORT int GetDefaultPrinterIndex();
PENDRAL_EXPORT QString GetDefaultPrinterName();

// Milliseconds since system start from a clock that never goes back.
PENDRAL_EXPORT quint64 GetTickCount64();

// The debug log: debugger output, console and a text file; any thread.
PENDRAL_EXPORT void DEBUG_SetDebugFile(const QString &fileName, bool append);
PENDRAL_EXPORT void DEBUG_UseConsole(bool value);
PENDRAL_EXPORT void DEBUG_UseIDE(bool value);
PENDRAL_EXPORT void DEBUG_AddString(const QString &text, bool stamp);
PENDRAL_EXPORT void DEBUG_Add(const QString &text);
PENDRAL_EXPORT void DEBUG_AddFmt(const QString &format, const QList<QVariant> &args);
PENDRAL_EXPORT void DEBUG_AddItem(const QString &name, int value, bool stamp);
PENDRAL_EXPORT void DebugToIDE(const QString &text);
PENDRAL_EXPORT void DebugToIDEFmt(const QString &format, const QList<QVariant> &args);
PENDRAL_EXPORT void DebugOut(const QString &text);
PENDRAL_EXPORT void DebugOut(const QString &text, int value);

} // namespace SmartUtils

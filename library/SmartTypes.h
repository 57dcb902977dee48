#pragma once

#include "PendralGlobal.h"

#include "rtl/Types.h"

#include <QByteArray>
#include <QString>

class TStream;

// A stretch of positions; only positions strictly between the ends count as
// inside. Nothing keeps A at or below B.
struct TRange
{
    qint32 A = 0;
    qint32 B = 0;
    constexpr bool operator==(const TRange &) const = default;
};

// The platform's rectangle already answers Width (Right - Left) and Height
// (Bottom - Top).
using TRectEx = TRect;

enum TDateTimeRangeOption : quint8 {
    dtrUseTime = 1, // the start carries a time of day that is shown
    dtrDateTimeRange = 2, // a range with an end, not a single date
};
using TDateTimeRangeOptions = quint8; // a set of TDateTimeRangeOption

enum TDateTimeIcon : quint8 { dtriNone, dtriDefault, dtriOK, dtriOverdue, dtriUnscheduled };

struct PENDRAL_EXPORT TDateTimeRangeEx
{
    TDateTime StartDateTime = 0;
    TDateTime EndDateTime = 0;
    TDateTimeRangeOptions Options = 0;
    TDateTimeIcon Icon = dtriNone;

    // Makes the record null (icon dtriOK).
    void Init();
};

// The status icon of a smart control or label.
enum TSmartStatusIcon {
    ssiNone,
    ssiInformation,
    ssiWarning,
    ssiError,
    ssiRed,
    ssiYellow,
    ssiGreen,
    ssiMandatory,
    ssiMandatoryRed,
};

// An object that writes and reads itself.
class ISmartStreamable
{
public:
    virtual ~ISmartStreamable() = default;
    virtual void SaveToStream(TStream *stream) = 0;
    virtual void LoadFromStream(TStream *stream) = 0;
};

// A value that can be read and written in several forms.
class ISmartAttribute
{
public:
    virtual ~ISmartAttribute() = default;
    virtual void SetAsBoolean(bool value) = 0;
    virtual bool GetAsBoolean() = 0;
    virtual TDateTime GetAsDateTime() = 0;
    virtual int GetAsInteger() = 0;
    virtual void SetAsInteger(int value) = 0;
    virtual void SetAsDateTime(TDateTime value) = 0;
    virtual QString GetAsText() = 0;
    virtual void SetAsText(const QString &value) = 0;
    virtual QByteArray GetAsIDList() = 0;
    virtual void SetAsIDList(const QByteArray &value) = 0;
    virtual double GetAsFloat() = 0;
    virtual void SetAsFloat(double value) = 0;
    virtual bool IsEmpty() = 0;
};

namespace SmartTypes {

PENDRAL_EXPORT TRange Range(qint32 start, qint32 end);
PENDRAL_EXPORT TRange RangeW(qint32 start, qint32 width);
PENDRAL_EXPORT TRange HorzRectToRange(const TRect &r);
PENDRAL_EXPORT TRange VertRectToRange(const TRect &r);
// Widens both ends by delta; when the end then lies before the start, the
// start moves to the end.
PENDRAL_EXPORT TRange InflateRange(const TRange &r, qint32 delta);
PENDRAL_EXPORT bool IsZero(const TRange &r);
PENDRAL_EXPORT bool SameRange(const TRange &a, const TRange &b);
PENDRAL_EXPORT bool RangeHasPos(const TRange &r, qint32 pos);
// Ranges that only touch do not overlap.
PENDRAL_EXPORT bool RangeOverlapped(const TRange &a, const TRange &b);
PENDRAL_EXPORT bool RangeIncluded(const TRange &r, const TRange &outer);
// -1 when left ends at or before right's start, 1 when left starts at or
// after right's end (this wins when both hold), otherwise 0.
PENDRAL_EXPORT qint8 CompareRanges(const TRange &left, const TRange &right);
PENDRAL_EXPORT bool EqualPoint(const TPoint &a, const TPoint &b);
PENDRAL_EXPORT bool EqualRects(const TRect &a, const TRect &b);

PENDRAL_EXPORT bool SetDateRange(TDateTimeRangeEx &r, TDateTime start, TDateTime end, bool useTime, bool valid,
                                 TDateTimeIcon icon);
PENDRAL_EXPORT bool SetDateRange(TDateTimeRangeEx &r, TDateTime start, bool useTime, bool valid, TDateTimeIcon icon);
PENDRAL_EXPORT void SetDateRangeNull(TDateTimeRangeEx &r);
PENDRAL_EXPORT bool IsDateRangeNull(const TDateTimeRangeEx &r);
PENDRAL_EXPORT bool DateRangesEqual(const TDateTimeRangeEx &a, const TDateTimeRangeEx &b);
PENDRAL_EXPORT bool DateRangeInYear(const TDateTimeRangeEx &r, int year);
// The display text; `absolute` forbids the words for today, yesterday and
// tomorrow.
PENDRAL_EXPORT QString DateRangeToStr(const TDateTimeRangeEx &r, bool absolute);
// The same against a given day, for callers that hold their own clock.
PENDRAL_EXPORT QString DateRangeToStr(const TDateTimeRangeEx &r, bool absolute, TDateTime today);

} // namespace SmartTypes

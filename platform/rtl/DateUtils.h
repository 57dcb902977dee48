#pragma once

#include "KVPlatformGlobal.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QDateTime>

// Conversions between the platform's TDateTime (days since 30 December 1899)
// and calendar values. Invalid components raise EConvertError.
KVPLATFORM_EXPORT TDateTime EncodeDate(int year, int month, int day);
KVPLATFORM_EXPORT TDateTime EncodeTime(int hour, int minute, int second, int msec);
KVPLATFORM_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime &result);
KVPLATFORM_EXPORT bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result);
KVPLATFORM_EXPORT void DecodeDate(TDateTime value, int &year, int &month, int &day);
KVPLATFORM_EXPORT void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);
KVPLATFORM_EXPORT int DayOfWeek(TDateTime value); // 1 = Sunday … 7 = Saturday

KVPLATFORM_EXPORT QDate DateTimeToQDate(TDateTime value);
KVPLATFORM_EXPORT QTime DateTimeToQTime(TDateTime value);
// The result is a local-time QDateTime unless another time base is given.
KVPLATFORM_EXPORT QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec timeSpec = Qt::LocalTime);
KVPLATFORM_EXPORT TDateTime QDateToDateTime(const QDate &date);
KVPLATFORM_EXPORT TDateTime QTimeToDateTime(const QTime &time);
KVPLATFORM_EXPORT TDateTime QDateTimeToDateTime(const QDateTime &value);

KVPLATFORM_EXPORT TDateTime DateOf(TDateTime value);
KVPLATFORM_EXPORT TDateTime TimeOf(TDateTime value);

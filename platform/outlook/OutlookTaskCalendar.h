#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookItemStore.h"

#include <QByteArray>
#include <QString>

// A task as an iCalendar file: one VCALENDAR with one VTODO. User
// properties become X- properties ("DE.KESTRANE.MINUTES.ITEM.GUID" is
// "X-KESTRANE-MINUTES-ITEM-GUID"), the fields their VTODO properties.
namespace OutlookTaskCalendar {

// The X- property that carries a user property.
KVPLATFORM_EXPORT QByteArray PropertyNameFor(const QString &userProperty);

// Reads a task from a file's bytes. False, with the reason, when they are
// no calendar of exactly one task.
KVPLATFORM_EXPORT bool Read(const QByteArray &text, TOutlookTaskRecord &task, QString &reason);

// The file of a task with the given UID. The fields of the task replace
// their properties in the file it had, which keeps every other property a
// calendar program put there; without a file it is a new calendar.
KVPLATFORM_EXPORT QByteArray Write(const TOutlookTaskRecord &task, const QString &uid,
                                   const QByteArray &previous = QByteArray());

// The task as a request to its recipients (METHOD:REQUEST) from the
// organiser, with the task's UID.
KVPLATFORM_EXPORT QByteArray WriteRequest(const TOutlookTaskRecord &task, const QString &uid, const QString &organizer);

} // namespace OutlookTaskCalendar

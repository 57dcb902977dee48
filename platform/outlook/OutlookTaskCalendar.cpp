/*
 * Converts task records to and from iCalendar text with libical. Read takes a calendar with
 * exactly one VTODO and fills a record from it. Write changes such a calendar in place where it
 * can, so that properties the record does not cover survive, and otherwise starts a new one.
 * WriteRequest always builds a new calendar for sending. Both writers share WriteFields and
 * WriteAttendees, and PropertyNameFor links user property names to X- names in both directions. A
 * calendar owns everything added to it, so only the outermost component is freed.
 */
#include "OutlookTaskCalendar.h"

#include "OutlookAutomation.h"
#include "rtl/DateUtils.h"

#include <QDateTime>
#include <QTimeZone>

#include <libical/ical.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Frees the component with all it contains; pointers to its VTODO or properties are dead
// afterwards.
struct TComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// Turns libical's null for a missing value into an empty string.
QString Text(const char *value) { return value ? QString::fromUtf8(value) : QString(); }

// Due dates are the user's local days and times, as they were typed: a
// whole day is a DATE, anything else a floating DATE-TIME.
icaltimetype ToIcalTime(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    icaltimetype time = icaltime_null_time();
    time.year = year;
    time.month = month;
    time.day = day;
    // Midnight is how a record says "whole day", so a due time of exactly 00:00:00 is written as a
    // DATE too. 14:30 on 5 March 2024 becomes 20240305T143000 without a zone. Milliseconds are
    // dropped.
    if (hour == 0 && minute == 0 && second == 0) {
        time.is_date = 1;
    } else {
        time.hour = hour;
        time.minute = minute;
        time.second = second;
    }
    return time;
}

// Returns 0, which means no due date, for anything that gives no usable day.
TDateTime FromIcalTime(icaltimetype time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return 0;
    if (!icaltime_is_date(time) && icaltime_is_utc(time)) {
        // A moment in UTC is shown as the user's local time.
        const QDateTime local =
            QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second), Qt::UTC)
                .toLocalTime();
        // The day is taken over along with the clock, because the shift can cross midnight: 22:30
        // UTC on 30 June is 00:30 on 1 July two hours further east.
        time.year = local.date().year();
        time.month = local.date().month();
        time.day = local.date().day();
        time.hour = local.time().hour();
        time.minute = local.time().minute();
        time.second = local.time().second();
    }
    TDateTime date = 0;
    TDateTime clock = 0;
    if (!TryEncodeDate(time.year, time.month, time.day, date))
        return 0;
    // A clock that cannot be encoded costs only the time of day; the date is kept.
    if (!time.is_date && !TryEncodeTime(time.hour, time.minute, time.second, 0, clock))
        clock = 0;
    // Whole part is the day, fraction the time: 18:00 adds 0.75.
    return date + clock;
}

// Accepts a single VCALENDAR with one VTODO; null, other components and two tasks give null. The
// result belongs to the calendar and must not be freed or outlive it.
icalcomponent *OnlyTodo(icalcomponent *calendar)
{
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT ||
        icalcomponent_count_components(calendar, ICAL_VTODO_COMPONENT) != 1)
        return nullptr;
    return icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT);
}

void RemoveAll(icalcomponent *component, icalproperty_kind kind)
{
    // Starts again from the first property each time, because removing one disturbs libical's
    // iteration. Removal only detaches it, so it has to be freed separately.
    while (icalproperty *property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

void RemoveX(icalcomponent *component, const QByteArray &name)
{
    for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;) {
        // The next property is fetched before the current one can be removed and freed.
        icalproperty *next = icalcomponent_get_next_property(component, ICAL_X_PROPERTY);
        if (qstricmp(icalproperty_get_x_name(property), name.constData()) == 0) {
            icalcomponent_remove_property(component, property);
            icalproperty_free(property);
        }
        property = next;
    }
}

// Replaces every property of the kind by one, or by none when the value is empty. The maker
// function copies the text, so the temporary UTF-8 buffer is enough.
void SetText(icalcomponent *todo, icalproperty_kind kind, icalproperty *(*make)(const char *), const QString &value)
{
    RemoveAll(todo, kind);
    if (!value.isEmpty())
        icalcomponent_add_property(todo, make(value.toUtf8().constData()));
}

// Replaces what the record knows and leaves the rest of the VTODO alone, which is what lets Write
// keep another program's data.
void WriteFields(icalcomponent *todo, const TOutlookTaskRecord &task)
{
    SetText(todo, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary, task.Subject);
    SetText(todo, ICAL_DESCRIPTION_PROPERTY, icalproperty_new_description, task.Body);
    RemoveAll(todo, ICAL_CATEGORIES_PROPERTY);
    // One property for each category: "Red, ,Blue" writes "Red" and "Blue", and Read joins them
    // again as "Red, Blue".
    for (const QString &category : task.Categories.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!category.trimmed().isEmpty())
            icalcomponent_add_property(todo, icalproperty_new_categories(category.trimmed().toUtf8().constData()));
    }
    RemoveAll(todo, ICAL_DUE_PROPERTY);
    // The limit is the value of NoDate, so 1.0 itself still writes no due date.
    if (task.DueDate > 1.0)
        icalcomponent_add_property(todo, icalproperty_new_due(ToIcalTime(task.DueDate)));

    // The state is written only where it differs from what the file says,
    // so that a calendar program's own completion stamp stays as it was.
    const bool wasComplete = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED;
    // Only complete or not is compared: a file that says IN-PROCESS keeps it while the record is
    // not complete. The second test gives a new task its first status.
    if (wasComplete != task.Complete || !icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
        RemoveAll(todo, ICAL_STATUS_PROPERTY);
        RemoveAll(todo, ICAL_COMPLETED_PROPERTY);
        icalcomponent_add_property(
            todo, icalproperty_new_status(task.Complete ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        if (task.Complete)
            icalcomponent_add_property(
                todo, icalproperty_new_completed(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    }
    RemoveAll(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    // 0 is expressed by leaving the property out; 130 would be written as 100.
    if (task.PercentComplete > 0)
        icalcomponent_add_property(todo, icalproperty_new_percentcomplete(qBound(0, task.PercentComplete, 100)));

    for (auto property = task.UserProperties.cbegin(); property != task.UserProperties.cend(); ++property) {
        const QByteArray name = OutlookTaskCalendar::PropertyNameFor(property.key());
        // The old entry goes first, since a second property of the same name would otherwise
        // remain beside it. X- properties without an entry in the record stay in the file.
        RemoveX(todo, name);
        icalproperty *x = icalproperty_new_x(property.value().toUtf8().constData());
        icalproperty_set_x_name(x, name.constData());
        icalcomponent_add_property(todo, x);
    }

    // Renewed on each write, so the text can differ between two writes of an unchanged task.
    RemoveAll(todo, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(
        todo, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
}

void WriteAttendees(icalcomponent *todo, const TOutlookTaskRecord &task)
{
    // The list is rebuilt from the record: attendees missing there disappear, and parameters the
    // file had for the others, such as an earlier answer, are replaced by the ones below.
    RemoveAll(todo, ICAL_ATTENDEE_PROPERTY);
    for (const QString &address : task.Recipients) {
        // Read strips this prefix again, so records hold bare addresses.
        icalproperty *attendee = icalproperty_new_attendee(("mailto:" + address).toUtf8().constData());
        icalproperty_add_parameter(attendee, icalparameter_new_role(ICAL_ROLE_REQPARTICIPANT));
        icalproperty_add_parameter(attendee, icalparameter_new_partstat(ICAL_PARTSTAT_NEEDSACTION));
        icalproperty_add_parameter(attendee, icalparameter_new_rsvp(ICAL_RSVP_TRUE));
        icalcomponent_add_property(todo, attendee);
    }
}

// VERSION and PRODID are required in every iCalendar object.
TComponent NewCalendar()
{
    TComponent calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Kestrane//Viduzav//DE"));
    return calendar;
}

QByteArray AsText(icalcomponent *calendar)
{
    // This variant returns a buffer of its own that the caller has to free, so the text is copied
    // out first.
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray result(text);
    free(text);
    return result;
}

} // namespace

// Maps a user property name to an iCalendar name. A name that already starts with "X-" is only put
// in upper case, so a key that came from Read maps back to itself.
QByteArray OutlookTaskCalendar::PropertyNameFor(const QString &userProperty)
{
    if (userProperty.startsWith(QLatin1String("X-"), Qt::CaseInsensitive))
        return userProperty.toLatin1().toUpper();
    QString name = userProperty;
    if (name.startsWith(QLatin1String("DE."), Qt::CaseInsensitive))
        name.remove(0, 3);
    QByteArray result = "X-";
    for (const QChar c : name) {
        // Only ASCII letters and digits are kept, each other character becomes one dash:
        // "DE.Größe" gives "X-GR--E". Different names can therefore end in the same result.
        const bool keep = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        result += keep ? char(c.toUpper().toLatin1()) : '-';
    }
    return result;
}

bool OutlookTaskCalendar::Read(const QByteArray &text, TOutlookTaskRecord &task, QString &reason)
{
    // The parser takes a C string and would stop at the first null byte, reading only part of the
    // text.
    if (text.contains('\0')) {
        reason = QStringLiteral("no calendar text");
        return false;
    }
    TComponent calendar(icalparser_parse_string(text.constData()));
    icalcomponent *todo = OnlyTodo(calendar.get());
    if (!todo) {
        reason = QStringLiteral("no calendar of exactly one task");
        return false;
    }
    // Reset only once the text is accepted, so a failed Read leaves the caller's record as it was.
    // Id and Assigned are not taken from the text.
    task = TOutlookTaskRecord();
    task.Subject = Text(icalcomponent_get_summary(todo));
    task.Body = Text(icalcomponent_get_description(todo));
    QStringList categories;
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_CATEGORIES_PROPERTY))
        categories << Text(icalproperty_get_categories(p));
    task.Categories = categories.join(QStringLiteral(", "));
    // Tested first, so that a task without DUE keeps the record's default.
    if (icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY))
        task.DueDate = FromIcalTime(icalcomponent_get_due(todo));
    // Out-of-range values from other programs are brought into 0 to 100.
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
        task.PercentComplete = qBound(0, icalproperty_get_percentcomplete(p), 100);
    task.Complete = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED;
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_ATTENDEE_PROPERTY)) {
        QString address = Text(icalproperty_get_attendee(p));
        if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            address.remove(0, 7);
        task.Recipients << address;
    }
    // Computed once, on the first successful parse, and compared without case below.
    static const QByteArray guidName = PropertyNameFor(OutlookAutomation::ItemGuidPropertyName());
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
        const char *name = icalproperty_get_x_name(p);
        // X-LIC- properties are libical's own notes, for example on lines it could not parse, and
        // must not turn into user properties.
        if (!name || qstrnicmp(name, "X-", 2) != 0 || qstrnicmp(name, "X-LIC-", 6) == 0)
            continue;
        // The program's own property comes back under the name it gave it.
        const QString key = qstricmp(name, guidName.constData()) == 0 ? OutlookAutomation::ItemGuidPropertyName()
                                                                      : QString::fromLatin1(name).toUpper();
        // Other keys are in upper case whatever the file uses, so "X-Foo" arrives as "X-FOO". Of
        // several properties with one name the last wins.
        task.UserProperties.insert(key, Text(icalproperty_get_value_as_string(p)));
    }
    return true;
}

// The uid is used only for a new task; a task found in the previous text keeps the UID it has.
QByteArray OutlookTaskCalendar::Write(const TOutlookTaskRecord &task, const QString &uid, const QByteArray &previous)
{
    TComponent calendar;
    icalcomponent *todo = nullptr;
    if (!previous.isEmpty() && !previous.contains('\0')) {
        calendar.reset(icalparser_parse_string(previous.constData()));
        todo = OnlyTodo(calendar.get());
    }
    // Reached when there is no previous text or it does not hold exactly one task; nothing of that
    // text is then carried over.
    if (!todo) {
        calendar = NewCalendar();
        todo = icalcomponent_new_vtodo();
        icalcomponent_add_component(calendar.get(), todo);
        icalcomponent_add_property(todo, icalproperty_new_uid(uid.toUtf8().constData()));
    }
    WriteFields(todo, task);
    WriteAttendees(todo, task);
    return AsText(calendar.get());
}

// Takes no previous text, so only the record's own data goes to the recipients.
QByteArray OutlookTaskCalendar::WriteRequest(const TOutlookTaskRecord &task, const QString &uid,
                                             const QString &organizer)
{
    TComponent calendar = NewCalendar();
    // The outbox looks for this method in an .ics attachment to send it as a calendar part.
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_REQUEST));
    icalcomponent *todo = icalcomponent_new_vtodo();
    icalcomponent_add_component(calendar.get(), todo);
    icalcomponent_add_property(todo, icalproperty_new_uid(uid.toUtf8().constData()));
    // 0 marks the first issue of the request.
    icalcomponent_add_property(todo, icalproperty_new_sequence(0));
    // Without an organizer address the property is left out instead of being written with a bare
    // "mailto:".
    if (!organizer.isEmpty())
        icalcomponent_add_property(todo, icalproperty_new_organizer(("mailto:" + organizer).toUtf8().constData()));
    WriteFields(todo, task);
    WriteAttendees(todo, task);
    return AsText(calendar.get());
}

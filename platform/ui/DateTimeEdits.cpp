/*
 * Lets Qt's date and time edits hold "no value" by reserving their minimum for it. Qt shows the
 * special value text whenever an edit stands at its minimum, so setting the minimum is all it
 * takes to blank the field. Clear, the setters and the key handlers all go through setDate or
 * setTime, whose change signal runs OnChange, and only when the value differs from the one before.
 */
#include "ui/DateTimeEdits.h"

#include "rtl/DateUtils.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The value below every real one that stands for "empty".
const QDate EmptyDate(1899, 12, 30);
const QTime EmptyTime(0, 0);

// True when the key would delete everything shown. The blank of an empty field counts too, so
// there the key is swallowed instead of being handled as an edit of that blank.
bool ClearsWholeText(const QAbstractSpinBox *edit, const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace)
        return false;
    const QLineEdit *line = edit->findChild<QLineEdit *>();
    return line && (line->selectedText() == line->text() || line->text().trimmed().isEmpty());
}

} // namespace

TDateEditEx::TDateEditEx(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setMinimumDate(EmptyDate);
    // A blank that is not empty, so that the field keeps its height.
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setDate(EmptyDate);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

TDateEditEx::~TDateEditEx() { OnChange = nullptr; }

TDate TDateEditEx::Date() const { return IsEmpty() ? 0.0 : QDateToDateTime(date()); }

void TDateEditEx::SetDate(TDate value)
{
    // Day 1 is 31 December 1899, the first date that counts as filled; 0, negative and invalid
    // values all empty the field.
    const QDate day = value > 0 ? DateTimeToQDate(value) : EmptyDate;
    setDate(day.isValid() && day > EmptyDate ? day : EmptyDate);
}

bool TDateEditEx::IsEmpty() const { return date() <= EmptyDate; }

void TDateEditEx::Clear() { setDate(EmptyDate); }

void TDateEditEx::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && ClearsWholeText(this, event)) {
        Clear();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

TTimeEditEx::TTimeEditEx(QWidget *parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    setMinimumTime(EmptyTime);
    setSpecialValueText(QStringLiteral(" "));
    setTime(EmptyTime);
    connect(this, &QTimeEdit::timeChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

TTimeEditEx::~TTimeEditEx() { OnChange = nullptr; }

TTime TTimeEditEx::Time() const { return IsEmpty() ? 0.0 : QTimeToDateTime(QTime(time().hour(), time().minute())); }

void TTimeEditEx::SetTime(TTime value)
{
    const QTime clock = value > 0 ? DateTimeToQTime(value) : EmptyTime;
    // Seconds are cut off, not rounded: 0.5 gives 12:00, while 0.0003, about 26 seconds past
    // midnight, becomes 00:00 and so leaves the field empty.
    setTime(clock.isValid() ? QTime(clock.hour(), clock.minute()) : EmptyTime);
}

bool TTimeEditEx::IsEmpty() const { return time() == EmptyTime; }

void TTimeEditEx::Clear() { setTime(EmptyTime); }

void TTimeEditEx::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && ClearsWholeText(this, event)) {
        Clear();
        event->accept();
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

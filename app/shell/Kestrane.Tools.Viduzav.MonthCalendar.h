#pragma once

#include <QCalendarWidget>

// The month calendar of the date menu. Selection tells whether the last
// notification was a day the user chose: a click on a day or Return on one,
// not a step to another month, so that paging through months inserts
// nothing.
class TMonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget *parent = nullptr);
    ~TMonthCalendar() override;

    bool Selection() const { return FSelection; }
    // Back to today's month with today selected, no day chosen yet.
    void Reset();

signals:
    // A day was chosen.
    void DaySelected(const QDate &date);

private:
    bool FSelection = false;
};

/*
 * Sets a flag when a day is clicked or activated and clears it when the shown month changes or the
 * calendar is reset to today.
 */
#include "Kestrane.Tools.Viduzav.MonthCalendar.h"

#include "KV.Utils.DateTime.h"
#include "rtl/DateUtils.h"

TMonthCalendar::TMonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto chosen = [this](const QDate &date) {
        // Set before the signal, so that a slot asking Selection() gets true.
        FSelection = true;
        emit DaySelected(date);
    };
    connect(this, &QCalendarWidget::clicked, this, chosen);
    connect(this, &QCalendarWidget::activated, this, chosen);
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int, int) { FSelection = false; });
}

TMonthCalendar::~TMonthCalendar() = default;

void TMonthCalendar::Reset()
{
    const QDate today = DateTimeToQDate(UTC::Today());
    setSelectedDate(today);
    setCurrentPage(today.year(), today.month());
    // Cleared explicitly, since no page change is signalled when today's month is already showing.
    FSelection = false;
}

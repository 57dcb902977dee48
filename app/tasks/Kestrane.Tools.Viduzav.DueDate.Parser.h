#pragma once

#include "rtl/Types.h"

#include <QString>

// Turns the free text of a task's "Wann?" field into a date: a date written
// with digits or a German phrase ("morgen", "kw 12", "ende des monats",
// "in 3 wochen", "mitte april", "bis ende märz"), relative to a reference
// date, the meeting date. Returns false and leaves date at 0 when the text
// is not recognised. A reference before day 1 stands for today; the current
// year is today's. Only the letters A to Z are lowered, and the text is
// not trimmed ("Heute " is not recognised).
bool ParseDueDate(const QString &text, TDateTime &date, TDateTime referenceDate);
// The same with today given, as tests and callers that parse many texts do.
bool ParseDueDate(const QString &text, TDateTime &date, TDateTime referenceDate, TDate today);

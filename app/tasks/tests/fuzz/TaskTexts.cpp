// A task's "Wann?" and "Wer?" texts come from documents of anyone: the due
// date parser and the owner detection take any text without a crash, a hang
// or a date outside the years 1 to 9999, and give the same result twice.
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.DueDate.Parser.h"
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.h"
#include "rtl/DateUtils.h"

#include <QDate>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const TDateTime reference = EncodeDate(2026, 3, 18);
    const TDate today = EncodeDate(2026, 3, 20);
    TDateTime date = -1;
    const bool recognised = ParseDueDate(text, date, reference, today);
    if (!recognised && date != 0)
        std::abort();
    if (recognised) {
        // A date in digits may lie before 1900 (day 0); nothing else may.
        const int year = DateTimeToQDate(date).year();
        if (year < 1 || year > 9999)
            std::abort();
    }
    TDateTime again = -1;
    if (ParseDueDate(text, again, reference, today) != recognised || again != date)
        std::abort();

    TMinutesData document;
    TMinutesItem *item = document.Items()->Add();
    item->SetKind(QString(ikTask));
    item->SetOwner(text);
    item->SetText(text);
    document.Items()->Add()->SetOwner(text.left(text.size() / 2));
    TShortcutDetector detector(&document);
    detector.Init();
    detector.ComputePossibleShortcuts();
    for (const TShortcutData *candidate : *detector.PossibleShortcuts())
        if (candidate->FShortcutText.isEmpty() || candidate->FScore < 0 || candidate->FScorePercent < 0 ||
            candidate->FScorePercent > 100)
            std::abort();
    return 0;
}

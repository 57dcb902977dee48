/*
 * Supplies the texts of the chosen language and turns counts, durations, ranges and dates into
 * words with them. SetLanguage, SetLanguageDateTime and ResetLanguageTexts each build a complete
 * set and publish it under a lock; readers take the current set through LanguageTexts and keep it
 * while they work. Counting texts go through CountToStr, which picks the word form by the rules of
 * the language. Date ranges are measured by WholeMonths, and FormatDateTimeEx rewrites its
 * additional pattern letters before FormatDateTime sees them. The functions in Relative are given
 * the current day, whereas the FormatSmart functions fetch it themselves.
 */
#include "SmartUtils.h"

#include <QMutex>

#include "os/DebuggerOutput.h"
#include "rtl/DateUtils.h"

#include <cmath>

namespace SmartUtils {

// ---- Language tables and localised texts ------------------------------------

namespace {

// Word lists (year, day, hour, minute, second, week, month), approximately,
// yes, no, four quarters, calendar week, today, yesterday, tomorrow, the four
// dialog captions and the formats date-and-time, time, date.
struct LanguageRow
{
    const char16_t *Code;
    // Read by position: TextsOfRow assigns entry i to field i, so the order here and there must
    // change together, and so must the number 25. Within a word list "|" separates two forms and
    // "#" three.
    const char16_t *Texts[25];
};

// clang-format off
const LanguageRow kLanguages[] = {
    {u"DE",
     {u"Jahr|Jahre", u"Tag|Tage", u"Stunde|Stunden", u"Minute|Minuten", u"Sekunde|Sekunden", u"Woche|Wochen",
      u"Monat|Monate", u"ca.", u"Ja", u"Nein", u"1. Quartal", u"2. Quartal", u"3. Quartal", u"4. Quartal", u"KW",
      u"heute", u"gestern", u"morgen", u"Bestätigung", u"Information", u"Warnung", u"Fehler",
      u"d.m.yyyy, h:MM \"Uhr\"", u"h:MM \"Uhr\"", u"d.m.yyyy"}},
    {u"EN",
     {u"year|years", u"day|days", u"hour|hours", u"minute|minutes", u"second|seconds", u"week|weeks",
      u"month|months", u"ca.", u"yes", u"no", u"1st quarter", u"2nd quarter", u"3rd quarter", u"4th quarter",
      u"Week", u"today", u"yesterday", u"tomorrow", u"Confirmation", u"Information", u"Warning", u"Error",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"IT",
     {u"anno|anni", u"giorno|giorni", u"ora|ore", u"minuto|minuti", u"secondo|secondi", u"settimana|settimane",
      u"mese|mesi", u"ca.", u"si", u"no", u"1° trimestre", u"2° trimestre", u"3° trimestre", u"4° trimestre",
      u"Settimana", u"oggi", u"ieri", u"domani", u"Conferma", u"Informazioni", u"Attenzione", u"Errore",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"FR",
     {u"an|ans", u"jour|jours", u"heure|heures", u"minute|minutes", u"seconde|secondes", u"semaine|semaines",
      u"mois|mois", u"ca.", u"oui", u"non", u"1er quartolet", u"2e quartolet", u"3e quartolet", u"4e quartolet",
      u"Semaine", u"aujourd´hui", u"hier", u"demain", u"Confirmation", u"Information", u"Avertissement",
      u"Défaut", u"d\"/\"mm\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"ZH",
     {u"年|年", u"天|天", u"小時|小時", u"分鐘|分鐘", u"秒|秒", u"星期|星期", u"月|月", u"大約", u"是", u"否",
      u"第一季度", u"第二季度", u"第三季度", u"第四季度", u"日曆周", u"今天", u"昨天", u"明天", u"確認", u"信息",
      u"警告", u"錯誤/故障", u"d.m.yyyy, h:MM \"點鐘\"", u"h:MM \"點鐘\"", u"d.m.yyyy"}},
    {u"CS",
     {u"roky|roků", u"den|dnů", u"hodina|hodin", u"minuta|minut", u"sekunda|sekund", u"týden|týdnů",
      u"měsíc|měsíců", u"cca", u"ano", u"ne", u"1. čtvrtletí", u"2. čtvrtletí", u"3. čtvrtletí", u"4. čtvrtletí",
      u"Týden", u"dnes", u"včera", u"zítra", u"Potvrzení", u"Informace", u"Varování", u"Chyba",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"PL",
     {u"rok#lata#", u"dzień#dni#", u"godzina#godziny#godzin", u"minuta#minuty#minut", u"sekunda#sekundy#sekund",
      u"tydzień#tygodnie#tygodni", u"miesiąc#miesiące#miesięcy", u"ok.", u"tak", u"nie", u"1. kwartał",
      u"2. kwartał", u"3. kwartał", u"4. kwartał", u"tydzień", u"dzisiaj", u"wczoraj", u"jutro", u"Potwierdzenie",
      u"Informacja", u"Ostrzeżenie", u"Błąd", u"d.m.yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"ES",
     {u"año|años", u"día|días", u"hora|horas", u"minuto|minutos", u"segundo|segundos", u"semana|semanas",
      u"mes|meses", u"aprox.", u"sí", u"no", u"1er trimestre", u"2do trimestre", u"3er trimestre", u"4to trimestre",
      u"semana", u"hoy", u"ayer", u"mañana", u"Confirmación", u"Información", u"Advertencia", u"Error",
      u"d\".\"m\".\"yyyy, h.MM", u"h.MM", u"d\".\"m\".\"yyyy"}},
    {u"SE",
     {u"År|År", u"Dag|Dagar", u"Timma|Timmar", u"Minut|Minuter", u"Sekund|Sekunder", u"Vecka|Veckor",
      u"Månad|Monader", u"ca", u"Ja", u"Nej", u"1:a kvartalet", u"2:a kvartalet", u"3:e kvartalet",
      u"4:e kvartalet", u"vecka", u"i dag", u"i går", u"i morgon", u"Bekräfelse", u"Information", u"Varning",
      u"Fel", u"d.m.yyyy, \"klockan\" h:MM", u"\"klockan\" h:MM", u"d.m.yyyy"}},
    {u"PT",
     {u"ano|anos", u"dia|dias", u"hora|horas", u"minuto|minutos", u"segundo|segundos", u"semana|semanas",
      u"mês|meses", u"aprox.", u"sim", u"não", u"1º trimestre", u"2º trimestre", u"3º trimestre", u"4º trimestre",
      u"semana", u"hoje", u"ontem", u"amanhã", u"Confirmação", u"Informação", u"Advertência", u"Erro",
      u"d\"/\"m\"/\"yyyy, h:MM \"horas\"", u"h:MM \"horas\"", u"d\"/\"m\"/\"yyyy"}},
    {u"NL",
     {u"Jaar|Jaren", u"Dag|Dagen", u"Uur|Uren", u"Minuut|Minuten", u"Seconde|Seconden", u"Week|Weken",
      u"Maand|Maanden", u"ca.", u"Ja", u"Nee", u"1e kwartaal", u"2e kwartaal", u"3e kwartaal", u"4e kwartaal",
      u"KW", u"vandaag", u"gisteren", u"morgen", u"Bevestiging", u"Informatie", u"Waarschuwing", u"Fout",
      u"d\"/\"m\"/\"yyyy, h:MM", u"h:MM", u"d\"/\"m\"/\"yyyy"}},
    {u"HU",
     {u"év|évek", u"nap|napok", u"óra|órák", u"perc|percek", u"másodperc|másodpercek", u"hét|hetek",
      u"hónap|hónapok", u"kb.", u"Igen", u"Nem", u"1st negyedév", u"2nd negyedév", u"3rd negyedév",
      u"4th negyedév", u"naptári hét", u"ma", u"tegnap", u"holnap", u"Megerősítés", u"Információ",
      u"Figyelmeztetés", u"Hiba", u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"RO",
     {u"an|ani", u"zi|zile", u"oră|ore", u"minut|minute", u"secundă|secunde", u"săptămână|săptămâni",
      u"lună|luni", u"cca.", u"da", u"nu", u"1. trimestru", u"2. trimestru", u"3. trimestru", u"4. trimestru",
      u"saptămână calendaristică", u"azi", u"ieri", u"mâine", u"confirmare", u"informație", u"avertizare",
      u"eroare", u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"SK",
     {u"Rok|Roky", u"Deň|Dni", u"Hodina|Hodiny", u"Minúta|Minúty", u"Sekunda|Sekundy", u"Týždeň | Týždne",
      u"Mesiac|Mesiace", u"cca.", u"Áno", u"Nie", u"1. Kvartál", u"2. Kvartál", u"3. Kvartál", u"4. Kvartál",
      u"KT", u"dnes", u"včera", u"zajtra", u"Potvrdenie", u"Informácia", u"Varovanie", u"Chyba",
      u"d\".\"m\".\"yyyy, h:MM", u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"RU",
     {u"год#года#лет", u"день#дня#дней", u"час#часа#часов", u"минута#минуты#минут", u"секунда#секунды#секунд",
      u"неделя#недели#недель", u"месяц#месяца#месяцев", u"примерно", u"да", u"нет", u"первый квартал",
      u"Второй квартал", u"третий квартал", u"четвертый квартал", u"календарная неделя", u"сегодня", u"вчера",
      u"завтра", u"подтверждение", u"информация", u"предупреждение", u"ошибка", u"d\".\"m\".\"yyyy, h:MM",
      u"h:MM", u"d\".\"m\".\"yyyy"}},
    {u"HR",
     {u"godina|godine", u"dan|dana", u"sat|sati", u"minuta|minute", u"sekunda|sekunde", u"tjedan|tjedni",
      u"mjesec|mjeseci", u"pribl.", u"Da", u"Ne", u"1. kvartal", u"2. kvartal", u"3. kvartal", u"4. kvartal",
      u"KT", u"danas", u"jučer", u"sutra", u"Potvrda", u"Informacija", u"Upozorenje", u"Greška",
      u"d.m.yyyy, h:MM \"sati\"", u"h:MM \"sati\"", u"d.m.yyyy"}},
    {u"BG",
     {u"Година|Години", u"Ден|Дни", u"Час|Часове", u"Минута|Минути", u"Секунда|Секунди", u"Седмица|Седмици",
      u"Месец|Месеци", u"прибл.", u"Да", u"Не", u"1. Тримесечие", u"2. Тримесечие", u"3. Тримесечие",
      u"4. Тримесечие", u"Календарна седмица", u"днес", u"вчера", u"утре", u"Потвърждение", u"Информация",
      u"Предупреждение", u"Грешка", u"d.m.yyyy, h:MM \"време\"", u"h:MM \"време\"", u"d.m.yyyy"}},
    {u"TH",
     {u"ปี|ปี", u"วัน|วัน", u"ชั่วโมง|ชั่วโมง", u"นาที|นาที", u"วินาที|วินาที", u"สัปดาห์|สัปดาห์", u"เดือน|เดือน",
      u"ประมาณ", u"ใช่", u"ไม่ใช่", u"ไตรมาสที่ 1", u"ไตรมาสที่ 2", u"ไตรมาสที่ 3", u"ไตรมาสที่ 4", u"สัปดาห์ปฏิทิน",
      u"วันนี้", u"เมื่อวาน", u"พรุ่งนี้", u"การยืนยัน", u"ข้อมูล", u"คำเตือน", u"ข้อผิดพลาด",
      u"d.m.yyyy, h:MM \"นาฬิกา\"", u"h:MM \"นาฬิกา\"", u"d.m.yyyy"}},
};
// clang-format on

QString Text(const char16_t *s) { return QString::fromUtf16(s); }

// Fills the 25 texts only. The language code and the mark for unified formats keep their initial
// values, and SetLanguage adds them afterwards.
std::shared_ptr<TLanguageTexts> TextsOfRow(const LanguageRow &row)
{
    auto t = std::make_shared<TLanguageTexts>();
    QString *fields[25] = {&t->sJahrEzMz,  &t->sTagEzMz,   &t->sStundeEzMz,   &t->sMinuteEzMz,   &t->sSekundeEzMz,
                           &t->sWocheEzMz, &t->sMonatEzMz, &t->sDateCa,       &t->SYes,          &t->SNo,
                           &t->SQuarter1,  &t->SQuarter2,  &t->SQuarter3,     &t->SQuarter4,     &t->SCalendarWeek,
                           &t->SToday,     &t->SYesterday, &t->STomorrow,     &t->SConfirmation, &t->SInformation,
                           &t->SWarning,   &t->SError,     &t->SDateTimeLong, &t->STimeShort,    &t->SDateShort};
    for (int i = 0; i < 25; ++i)
        *fields[i] = Text(row.Texts[i]);
    return t;
}

// The published set is replaced whole, never changed in place, so a reader
// that took it keeps a consistent set while another thread switches.
QMutex gTextsLock;
// Starts with the first row, which must therefore remain the German one; ResetLanguageTexts counts
// on the same place.
std::shared_ptr<const TLanguageTexts> gTexts = TextsOfRow(kLanguages[0]);

// Splits a word list into its one, few and many forms.
void SplitWordList(const QString &list, QString &one, QString &few, QString &many)
{
    // "Tag|Tage" has no third part, so "Tage" serves as few and as many; a list of a single word
    // serves as all three. "rok#lata#" ends in an empty third part and is filled up the same way.
    const QChar separator = list.contains(u'#') ? u'#' : u'|';
    const QStringList parts = list.split(separator);
    one = parts.value(0);
    few = parts.value(1);
    if (few.isEmpty())
        few = one;
    // Has to follow the filling of few, because a missing many form is copied from it.
    many = parts.value(2);
    if (many.isEmpty())
        many = few;
}

QString SecondForm(const QString &list, bool third)
{
    QString one, few, many;
    SplitWordList(list, one, few, many);
    return third ? many : few;
}

TDateTime IncMonthKeepingTime(TDateTime value, int months)
{
    // 31 January plus one month gives the last day of February. The time of day is not part of
    // this date and is added back in the next line.
    const QDate d = DateTimeToQDate(value).addMonths(months); // clamps to the month's last day
    return QDateToDateTime(d) + TimeOf(value);
}

// Whole calendar months from `start` to `to` (0 when `to` is not later).
// Ranges are counted in calendar months and years, not in 365.25-day spans,
// because that is how a reader counts: 1 to 28 February is one month.
int WholeMonths(TDateTime start, TDateTime to)
{
    if (to <= start)
        return 0;
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(start, y1, m1, d1);
    DecodeDate(to, y2, m2, d2);
    // A first guess from year and month alone, which can be one too high because the days are
    // ignored. 15 January to 10 March gives 2; two months on would be 15 March, past the end, so
    // the loop lowers it to 1.
    int months = (y2 - y1) * 12 + (m2 - m1);
    while (months > 0 && IncMonthKeepingTime(start, months) > to)
        --months;
    return months;
}

} // namespace

// The lock covers only the copying of the pointer. The set itself is not changed after publishing,
// so it can be read without a lock for as long as the caller holds the pointer.
std::shared_ptr<const TLanguageTexts> LanguageTexts()
{
    QMutexLocker lock(&gTextsLock);
    return gTexts;
}

// Like the functions below, fetches the current set anew with each call. Code that needs several
// texts which belong together should call LanguageTexts once and read them from there, as a switch
// may come between two calls.
QString sJahrEzMz() { return LanguageTexts()->sJahrEzMz; }
QString sTagEzMz() { return LanguageTexts()->sTagEzMz; }
QString sStundeEzMz() { return LanguageTexts()->sStundeEzMz; }
QString sMinuteEzMz() { return LanguageTexts()->sMinuteEzMz; }
QString sSekundeEzMz() { return LanguageTexts()->sSekundeEzMz; }
QString sWocheEzMz() { return LanguageTexts()->sWocheEzMz; }
QString sMonatEzMz() { return LanguageTexts()->sMonatEzMz; }
QString sDateCa() { return LanguageTexts()->sDateCa; }
QString SConfirmation() { return LanguageTexts()->SConfirmation; }
QString SInformation() { return LanguageTexts()->SInformation; }
QString SWarning() { return LanguageTexts()->SWarning; }
QString SError() { return LanguageTexts()->SError; }
QString SDateTimeLong() { return LanguageTexts()->SDateTimeLong; }
QString STimeShort() { return LanguageTexts()->STimeShort; }
QString SDateShort() { return LanguageTexts()->SDateShort; }

// Takes the code in either case. An unknown one raises an exception before anything is published,
// so the language in use stays.
void SetLanguage(const QString &code)
{
    QString upper = code.toUpper();
    // An empty code selects the German texts but is stored as empty. CountToStr and
    // SmartShortDateRange both treat an empty code as German.
    const QString selector = upper.isEmpty() ? QStringLiteral("DE") : upper;
    for (const LanguageRow &row : kLanguages) {
        if (selector == Text(row.Code)) {
            std::shared_ptr<TLanguageTexts> texts = TextsOfRow(row);
            texts->CurrentLanguageCode = upper;
            // The texts are built before the lock is taken, which keeps it short. Reading the old
            // mark and publishing the new set must share one lock, or a change made by another
            // thread in between would be lost.
            QMutexLocker lock(&gTextsLock);
            texts->UnifiedDateTimeFormats = gTexts->UnifiedDateTimeFormats;
            gTexts = std::move(texts);
            return;
        }
    }
    throw ELocalizationException(QStringLiteral("Unknown LanguageCode %1").arg(upper));
}

// Goes back to the state at program start: German texts, no language code and no unified formats.
void ResetLanguageTexts()
{
    std::shared_ptr<const TLanguageTexts> texts = TextsOfRow(kLanguages[0]);
    QMutexLocker lock(&gTextsLock);
    gTexts = std::move(texts);
}

// Reacts to the word UNIFIED in capitals only and passes over other modes in silence.
void SetLanguageDateTime(const QString &mode)
{
    if (mode != QLatin1String("UNIFIED"))
        return;
    QMutexLocker lock(&gTextsLock);
    // Works on a copy, because readers may still hold the published set. Copying and replacing
    // happen under the same lock, so a language switch cannot slip in between and be undone.
    auto texts = std::make_shared<TLanguageTexts>(*gTexts);
    texts->SDateTimeLong = QStringLiteral("yyyy\"-\"mm\"-\"dd, hh:MM");
    texts->STimeShort = QStringLiteral("hh:MM");
    texts->SDateShort = QStringLiteral("yyyy\"-\"mm\"-\"dd");
    texts->UnifiedDateTimeFormats = true;
    gTexts = std::move(texts);
}

// Takes the forms as one list, for example "Tag|Tage", and leaves the choice to the other
// CountToStr. With noNumber the word comes without the count.
QString CountToStr(int count, const QString &wordList, bool noNumber, const QString &languageCode)
{
    QString one, few, many;
    SplitWordList(wordList, one, few, many);
    return CountToStr(count, one, few, many, QString(), noNumber, languageCode);
}

QString CountToStr(int count, const QString &one, const QString &few, const QString &many, const QString &other,
                   bool noNumber, const QString &languageCode)
{
    Q_UNUSED(other);
    // The code is looked for in three places: the argument, then the current language, then
    // German. The argument is used as it is, without the change to capitals that SetLanguage
    // makes.
    QString code = languageCode;
    if (code.isEmpty())
        code = LanguageTexts()->CurrentLanguageCode;
    if (code.isEmpty())
        code = QStringLiteral("DE");
    QString word;
    // These branches cover the code of each row in the language table. A new row needs its code in
    // one of them as well, or counting in that language ends in the exception below.
    if (StrIn(code, QStringLiteral("ZH"))) {
        word = one;
    } else if (StrIn(code, QStringLiteral("DE|EN|IT|ES|PT|SE|NL|HU|RO|SK|TH"))) {
        // Only exactly 1 takes the first form, so zero reads as "0 Tage".
        word = count == 1 ? one : few;
    } else if (StrIn(code, QStringLiteral("FR"))) {
        // French uses the singular for zero too: "0 jour", "1 jour", "2 jours".
        word = count == 0 || count == 1 ? one : few;
    } else if (StrIn(code, QStringLiteral("PL|RU|HR|BG"))) {
        // The Croatian and Bulgarian lists hold two forms, and SplitWordList has made few and many
        // the same word for them. The difference between the two shows in Polish and Russian.
        if (count == 0)
            word = many;
        else if (count == 1)
            word = one;
        else if (count > 1) {
            const int last = count % 10;
            word = last == 1 ? many : (last >= 2 && last <= 4 ? few : many);
        }
    } else if (StrIn(code, QStringLiteral("CS"))) {
        word = count == 1 ? one : few;
    } else {
        throw ELocalizationException(QStringLiteral("Unknown LanguageCode %1").arg(code));
    }
    return noNumber ? word : QString::number(count) + u' ' + word;
}

// Gives the plural without a number. An empty code does not fall back to the current language here
// but takes the second form: "час#часа#часов" gives "часов" for RU and "часа" without a code.
QString PluralToStr(const QString &wordList, const QString &languageCode)
{
    const bool third = !languageCode.isEmpty() && StrIn(languageCode, QStringLiteral("PL|RU|HR|BG"));
    return SecondForm(wordList, third);
}

// Breaks a duration down from years to seconds, each step passing its remainder on, and leaves out
// parts that are zero. 90061000 ms are 90061 seconds and read in German as "1 Tag, 1 Stunde, 1
// Minute, 1 Sekunde". A year counts 365 days here; months and weeks are not used.
QString DurationToStr(qint64 milliseconds)
{
    const auto t = LanguageTexts();
    const QString code = t->CurrentLanguageCode;
    // 1499 ms become 1 second and 1500 ms become 2. Rounding once at the start keeps the later
    // steps in whole numbers, so no part can come out as 60 seconds.
    qint64 s = (milliseconds + 500) / 1000; // whole seconds, halves up
    QString text;
    auto add = [&](qint64 n, const QString &words) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += CountToStr(int(n), words, false, code);
    };
    if (s >= 31536000) {
        add(s / 31536000, t->sJahrEzMz);
        s %= 31536000;
    }
    if (s >= 86400) {
        add(s / 86400, t->sTagEzMz);
        s %= 86400;
    }
    if (s >= 3600) {
        add(s / 3600, t->sStundeEzMz);
        s %= 3600;
    }
    if (s >= 60) {
        add(s / 60, t->sMinuteEzMz);
        s %= 60;
    }
    // Zero seconds are dropped behind a larger part, but a duration of nothing still has to say
    // something and becomes "0 Sekunden".
    if (!text.isEmpty() && s == 0)
        return text;
    add(s, t->sSekundeEzMz);
    return text;
}

// A span is counted in days, so 0.5 gives 43200000 ms and "12 Stunden". It is rounded and not cut
// off, because a fraction of a day is seldom exact in floating point and could lose a millisecond.
QString DateTimeDurationToStr(TDateTime span) { return DurationToStr(qint64(std::llround(span * 86400000.0))); }

QString DateRangeToYearCountStr(TDateTime from, TDateTime to)
{
    if (IsNullDate(from) || IsNullDate(to))
        return QString();
    const auto t = LanguageTexts();
    // Starting one day earlier counts the first day in. 1 January to 31 December 2023 is measured
    // from 31 December 2022, which makes 12 months and one full year; without the shift it would
    // be 11 months and so 0 years.
    return CountToStr(WholeMonths(from - 1, to) / 12, t->sJahrEzMz, false, t->CurrentLanguageCode);
}

// Counts years first, then months, then days, both ends included. 1 January 2023 to 15 February
// 2024 gives "1 Jahr, 1 Monat, 15 Tage" in German. With approximate only the largest part is
// named, here "ca. 1 Jahr". If one of the dates is missing, the text is empty.
QString DateRangeToDayCountStr(TDateTime from, TDateTime to, bool approximate)
{
    if (IsNullDate(from) || IsNullDate(to))
        return QString();
    const auto t = LanguageTexts();
    const QString code = t->CurrentLanguageCode;
    TDateTime start = from - 1;
    QString text;
    // Reads the text at the moment of the call, so it must be called before the smaller part is
    // added.
    auto approx = [&]() -> QString { return t->sDateCa + u' ' + text; };
    const int years = WholeMonths(start, to) / 12;
    if (years > 0)
        AddEnumItem(text, CountToStr(years, t->sJahrEzMz, false, code), QStringLiteral(", "));
    // Moves the start past the years already named, so that the months below measure only the
    // rest. The same is done for the days after the months.
    start = IncMonthKeepingTime(start, years * 12);
    const int months = WholeMonths(start, to);
    if (months > 0) {
        // "ca." is added only if something smaller is really left out; a range of exactly one year
        // keeps its plain text.
        if (approximate && !text.isEmpty())
            return approx();
        AddEnumItem(text, CountToStr(months, t->sMonatEzMz, false, code), QStringLiteral(", "));
    }
    start = IncMonthKeepingTime(start, months);
    // A started day is cut off, and an end that is not after the start counts as 0.
    const int days = to > start ? int(std::trunc(to - start)) : 0;
    if (days > 0 && approximate && !text.isEmpty())
        return approx();
    // If neither years nor months were found, the days are named even when there are none, so the
    // result is not blank.
    if (days > 0 || text.isEmpty())
        AddEnumItem(text, CountToStr(days, t->sTagEzMz, false, code), QStringLiteral(", "));
    return text;
}

QString BoolToStr(bool value)
{
    const auto t = LanguageTexts();
    return value ? t->SYes : t->SNo;
}

QString FormatDateTimeEx(const QString &pattern, TDateTime value)
{
    return FormatDateTimeEx(pattern, value, FormatSettings());
}

// Adds tokens for quarter (q, Q), calendar week (k, K), two-digit month and weekday number to the
// usual date patterns. They are replaced by finished text first, and the rewritten pattern then
// goes to FormatDateTime for everything else. Values up to 1.0 count as no date and give an empty
// text.
QString FormatDateTimeEx(const QString &pattern, TDateTime value, const TFormatSettings &settings)
{
    if (value <= 1.0)
        return QString();
    const auto t = LanguageTexts();
    const QDate date = DateTimeToQDate(value);
    int weekYear = date.year();
    // Counts weeks by the ISO rule and also reports the year the week belongs to: 30 December 2024
    // lies in week 1 of 2025.
    const int week = date.weekNumber(&weekYear);
    // Whole-number division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
    const int quarter = (date.month() - 1) / 3 + 1;
    static const char *const roman[] = {"I", "II", "III", "IV"};
    const QString quarterNames[] = {t->SQuarter1, t->SQuarter2, t->SQuarter3, t->SQuarter4};
    // Names need quotes, or FormatDateTime would read their letters as day, month or year codes.
    // Plain digits can go in without them.
    auto quoted = [](const QString &s) -> QString { return u'"' + s + u'"'; };

    // Splits the pattern into unquoted runs and quoted literals; tokens are
    // only looked for in the unquoted runs.
    struct Run
    {
        QString Text;
        bool Quoted;
    };
    QList<Run> runs;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // A quote that is not closed reaches to the end of the pattern. The quotes stay in the
            // run, because FormatDateTime has to see them later.
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            runs.append({pattern.mid(i, stop - i), true});
            i = stop;
        } else {
            qsizetype j = i;
            // Runs at least one step, since the character at i is not a quote in this branch, and
            // so the outer loop moves on.
            while (j < pattern.size() && pattern.at(j) != u'"' && pattern.at(j) != u'\'')
                ++j;
            runs.append({pattern.mid(i, j - i), false});
            i = j;
        }
    }
    // Both marks must be known before the token list is built, as they decide which tokens it
    // holds. A quoted k does not count.
    bool hasWeek = false, hasKK = false;
    for (const Run &r : runs) {
        if (!r.Quoted) {
            hasWeek = hasWeek || r.Text.contains(u'k') || r.Text.contains(u'K');
            hasKK = hasKK || r.Text.contains(QLatin1String("KK"));
        }
    }

    struct Token
    {
        QLatin1String Text;
        QString Replacement;
    };
    // The first token that fits wins, so longer ones must stand before their shorter beginnings:
    // "qq" before "q", "kk" before "k". The weekday number runs from 0 for Saturday over 1 for
    // Sunday to 6 for Friday.
    QList<Token> tokens = {
        {QLatin1String("mmmmmmm"), QString::number(date.month()).rightJustified(2, u'0')},
        {QLatin1String("ddddddd"), QString::number((date.dayOfWeek() + 1) % 7)},
        {QLatin1String("qq"), QString::number(quarter).rightJustified(2, u'0')},
        {QLatin1String("q"), quoted(QLatin1String(roman[quarter - 1]))},
        {QLatin1String("Q"), quoted(quarterNames[quarter - 1])},
        {QLatin1String("kk"), QString::number(week).rightJustified(2, u'0')},
        {QLatin1String("k"), QString::number(week)},
        {QLatin1String("KK"), quoted(t->SCalendarWeek) + QString::number(week).rightJustified(2, u'0')},
    };
    // Comes behind "KK" in meaning as well as in order: with a "KK" anywhere in the pattern, a
    // single K is no token and passes through unchanged.
    if (!hasKK)
        tokens.append({QLatin1String("K"), quoted(t->SCalendarWeek) + QString::number(week)});
    // Without a week token the year is left to FormatDateTime. With one, kk"/"yyyy gives 01/2025
    // for 30 December 2024. Here too "yyyy" has to stand before "yy", which would otherwise match
    // twice.
    if (hasWeek) {
        // The week belongs to its ISO week-numbering year, which differs
        // from the calendar year around the turn of the year.
        tokens.append({QLatin1String("yyyy"), QString::number(weekYear)});
        tokens.append({QLatin1String("yy"), QString::number(weekYear)});
    }

    QString rewritten;
    for (const Run &r : runs) {
        if (r.Quoted) {
            rewritten += r.Text;
            continue;
        }
        const QString &s = r.Text;
        for (qsizetype i = 0; i < s.size();) {
            bool matched = false;
            for (const Token &tok : tokens) {
                if (QStringView(s).mid(i).startsWith(tok.Text, Qt::CaseSensitive)) {
                    rewritten += tok.Replacement;
                    // Jumps over the whole token in the source. The replacement is already in the
                    // result and is not searched again, so letters in it cannot be taken for
                    // tokens.
                    i += tok.Text.size();
                    matched = true;
                    break;
                }
            }
            // Ordinary codes such as d or mm fit no token and are copied one character at a time
            // for FormatDateTime.
            if (!matched)
                rewritten += s.at(i++);
        }
    }
    return FormatDateTime(rewritten, value, settings);
}

// ---- Relative date texts ----------------------------------------------------

namespace Relative {

// Midnight of the current local day. DayWord needs a whole day without a time for its comparisons.
TDateTime LocalToday() { return QDateToDateTime(QDate::currentDate()); }

namespace {
QString DayWord(const TLanguageTexts &t, TDateTime value, TDateTime today)
{
    // Cuts off the time, so that 45000.75 counts as the day 45000. Comparing with == is exact
    // here, because whole days have no rounding in a double, provided today is a whole day too.
    const double day = std::trunc(value);
    if (day == today)
        return t.SToday;
    if (day == today - 1)
        return t.SYesterday;
    if (day == today + 1)
        return t.STomorrow;
    return QString();
}
} // namespace

// A nearby day is named with its time, such as "heute, 14:30 Uhr", and other days get the long
// format with date and time. SmartShortDate makes the same choice but leaves out the time. A null
// date gives an empty text in both.
QString SmartDate(TDateTime value, bool relative, TDateTime today)
{
    if (IsNullDate(value))
        return QString();
    const auto t = LanguageTexts();
    if (relative) {
        const QString word = DayWord(*t, value, today);
        if (!word.isEmpty())
            return word + QStringLiteral(", ") + FormatDateTime(t->STimeShort, value);
    }
    return FormatDateTime(t->SDateTimeLong, value);
}

QString SmartShortDate(TDateTime value, bool relative, TDateTime today)
{
    if (IsNullDate(value))
        return QString();
    const auto t = LanguageTexts();
    if (relative) {
        const QString word = DayWord(*t, value, today);
        if (!word.isEmpty())
            return word;
    }
    return FormatDateTime(t->SDateShort, value);
}

QString SmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner, TDateTime today)
{
    // The times go first, so a range that begins and ends on the same day is shown as a single
    // date.
    from = std::trunc(from);
    to = std::trunc(to);
    if (from == to)
        return SmartShortDate(from, relative, today);
    const auto t = LanguageTexts();
    // Only the German notation, with or without a stored code, leaves out the parts both ends
    // share. Other languages and the unified formats show both dates in full.
    if (t->UnifiedDateTimeFormats || (!t->CurrentLanguageCode.isEmpty() && t->CurrentLanguageCode != u"DE"))
        return SmartShortDate(from, relative, today) + u' ' + joiner + u' ' + SmartShortDate(to, relative, today);
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(from, y1, m1, d1);
    DecodeDate(to, y2, m2, d2);
    // Written without words such as "heute", because the shortened start borrows its month and
    // year from this text.
    const QString toText = SmartShortDate(to, false, today);
    // With "-" as joiner, 3 to 7 May 2024 becomes "3. - 7.5.2024". If only the year is shared, 28
    // April to 3 May becomes "28.4. - 3.5.2024".
    if (y1 == y2 && m1 == m2)
        return QString::number(d1) + QStringLiteral(". ") + joiner + u' ' + toText;
    if (y1 == y2)
        return QString::number(d1) + u'.' + QString::number(m1) + QStringLiteral(". ") + joiner + u' ' + toText;
    // Across a change of year nothing can be borrowed, so both ends stand alone and may again use
    // the words for nearby days.
    return SmartShortDate(from, relative, today) + u' ' + joiner + u' ' + SmartShortDate(to, relative, today);
}

} // namespace Relative

// Makes old calls stand out while a developer runs the program under a debugger. Without one it
// does nothing, and the FormatSmart functions that call it first go on to give their answer.
void RaiseExceptionDeprecatedDateFunction(const QString &routine)
{
    if (DebuggerOutput::IsDebuggerAttached())
        throw EDeprecatedFunctionCall(routine);
}

QString FormatSmartTime(TDateTime value)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartTime"));
    // TimeOf drops the date, leaving only the time of day to be formatted.
    return FormatDateTime(LanguageTexts()->STimeShort, TimeOf(value));
}

QString FormatSmartDate(TDateTime value, bool relative)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartDate"));
    return Relative::SmartDate(value, relative, Relative::LocalToday());
}

QString FormatSmartShortDate(TDateTime value, bool relative)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartDateShortDate"));
    return Relative::SmartShortDate(value, relative, Relative::LocalToday());
}

// Takes the day from the local clock at each call. Code that must produce the same text for a
// fixed day should call the function in Relative and pass the day along.
QString FormatSmartShortDateRange(TDateTime from, TDateTime to, bool relative, const QString &joiner)
{
    RaiseExceptionDeprecatedDateFunction(QStringLiteral("FormatSmartShortDateRange"));
    return Relative::SmartShortDateRange(from, to, relative, joiner, Relative::LocalToday());
}

} // namespace SmartUtils

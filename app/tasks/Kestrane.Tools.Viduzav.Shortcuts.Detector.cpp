/*
 * Finds the words in a document's owner texts that may be initials and gives each a score and a
 * percentage. Init has to run first: it counts in how many texts a word occurs and sets up the
 * ignore words and rules. ComputePossibleShortcuts then splits each owner text with Words and
 * hands the words to Rate, which asks Known for a person with these initials and otherwise lets
 * the rules score the word. Percentages come last, as they depend on the run's best score. Words
 * also serves the counting, so candidates and counted words are cut alike.
 */
#include "Kestrane.Tools.Viduzav.Shortcuts.Detector.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Classes.h"
#include "os/Clipboard.h"
#include "rtl/Classes.h"
#include "rtl/FormatSettings.h"

#include <algorithm>

namespace {

// clang-format off
const char16_t *const kIgnoreWords[] = {
    u"via", u"bis", u"ggf", u"ggf.", u"und",
    u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag",
    u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
    u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};
// clang-format on

} // namespace

TShortcutDetector::TShortcutDetector(TMinutesData *minutesData)
    : FMinutesData(minutesData)
    , FScoreAdapters(std::make_unique<TScoreAdapters>())
    , FPossibleShortcuts(std::make_unique<TPossibleShortcuts>())
    , FForceSplitChars {u' ', u'!', u'(', u')', u'+', u',', u'/', u';', u'?'}
    , FOptionalSplitChars {u'-', u'.'}
{}

TShortcutDetector::~TShortcutDetector() = default;

// "AB/CD, AB." is cut into "AB", "CD", an empty piece between comma and blank, and "AB" without
// its dot; what remains is "AB" and "CD". The views point into the text behind line, which has to
// outlive them.
void TShortcutDetector::Words(QStringView line, QList<QStringView> &words) const
{
    words.clear();
    qsizetype start = 0;
    // Runs one step past the last character, so that the end of the text closes the last word as a
    // split character would.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !FForceSplitChars.contains(line[i]))
            continue;
        QStringView word = line.mid(start, i - start);
        start = i + 1;
        // "AB." and "AB.-" are "AB"; "A.B" stays.
        while (!word.isEmpty() && FOptionalSplitChars.contains(word.back()))
            word.chop(1);
        if (!word.isEmpty())
            words.append(word);
    }
    // std::unique drops only neighbours, so exact repeats must stand side by side; the
    // case-sensitive second compare keeps "AB", "ab", "AB" from staying mixed.
    std::sort(words.begin(), words.end(), [](QStringView a, QStringView b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    words.erase(std::unique(words.begin(), words.end(),
                            [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseSensitive) == 0; }),
                words.end());
}

void TShortcutDetector::Segmentize(const QString &line, TStringList &segments) const
{
    QList<QStringView> words;
    Words(line, words);
    for (QStringView word : words)
        segments.Add(word.toString());
}

// Repeats are dropped within a line only: a word that stands in two lines is added for both.
void TShortcutDetector::Segmentize(const TStringList &lines, TStringList &segments) const
{
    for (const QString &line : lines.Lines())
        Segmentize(line, segments);
}

// Words gives each word once per text, so a word that stands three times in one text adds 1: texts
// are counted, not occurrences.
void TShortcutDetector::CountSegments(const QString &text, QHash<QStringView, int> &counts)
{
    if (text.isEmpty())
        return;
    FTexts.append(text); // a shared copy: the views stay valid with it
    QList<QStringView> words;
    Words(FTexts.constLast(), words);
    for (QStringView word : words)
        ++counts[word];
}

bool TShortcutDetector::Init()
{
    // The counts and FTexts are emptied together, because the counts' keys are views into those
    // strings.
    FGlobalTextSegments.clear();
    FGlobalWhoSegments.clear();
    FTexts.clear();
    FKnownCache.clear();
    // Without this a second Init would register each rule again and count it twice in the score.
    FScoreAdapters->Clear();
    if (FMinutesData) {
        CountSegments(FMinutesData->Description(), FGlobalTextSegments);
        CountSegments(FMinutesData->Summary(), FGlobalTextSegments);
        const TMinutesItemsList *items = FMinutesData->Items();
        for (int i = 0; i < items->Count(); ++i) {
            CountSegments(items->Items(i)->Text(), FGlobalTextSegments);
            CountSegments(items->Items(i)->Owner(), FGlobalWhoSegments);
        }
    }
    FIgnoreWords.clear();
    for (const char16_t *word : kIgnoreWords)
        FIgnoreWords.insert(QString::fromUtf16(word).toLower());

    RegisterScoreAdapter(std::make_unique<TScoreAdapterAllWhoSections>(10));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterRefText>(15));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterAllTexts>(8));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterLength>(20));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterUpperCase>(25));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterPosition>(5));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterOnlyOneItem>(15));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterCharAndNumber>(15));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterOnlyLower>(-15));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterPossibleDateOrNumber>(-50));
    RegisterScoreAdapter(std::make_unique<TScoreAdapterHasChar>(-50));
    return true;
}

// Init empties the list, so a further rule has to be added after Init and before the rating.
void TShortcutDetector::RegisterScoreAdapter(std::unique_ptr<TScoreAdapter> adapter)
{
    FScoreAdapters->Add(std::move(adapter));
}

// The document's own contacts are asked before the providers, and the first provider with a hit
// ends the search. Misses are cached as well. The reference points into the hash and may not
// survive the next insert, so it has to be read before Known is called again.
const TShortcutDetector::TKnown &TShortcutDetector::Known(const QString &candidate)
{
    auto found = FKnownCache.find(candidate);
    if (found != FKnownCache.end())
        return *found;
    TKnown known;
    if (FMinutesData && FMinutesData->Contacts()->ByInitials(candidate, false)) {
        known = {true, QStringLiteral("TMinutesData")};
    } else {
        TMinutesContact contact;
        for (TContactProvider *provider : ContactProviders())
            if (provider->SearchFor(cfsInitials, candidate, contact)) {
                known = {true, provider->ClassName()};
                break;
            }
    }
    return *FKnownCache.insert(candidate, known);
}

double TShortcutDetector::Rate(const QString &candidate, int row, const TMinutesItem *item)
{
    const TKnown &known = Known(candidate);
    // A known person wins over the ignore list: "Mai" is lowered to "mai" and dropped unless
    // somebody has these initials. The 0 returned cannot raise the best score.
    if (!known.IsKnown && FIgnoreWords.contains(candidate.toLower()))
        return 0;
    auto data = std::make_unique<TShortcutData>();
    data->FShortcutText = candidate;
    data->FScore = 1;
    data->FIsKnown = known.IsKnown;
    data->FKnownSource = known.Source;
    data->FRowNumber = row;
    const QString &owner = item->Owner();
    const qsizetype at = owner.indexOf(candidate, 0, Qt::CaseSensitive);
    // For the owner text "XY, AB" and the candidate "AB", at is 4: the place becomes 5, the
    // character before is the blank, and the one after stays empty.
    if (at >= 0) {
        data->FCursorPos = int(at) + 1;
        if (at > 0)
            data->FPreChar = owner.at(at - 1);
        if (at + candidate.size() < owner.size())
            data->FPostChar = owner.at(at + candidate.size());
    }
    data->FReferenceCountOther = FGlobalTextSegments.value(candidate, 0);
    data->FReferenceCountWho = FGlobalWhoSegments.value(candidate, 0);
    // A known candidate skips the rules, so it keeps the score 1 and has no rule lines in the
    // report.
    if (!data->FIsKnown)
        data->FScore = FScoreAdapters->Score(this, data.get(), item);
    // Read before the move below, which leaves data null.
    const double score = data->FScore;
    FPossibleShortcuts->Add(std::move(data));
    return score;
}

void TShortcutDetector::ComputePossibleShortcuts()
{
    if (!FMinutesData)
        return;
    // Candidates of an earlier call stand before this index and keep their percentages.
    const int first = FPossibleShortcuts->Count();
    double best = 0;
    QList<QStringView> words;
    const TMinutesItemsList *items = FMinutesData->Items();
    for (int row = 0; row < items->Count(); ++row) {
        const TMinutesItem *item = items->Items(row);
        Words(item->Owner(), words);
        for (QStringView word : words)
            best = std::max(best, Rate(word.toString(), row, item));
    }
    // A second pass, since the best score is known only after all entries are rated. With a best
    // of 50 the divisor is 55, so a score of 20 becomes about 36.4 %; a best of 0 is caught before
    // it could become the divisor.
    for (int i = first; i < FPossibleShortcuts->Count(); ++i) {
        TShortcutData *data = FPossibleShortcuts->GetItem(i);
        if (data->FIsKnown)
            data->FScorePercent = 100;
        else if (best <= 0)
            data->FScorePercent = 0;
        else
            // The best unknown candidate gets about 90.9 %: known ones rank first.
            data->FScorePercent = 100 / (best * 1.1) * data->FScore;
    }
}

QString TShortcutDetector::DebugReport() const
{
    QString report;
    for (const TShortcutData *data : *FPossibleShortcuts) {
        report += Format(QStringLiteral("%.3d - %s (Score: %f)(Score %%: %f)(IsKnown: %s)"), data->FRowNumber,
                         data->FShortcutText, data->FScore, data->FScorePercent,
                         data->FIsKnown ? QStringLiteral("True") : QStringLiteral("False")) +
            QStringLiteral(" [") + data->FKnownSource + QStringLiteral("]\r\n") + data->DebugStr();
    }
    return report;
}

void TShortcutDetector::DebugPossibleShortcuts() const { Clipboard::SetAsText(DebugReport()); }

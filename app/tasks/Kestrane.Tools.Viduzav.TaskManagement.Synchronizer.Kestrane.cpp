#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"

#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "os/KnownFolders.h"
#include "os/WindowClasses.h"
#include "rtl/AnsiCodePage.h"
#include "rtl/Canvas.h"
#include "rtl/Classes.h"

#include <QFile>
#include <QSemaphore>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

// Eight bytes as one number, the first byte lowest.
quint64 WordAt(const char *at) { return qFromLittleEndian<quint64>(at); }

// The eight bytes with their ASCII letters lowered: a byte gets 0x20 added
// when it is below 0x80 and between "A" and "Z".
quint64 LowerWord(quint64 word)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    const quint64 heptets = word & (0x7F * Ones);
    const quint64 aboveZ = heptets + (0x7F - 'Z') * Ones;
    const quint64 fromA = heptets + (0x80 - 'A') * Ones;
    const quint64 upper = ~word & (fromA ^ aboveZ) & (0x80 * Ones);
    return word | upper >> 2;
}

// Up to eight bytes as one word, padded with zeros.
quint64 ShortWordAt(const char *at, qsizetype n)
{
    char padded[8] = {};
    if (n > 0)
        memcpy(padded, at, size_t(n));
    return WordAt(padded);
}

quint64 SameWord(quint64 word) { return word; }

// True when the n bytes at a and b are alike, word by word as the view
// sees them; the last word is read where the bytes end. GUIDs are a few
// dozen bytes and compared once per line: this is cheaper than a call that
// first works out how to compare.
template<quint64 (*View)(quint64)>
Q_ALWAYS_INLINE bool SameWords(const char *a, const char *b, qsizetype n)
{
    if (n < 8)
        return View(ShortWordAt(a, n)) == View(ShortWordAt(b, n));
    for (qsizetype at = 0; at + 8 <= n; at += 8) {
        if (View(WordAt(a + at)) != View(WordAt(b + at)))
            return false;
    }
    return View(WordAt(a + n - 8)) == View(WordAt(b + n - 8));
}

// The same bytes, or the same with their ASCII letters lowered.
Q_ALWAYS_INLINE bool SameBytes(const char *a, const char *b, qsizetype n) { return SameWords<SameWord>(a, b, n); }
bool SameLoweredBytes(const char *a, const char *b, qsizetype n) { return SameWords<LowerWord>(a, b, n); }

// A field's name as a word of up to eight lowered bytes, the first byte
// lowest, and which of the word's bytes it fills.
struct TFieldName
{
    quint64 Bytes = 0;
    quint64 Mask = 0;
    qsizetype Length = 0;
    int Field = -1;
};

template<qsizetype N>
constexpr TFieldName FieldName(const char (&name)[N], KestraneExchange::TTaskField field)
{
    static_assert(N - 1 <= 8);
    TFieldName word {0, 0, N - 1, int(field)};
    for (qsizetype i = 0; i < N - 1; ++i) {
        word.Bytes |= quint64(quint8(name[i])) << (8 * i);
        word.Mask |= quint64(0xFF) << (8 * i);
    }
    return word;
}

using KestraneExchange::TTaskField;
constexpr TFieldName FieldNames[] = {
    FieldName("id", TTaskField::Id),           FieldName("workflow", TTaskField::Workflow),
    FieldName("percent", TTaskField::Percent), FieldName("state", TTaskField::State),
    FieldName("duedate", TTaskField::DueDate), FieldName("link", TTaskField::Link),
};

// The field a name's last part names, compared without regard to case;
// -1 for none of the product's.
int FieldOf(QByteArrayView suffix)
{
    if (suffix.isEmpty() || suffix.size() > 8)
        return -1;
    const quint64 word = LowerWord(ShortWordAt(suffix.data(), suffix.size()));
    for (const TFieldName &name : FieldNames) {
        if (name.Length == suffix.size() && (word & name.Mask) == name.Bytes)
            return name.Field;
    }
    return -1;
}

// The field whose name and "=" start at the bytes, compared as FieldOf
// does; sets equals to its "=". Needs nine bytes to read ("WORKFLOW="); -1
// for none of the product's.
int FieldAt(const char *at, const char *&equals)
{
    const quint64 word = LowerWord(WordAt(at));
    for (const TFieldName &name : FieldNames) {
        if ((word & name.Mask) == name.Bytes && at[name.Length] == '=') {
            equals = at + name.Length;
            return name.Field;
        }
    }
    return -1;
}

// The line break at or after from, or end. Looked for a word at a time: a
// word holds one where a byte XORed with "\n" is zero, and the lowest byte
// the test marks is the first such.
const char *LineBreakFrom(const char *from, const char *end)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    const char *at = from;
    for (; end - at >= 8; at += 8) {
        const quint64 word = WordAt(at) ^ ('\n' * Ones);
        const quint64 zeros = (word - Ones) & ~word & (0x80 * Ones);
        if (zeros)
            return at + std::countr_zero(zeros) / 8;
    }
    for (; at < end; ++at) {
        if (*at == '\n')
            return at;
    }
    return end;
}

// A value's place is kept in 32 bits: the text read is at most twice as
// long as the file (UTF-8 of a UTF-16 file).
static_assert(KestraneExchange::MaxFileSize * 2 < qint64(std::numeric_limits<quint32>::max()));

// The slots of a run's GUIDs, compared with their ASCII letters lowered:
// an open-addressing table, filled once and never grown, as a node per GUID
// costs more than the few compares of a probe. An entry is a slot and a part
// of its key's hash, which most probes that miss end on without comparing
// keys; each slot keeps the spelling that first took it.
class TSlotIndex
{
public:
    explicit TSlotIndex(qsizetype count) : FEntries(std::bit_ceil(size_t(std::max<qsizetype>(count, 4)) * 2))
    {
        FKeys.reserve(size_t(count));
    }

    // The slot of the key; -1 when it has none.
    int Find(QByteArrayView key) const
    {
        const quint64 hash = HashOf(key);
        for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const TEntry &entry = FEntries[at];
            if (entry.Slot < 0 || (entry.Tag == Tag(hash) && IsKey(entry.Slot, key)))
                return entry.Slot;
        }
    }
    // The slot of the key, which gets the next one when it has none yet.
    int FindOrInsert(QByteArrayView key)
    {
        const quint64 hash = HashOf(key);
        for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            TEntry &entry = FEntries[at];
            if (entry.Slot < 0) {
                entry = {Tag(hash), qint32(FKeys.size())};
                FKeys.push_back(key);
                return entry.Slot;
            }
            if (entry.Tag == Tag(hash) && IsKey(entry.Slot, key))
                return entry.Slot;
        }
    }
    // The slots given.
    int Count() const { return int(FKeys.size()); }
    // The spelling that first took the slot.
    QByteArrayView Key(int slot) const { return FKeys[size_t(slot)]; }

private:
    struct TEntry
    {
        quint32 Tag = 0;
        qint32 Slot = -1;
    };
    size_t Mask() const { return FEntries.size() - 1; }
    static quint32 Tag(quint64 hash) { return quint32(hash >> 32); }
    bool IsKey(int slot, QByteArrayView key) const
    {
        const QByteArrayView own = FKeys[size_t(slot)];
        return own.size() == key.size() && SameLoweredBytes(own.data(), key.data(), key.size());
    }
    // The lowered key folded a word at a time and mixed, from a seed of the
    // process: a GUID is a few words, for which the general hash costs
    // several times as much. The last word is read where it ends, over
    // bytes already folded in.
    quint64 HashOf(QByteArrayView key) const
    {
        constexpr quint64 Odd = 0x9E3779B97F4A7C15ull;
        const auto mix = [](quint64 h) {
            h *= Odd;
            return h ^ h >> 29;
        };
        quint64 h = FSeed ^ quint64(key.size());
        const char *at = key.data();
        const qsizetype size = key.size();
        if (size < 8)
            return mix(mix(h ^ LowerWord(ShortWordAt(at, size))));
        for (qsizetype done = 0; done + 8 < size; done += 8)
            h = mix(h ^ LowerWord(WordAt(at + done)));
        return mix(mix(h ^ LowerWord(WordAt(at + size - 8))));
    }

    std::vector<TEntry> FEntries; // at most half of them used, so a probe ends
    std::vector<QByteArrayView> FKeys; // by slot
    quint64 FSeed = QHashSeed::globalSeed();
};

constexpr TColor DoneColor = RGB(158, 193, 28);
constexpr TColor OverDueColor = RGB(226, 29, 28);
constexpr TColor OpenColor = RGB(243, 220, 76);
constexpr TColor OpenTextColor = RGB(80, 80, 80);
constexpr TColor CanceledColor = RGB(192, 192, 192);

// Only the letters a to z are raised, as the product's own texts are.
QString UpperAsciiLetters(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

void SetColors(TTaskItemLink &link, TColor fill, TColor text)
{
    link.SetColor(fill);
    link.SetColorText(text);
}

// A badge text and its width, known at its first use.
struct TBadge
{
    QString Text;
    int Width = -1;
    bool Given = false; // to a link in this run
};

// The badges of a run: each text translated when first given, an open
// task's text built once per state and percentage, and each size taken
// from what earlier runs measured in the badges' font or measured once on
// the worker's canvas, which is made only then.
class TBadges
{
public:
    explicit TBadges(TTrackSynchronizerTaskItemsThread &owner) : FOwner(owner), FFont(owner.OwnerFont())
    {
        FFont.Size = 8;
        FOpenAt.fill(-1);
        if (TBadgeSizes *sizes = FOwner.OwnerBadgeSizes())
            FKnown = sizes->Known(FFont);
    }

    // "<STATE> [<percent>%]"; a known state with a percentage from 0 to 100
    // is found by position, anything else by a look-up.
    TBadge &Open(int state, int percent)
    {
        if (const int *at = OpenAt(state, percent); at && *at >= 0)
            return FOpen[size_t(*at)];
        return NewOpen(state, percent);
    }

    // Gives the link the badge's text and size.
    void Put(TTaskItemLink &link, TBadge &badge)
    {
        badge.Given = true;
        link.SetText(badge.Text);
        link.SetHeight(FKnown.Height >= 0 ? FKnown.Height : MeasureHeight());
        link.SetWidth(Sized(badge).Width);
    }

    // Makes the open badges the last run gave ready, with their sizes:
    // most runs give the same again.
    void MakeReady()
    {
        for (const int at : std::as_const(FKnown.OpenBadges))
            Sized(Open(at / (MaxPercent + 1), at % (MaxPercent + 1)));
    }

    // Keeps what this run measured, and which open badges it gave, for the
    // runs to come.
    void KeepSizes()
    {
        TBadgeSizes *sizes = FOwner.OwnerBadgeSizes();
        if (!sizes)
            return;
        QList<int> given;
        for (int at = 0; at < int(FOpenAt.size()); ++at) {
            if (FOpenAt[size_t(at)] >= 0 && FOpen[size_t(FOpenAt[size_t(at)])].Given)
                given.append(at);
        }
        if (!FMeasured && given == FKnown.OpenBadges)
            return;
        FKnown.OpenBadges = std::move(given);
        sizes->Store(FFont, FKnown);
    }

    TBadge &WaitsForCheck()
    {
        return Once(FWaitsForCheck, [] { return Translate(QStringLiteral("ERLEDIGT - WARTET AUF KONTROLLE")); });
    }
    TBadge &WaitsForReview()
    {
        return Once(FWaitsForReview,
                    [] { return Translate(QStringLiteral("ERLEDIGT - WARTET AUF WIRKSAMKEITSPRÜFUNG")); });
    }
    TBadge &Done()
    {
        return Once(FDone, [] { return Translate(QStringLiteral("ERLEDIGT")); });
    }
    TBadge &Canceled()
    {
        return Once(FCanceled, [] { return Translate(QStringLiteral("ABGEBROCHEN")); });
    }
    TBadge None;

private:
    // The first time of a badge in a run (a few per run, against a look-up
    // per task) is kept out of the way of the look-ups.
    Q_NEVER_INLINE TBadge &NewOpen(int state, int percent)
    {
        int *at = OpenAt(state, percent);
        const bool usual = at != nullptr;
        if (!usual)
            at = &FOpenOthers.try_emplace(quint64(quint32(state)) << 32 | quint32(percent), -1).first->second;
        if (*at < 0) {
            const QString upperState = usual ? UpperState(state) : QString();
            *at = int(FOpen.size());
            FOpen.push_back({upperState + QStringLiteral(" [") + QString::number(percent) + QStringLiteral("%]")});
        }
        return FOpen[size_t(*at)];
    }
    // The place of a known state's badge with a percentage from 0 to 100;
    // null for any other.
    int *OpenAt(int state, int percent)
    {
        if (state < 0 || state >= StateCount || percent < 0 || percent > MaxPercent)
            return nullptr;
        return &FOpenAt[size_t(state * (MaxPercent + 1) + percent)];
    }
    template<class Text>
    static TBadge &Once(std::optional<TBadge> &badge, Text text)
    {
        if (!badge)
            badge.emplace(TBadge {text()});
        return *badge;
    }
    const QString &UpperState(int state)
    {
        std::optional<QString> &upper = FUpperStates[state];
        if (!upper)
            upper = UpperAsciiLetters(KestraneExchange::StateText(state));
        return *upper;
    }

    TCanvas &Canvas()
    {
        if (!FCanvas) {
            FCanvas = FOwner.OwnerCanvas();
            FCanvas->Font = FFont;
        }
        FMeasured = true;
        return *FCanvas;
    }
    Q_NEVER_INLINE int MeasureHeight()
    {
        FKnown.Height = Canvas().TextHeight(QStringLiteral("jÜ")) + 4;
        return FKnown.Height;
    }
    // The badge with its width, measured when not known yet.
    TBadge &Sized(TBadge &badge)
    {
        if (badge.Width < 0)
            MeasureWidth(badge);
        return badge;
    }
    Q_NEVER_INLINE void MeasureWidth(TBadge &badge)
    {
        const auto known = FKnown.Widths.constFind(badge.Text);
        if (known != FKnown.Widths.cend()) {
            badge.Width = *known;
            return;
        }
        badge.Width = Canvas().TextWidth(badge.Text) + 10;
        FKnown.Widths.insert(badge.Text, badge.Width);
    }

    static constexpr int StateCount = 8;
    std::optional<QString> FUpperStates[StateCount];
    std::optional<TBadge> FWaitsForCheck;
    std::optional<TBadge> FWaitsForReview;
    std::optional<TBadge> FDone;
    std::optional<TBadge> FCanceled;
    static constexpr int MaxPercent = 100;
    std::deque<TBadge> FOpen; // made in this run, which keeps their places
    std::array<int, StateCount *(MaxPercent + 1)> FOpenAt; // the place in FOpen, or -1
    std::unordered_map<quint64, int> FOpenOthers;
    TTrackSynchronizerTaskItemsThread &FOwner;
    TFont FFont;
    TBadgeSizes::TKnown FKnown;
    TCanvas *FCanvas = nullptr;
    bool FMeasured = false;
};

// The due dates of a run's tasks: many share one, and the last text read
// is kept with its date.
class TDueDates
{
public:
    TDateTime Of(QLatin1StringView text)
    {
        if (!FText || FText->size() != text.size() || !SameBytes(FText->data(), text.data(), text.size())) {
            FText = text;
            FDate = SmartUtils::UnifiedStrToDate(text);
        }
        return FDate;
    }

private:
    std::optional<QLatin1StringView> FText; // none before the first
    TDateTime FDate = 0;
};

// Kept out of the way of the badges, which seldom need it.
Q_NEVER_INLINE void ReportUnusualState(int state)
{
    SmartUtils::DebugOut(QStringLiteral("WF-TASK-STATE: %1").arg(state));
}

// The badge of one answered task, by its workflow, state and percentage;
// an open task's due date is asked for only then.
template<class DueDate>
void SetBadge(TTaskItemLink &link, int workflow, int state, int percent, DueDate dueDate, TDateTime today,
              TBadges &badges)
{
    if (workflow == 32 && state == 0 && percent > 0)
        state = 1;
    switch (workflow) {
    case 32: {
        badges.Put(link, badges.Open(state, percent));
        const TDateTime due = dueDate();
        const bool overdue = due > 1 && today > std::floor(due);
        SetColors(link, overdue ? OverDueColor : OpenColor, overdue ? clWhite : OpenTextColor);
        if (state == 1 || state == 3)
            link.SetState(tisInProgress);
        else
            link.SetState(tisNotDone);
        if (state != 0 && state != 1 && state != 3)
            ReportUnusualState(state);
        link.SetOverDue(overdue);
        break;
    }
    case 48:
        badges.Put(link, badges.WaitsForCheck());
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 64:
        badges.Put(link, badges.WaitsForReview());
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 81:
        badges.Put(link, badges.Done());
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        link.SetCompleted(true);
        break;
    case 82:
        badges.Put(link, badges.Canceled());
        SetColors(link, CanceledColor, clBlack);
        link.SetState(tisCanceled);
        break;
    default:
        badges.Put(link, badges.None);
        if (state != 1) {
            SetColors(link, DoneColor, clWhite);
            link.SetCompleted(true);
        }
        break;
    }
    if (percent == 100)
        SetColors(link, DoneColor, clWhite);
}

// Removes the exchange file however the run ends: it holds the document's
// task list and the product's answers. Once the file has been read, it is
// removed on a free thread of the pool while the answer is turned into
// links, as dropping a file of a few hundred kilobytes costs the file
// system about as long as reading it; the run still ends only once the
// file is gone.
class TRemoveFile
{
public:
    explicit TRemoveFile(QString fileName) : FFileName(std::move(fileName)) {}
    TRemoveFile(const TRemoveFile &) = delete;
    TRemoveFile &operator=(const TRemoveFile &) = delete;
    ~TRemoveFile()
    {
        if (FRemoved)
            FRemoved->acquire();
        else if (!FFileName.isEmpty())
            QFile::remove(FFileName);
    }

    const QString &FileName() const { return FFileName; }
    // With no thread of the pool free, the file is removed at the end.
    void RemoveAlongside()
    {
        auto removed = std::make_shared<QSemaphore>();
        if (QThreadPool::globalInstance()->tryStart([name = FFileName, removed] {
                QFile::remove(name);
                removed->release();
            }))
            FRemoved = std::move(removed);
    }

private:
    QString FFileName;
    std::shared_ptr<QSemaphore> FRemoved; // released once removed alongside
};

QByteArray ReadExchangeFile(const QString &fileName)
{
    QFile file(fileName);
    const auto tooLarge = [&fileName] {
        return EInOutError(QStringLiteral("Die Austauschdatei \"%1\" ist zu groß.").arg(fileName));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Austauschdatei \"%1\" kann nicht gelesen werden.").arg(fileName));
    const qint64 size = file.size();
    if (size > KestraneExchange::MaxFileSize)
        throw tooLarge();
    // Room for what the file holds and a byte more, which shows a file that
    // has grown since; only such a file is read on, up to the bound.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0)
        throw EInOutError(QStringLiteral("Die Austauschdatei \"%1\" kann nicht gelesen werden.").arg(fileName));
    bytes.truncate(qsizetype(read));
    if (read > size)
        bytes += file.read(KestraneExchange::MaxFileSize + 1 - read);
    if (bytes.size() > KestraneExchange::MaxFileSize)
        throw tooLarge();
    return bytes;
}

// A database name that can stand in a link as it is.
bool IsPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!((c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

bool IsLinkableFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    for (const QChar c : fileName) {
        if (c == u'"' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

// ---- TKestraneTaskItemLink --------------------------------------------------------

QString TKestraneTaskItemLink::Link() const
{
    if (FProductLinkSize == 0)
        return TTaskItemLink::Link();
    const QByteArrayView bytes(FProductLink, FProductLinkSize);
    return FProductLinkUtf8 ? QString::fromUtf8(bytes) : AnsiToString(bytes);
}

void TKestraneTaskItemLink::SetLink(QString value)
{
    FProductLinkSize = 0;
    TTaskItemLink::SetLink(std::move(value));
}

void TKestraneTaskItemLink::SetProductLink(QByteArrayView bytes, bool utf8)
{
    if (bytes.size() > KeptBytes) {
        SetLink(utf8 ? QString::fromUtf8(bytes) : AnsiToString(bytes));
        return;
    }
    TTaskItemLink::SetLink(QString());
    if (!bytes.isEmpty())
        memcpy(FProductLink, bytes.data(), size_t(bytes.size()));
    FProductLinkSize = quint8(bytes.size());
    FProductLinkUtf8 = utf8;
}

void TKestraneTaskItemLink::OpenLink()
{
    try {
        // The shell opens only web, mail, "kestrane:" and local file
        // addresses; the product's link is outside input.
        SmartUtils::DoDocumentAction(nullptr, Link(), QStringLiteral("OPEN"), QString());
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

// ---- TTrackKestraneTaskItemsThread --------------------------------------------------

QString TTrackKestraneTaskItemsThread::StatusText()
{
    return Translate(QStringLiteral("Aufgaben werden synchronisiert mit Kestrane Arden|Bellis|Corvid|Dunmore..."));
}

void TTrackKestraneTaskItemsThread::Execute()
{
    TTrackSynchronizerTaskItemsThread *owner = OwnerThread();
    const TMinutesItemsList *items = owner->MinutesItems();
    QStringList guids;
    guids.reserve(items->Count());
    for (int i = 0; i < items->Count(); ++i)
        guids.append(items->Items(i)->GUID());
    // The spellings share the list of GUIDs until the answer is read; once
    // they are gone, each GUID is handed on to its link as it is.
    std::optional<KestraneExchange::TTaskNames> tasks(std::in_place, guids);

    // The file lives in the user's own temporary folder, made for this run
    // alone (mode 0600), and goes when the run ends.
    QFile file;
    TRemoveFile exchange(KnownFolders::OpenTempFile(SmartUtils::GetTempPath(), QStringLiteral("tmp"), file));
    if (exchange.FileName().isEmpty())
        throw EInOutError(QStringLiteral("Die Austauschdatei kann nicht angelegt werden."));
    const QByteArray request = KestraneExchange::WriteRequestFile(*tasks);
    {
        // Written through the file as it was made, not reopened: nothing
        // else knows its name yet, and it lives only for the run.
        if (file.write(request) != request.size() || !file.flush())
            throw EInOutError(
                QStringLiteral("Die Austauschdatei \"%1\" kann nicht geschrieben werden.").arg(exchange.FileName()));
        file.close();
    }

    // What reading the answer needs, and the work that does not depend on
    // it, is done while the product works on the request; when no window
    // took the request, it is done after. A link is made for every task,
    // and a task the product does not answer drops its own.
    std::optional<KestraneExchange::TAnswerReader> reader;
    std::optional<TBadges> badges;
    TDateTime today = 0;
    std::vector<std::unique_ptr<TKestraneTaskItemLink>> links;
    const auto prepare = [&] {
        if (reader)
            return;
        reader.emplace(*tasks);
        today = UTC::Today();
        badges.emplace(*owner);
        badges->MakeReady();
        links.reserve(size_t(guids.size()));
        for (qsizetype task = 0; task < guids.size(); ++task)
            links.push_back(std::make_unique<TKestraneTaskItemLink>(QString()));
    };
    const auto terminated = [owner] { return owner->Terminated(); };
    if (owner->Terminated() || !owner->Pause(FPauseMs))
        return;
    // Whether a window took it or not: the file then holds the answer or
    // only the program's lines.
    SendBroadcast(KestraneExchange::ProductWindowClass(), KestraneExchange::RequestText(exchange.FileName()),
                  FSendBoundMs, terminated, prepare);
    if (owner->Terminated() || !owner->Pause(FPauseMs))
        return;
    prepare();
    const QByteArray bytes = ReadExchangeFile(exchange.FileName());
    exchange.RemoveAlongside();
    const KestraneExchange::TAnswer answer = reader->Read(bytes, request);
    reader.reset();
    tasks.reset();

    using KestraneExchange::TTaskField;
    TDueDates dueDates;
    // The links were made before the wait and are seldom in the cache by
    // now: asking for the next ones while one is filled lets their loads
    // overlap instead of waiting for each in turn.
    constexpr int Ahead = 4;
    const auto prefetch = [](const void *object, size_t size) {
        for (size_t at = 0; at < size; at += 64)
            __builtin_prefetch(static_cast<const char *>(object) + at, 1);
    };
    for (int task = 0; task < guids.size(); ++task) {
        if (task + Ahead < guids.size())
            prefetch(links[size_t(task + Ahead)].get(), sizeof(TKestraneTaskItemLink));
        if (!answer.HasValue(task, TTaskField::Id))
            continue;
        TKestraneTaskItemLink *link = links[size_t(task)].get();
        link->SetGUID(std::move(guids[task]));
        owner->ItemConnectorList()->Add(std::move(links[size_t(task)]));
        const int workflow = answer.IntValue(task, TTaskField::Workflow);
        const int percent = answer.IntValue(task, TTaskField::Percent);
        const int state = answer.IntValue(task, TTaskField::State);
        link->SetProductLink(answer.Raw(task, TTaskField::Link), answer.Utf8());
        const auto dueDate = [&answer, &dueDates, task] {
            return dueDates.Of(answer.AsciiValue(task, TTaskField::DueDate));
        };
        SetBadge(*link, workflow, state, percent, dueDate, today, *badges);
    }
    badges->KeepSizes();
}

// ---- Broadcast ---------------------------------------------------------------------

bool SendBroadcast(const QString &windowClass, const QByteArray &text, int timeoutMs,
                   const std::function<bool()> &cancelled, const std::function<void()> &whileWaiting)
{
    bool waitedYet = false;
    const std::function<void()> firstWait = [&] {
        if (whileWaiting && !std::exchange(waitedYet, true))
            whileWaiting();
    };
    TBroadcastData data {text, windowClass, false};
    TCopyDataMessage message;
    message.Msg = WM_COPYDATA;
    message.DwData = 0;
    // The text with its terminating zero, as the receiver reads it.
    message.Data = data.Text + '\0';
    for (const TWindowHandle &window : WindowClasses::FindWindows(data.WindowClass, timeoutMs, cancelled)) {
        if (cancelled && cancelled())
            break;
        message.WParam = window.ProcessId;
        const std::optional<qint64> result =
            WindowClasses::SendCopyData(window, message, timeoutMs, cancelled, firstWait);
        if (result && *result > 0) {
            data.Success = true;
            break;
        }
    }
    return data.Success;
}

// ---- The exchange file ---------------------------------------------------------------

QString KestraneExchange::ProductWindowClass() { return QStringLiteral("TFormCenterMain"); }

QByteArray KestraneExchange::RequestText(const QString &exchangeFileName)
{
    return "DE.KESTRANE.TOOLS.MINUTES.BROADCAST:TASKS.SYNCHRONIZE=" + StringToAnsi(exchangeFileName);
}

KestraneExchange::TTaskNames::TTaskNames(const QStringList &guids, bool utf8) : FGuids(guids)
{
    // A character is one byte in the code page: the spellings are written
    // straight into bytes of their exact size.
    qsizetype size = 0;
    for (const QString &guid : guids)
        size += guid.size();
    if (utf8)
        FSpellings.reserve(size + 16);
    else
        FSpellings.resize(size);
    FEnds.reserve(size_t(guids.size()));
    qsizetype end = 0;
    // The GUIDs' texts lie apart on the heap and are seldom in the cache by
    // now: asking for the next ones while one is converted lets their loads
    // overlap instead of waiting for each in turn.
    constexpr qsizetype Ahead = 8;
    for (qsizetype i = 0; i < guids.size(); ++i) {
        if (i + Ahead < guids.size()) {
            const QString &next = guids.at(i + Ahead);
            __builtin_prefetch(next.constData());
            __builtin_prefetch(next.constData() + next.size());
        }
        if (utf8) {
            FSpellings += guids.at(i).toUtf8();
            end = FSpellings.size();
        } else {
            end = WriteAnsi(FSpellings.data() + end, guids.at(i)) - FSpellings.constData();
        }
        FEnds.push_back(end);
    }
}

QByteArrayView KestraneExchange::TTaskNames::Spelling(qsizetype task) const
{
    const qsizetype start = task == 0 ? 0 : FEnds[size_t(task - 1)];
    return QByteArrayView(FSpellings.constData() + start, FEnds[size_t(task)] - start);
}

QByteArray KestraneExchange::WriteRequestFile(const TTaskNames &tasks)
{
    // Written straight into a buffer of the right size: a line is a handful
    // of short pieces, and appending each on its own costs more than its
    // bytes.
    constexpr QByteArrayView Task = "Task.";
    constexpr QByteArrayView LineEnd = "\r\n";
    constexpr QByteArrayView Count = "Task.Count=";
    constexpr qsizetype MaxDigits = 11;
    QByteArray bytes(tasks.AllSpellings().size() + tasks.Count() * (Task.size() + MaxDigits + 1 + LineEnd.size()) +
                         Count.size() + MaxDigits + LineEnd.size(),
                     Qt::Uninitialized);
    char *out = bytes.data();
    const auto put = [&out](QByteArrayView piece) {
        memcpy(out, piece.data(), size_t(piece.size()));
        out += piece.size();
    };
    const auto putNumber = [&out](qsizetype number) { out = std::to_chars(out, out + MaxDigits, number).ptr; };
    for (qsizetype i = 0; i < tasks.Count(); ++i) {
        put(Task);
        putNumber(i);
        *out++ = '=';
        put(tasks.Spelling(i));
        put(LineEnd);
    }
    put(Count);
    putNumber(tasks.Count());
    put(LineEnd);
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QByteArrayView KestraneExchange::TAnswer::Raw(int task, TTaskField field) const
{
    if (task < 0 || size_t(task) >= FSlotOfTask.size())
        return QByteArrayView();
    const TSpan &span = FValues[size_t(FSlotOfTask[size_t(task)]) * TaskFieldCount + size_t(field)];
    return span.Start == 0 ? QByteArrayView() : QByteArrayView(FBytes.constData() + span.Start - 1, span.Size);
}

QString KestraneExchange::TAnswer::Value(int task, TTaskField field) const
{
    const QByteArrayView value = Raw(task, field);
    return FUtf8 ? QString::fromUtf8(value) : AnsiToString(value);
}

int KestraneExchange::TAnswer::IntValue(int task, TTaskField field) const
{
    // Mostly a few plain digits, read as they stand; else a decimal number
    // with an optional sign, blanks around it allowed.
    QByteArrayView digits = Raw(task, field);
    if (!digits.isEmpty() && digits.size() <= 9) {
        int plain = 0;
        qsizetype at = 0;
        for (; at < digits.size() && digits[at] >= '0' && digits[at] <= '9'; ++at)
            plain = plain * 10 + (digits[at] - '0');
        if (at == digits.size())
            return plain;
    }
    digits = digits.trimmed();
    if (digits.startsWith('+') && !digits.sliced(1).startsWith('-'))
        digits = digits.sliced(1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
    return error == std::errc() && end == digits.end() && !digits.isEmpty() ? number : 0;
}

// The slots of a run's tasks for GUIDs spelled one way: tasks of the same
// GUID, in any letter case, share one.
struct KestraneExchange::TAnswerReader::TIndex
{
    explicit TIndex(const TTaskNames &spelled);

    TSlotIndex Slots;
    std::vector<int> SlotOfTask;
    // No GUID holds a "=" or a line break.
    bool PlainNames = true;
};

KestraneExchange::TAnswerReader::TIndex::TIndex(const TTaskNames &spelled) : Slots(spelled.Count())
{
    SlotOfTask.reserve(size_t(spelled.Count()));
    for (qsizetype task = 0; task < spelled.Count(); ++task)
        SlotOfTask.push_back(Slots.FindOrInsert(spelled.Spelling(task)));
    const QByteArray &spellings = spelled.AllSpellings();
    PlainNames = !spellings.contains('=') && !spellings.contains('\n');
}

KestraneExchange::TAnswerReader::TAnswerReader(const TTaskNames &tasks)
    : FTasks(tasks)
    , FIndex(std::make_unique<TIndex>(tasks))
{}

KestraneExchange::TAnswerReader::~TAnswerReader() = default;

KestraneExchange::TAnswer KestraneExchange::TAnswerReader::Read(const QByteArray &bytes, QByteArrayView request) const
{
    if (bytes.size() > MaxFileSize)
        throw EInOutError(QStringLiteral("Die Austauschdatei ist zu groß."));
    TAnswer answer;
    // A byte-order mark names the encoding; the text is then kept as UTF-8,
    // and the GUIDs are spelled in it.
    std::optional<TTaskNames> inUtf8;
    std::optional<TIndex> utf8Index;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        QString text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        answer.FBytes = text.toUtf8();
        answer.FUtf8 = true;
        utf8Index.emplace(inUtf8.emplace(FTasks.Guids(), true));
    } else {
        answer.FBytes = bytes;
    }
    const TIndex &index = utf8Index ? *utf8Index : *FIndex;
    const TSlotIndex &guidSlots = index.Slots;
    answer.FSlotOfTask = index.SlotOfTask;
    answer.FValues.resize(size_t(guidSlots.Count()) * TaskFieldCount);

    // One pass over the lines, each given to the task and field it names:
    // "<GUID>.<FIELD>", split at the last "." as no field has one. The
    // product writes a task's lines together and the tasks in the order
    // asked, with the GUIDs as they were asked for: the last line's task and
    // the one after it are tried as spelled before the line's GUID is
    // looked up.
    const char *const allEnd = answer.FBytes.constData() + answer.FBytes.size();
    const char *all = answer.FBytes.constData();
    if (!answer.FUtf8 && request.endsWith('\n') && answer.FBytes.startsWith(request))
        all += request.size();
    int lastSlot = -1;
    // When no GUID holds a "=" or a line break, a line that starts with a
    // guessed GUID and "." names it, and its name ends at the "=" after the
    // field: the line is read from its start, and only its value is searched
    // for the line's end. Gives the "=", or null for a line to be split
    // first. With such a GUID every line is split, as the first "=" may lie
    // inside a GUID.
    const bool plainNames = index.PlainNames;
    constexpr qsizetype LongestField = 8; // "WORKFLOW"
    const auto guessedAt = [&](const char *start, int &slot, int &field) -> const char * {
        for (const int guess : {lastSlot, lastSlot + 1}) {
            if (guess < 0 || guess >= guidSlots.Count())
                continue;
            const QByteArrayView spelled = guidSlots.Key(guess);
            if (allEnd - start < spelled.size() + 1 + LongestField + 1 || start[spelled.size()] != '.' ||
                !SameBytes(start, spelled.data(), spelled.size()))
                continue;
            const char *fieldStart = start + spelled.size() + 1;
            const char *equals = nullptr;
            if ((field = FieldAt(fieldStart, equals)) >= 0) {
                slot = guess;
                return equals;
            }
        }
        return nullptr;
    };
    for (const char *start = all; start < allEnd;) {
        int slot = -1;
        int field = -1;
        const char *equals = plainNames ? guessedAt(start, slot, field) : nullptr;
        const char *end = LineBreakFrom(equals ? equals + 1 : start, allEnd);
        QByteArrayView line(start, end);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!equals) {
            equals = static_cast<const char *>(memchr(line.data(), '=', size_t(line.size())));
            if (!equals || equals == line.data())
                continue;
            const QByteArrayView name(line.data(), equals);
            const qsizetype dot = name.lastIndexOf('.');
            field = dot < 0 ? -1 : FieldOf(name.sliced(dot + 1));
            if (field < 0)
                continue;
            slot = guidSlots.Find(name.first(dot));
            if (slot < 0)
                continue;
        }
        lastSlot = slot;
        // The first line of a name counts.
        TAnswer::TSpan &value = answer.FValues[size_t(slot) * TaskFieldCount + size_t(field)];
        if (value.Start == 0) {
            value = {quint32(equals + 1 - answer.FBytes.constData()) + 1, quint32(line.end() - (equals + 1))};
            ++answer.FCount;
        }
    }
    return answer;
}

QString KestraneExchange::StateText(int state)
{
    switch (state) {
    case 0: return Translate(QStringLiteral("Nicht begonnen"));
    case 1: return Translate(QStringLiteral("In Bearbeitung"));
    case 2: return Translate(QStringLiteral("Erledigt"));
    case 3: return Translate(QStringLiteral("Wartet auf jemand anderen"));
    case 4: return Translate(QStringLiteral("Zurückgestellt"));
    case 5: return Translate(QStringLiteral("Abgebrochen"));
    case 7: return Translate(QStringLiteral("Unvollständig"));
    default: return QString();
    }
}

QString KestraneExchange::MeetingImportLink(const QString &database, const QString &fileName)
{
    if (!IsPlainName(database) || !IsLinkableFileName(fileName))
        return QString();
    return QStringLiteral("kestrane://") + database + QStringLiteral("//MEETINGS.MINUTES.IMPORT=\"") + fileName + u'"';
}

QString KestraneExchange::TaskImportLink(const QString &database, const QString &fileName)
{
    // The quotes the product's own platform puts around the whole link only
    // keep it one argument of a command line; handed over as an address it
    // goes without them, as an address cannot start with a quote.
    if (!IsPlainName(database) || !IsLinkableFileName(fileName))
        return QString();
    return QStringLiteral("kestrane://") + database + QStringLiteral("//TASK.MINUTES.IMPORT=") + fileName;
}

#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.Kestrane.h"

#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "os/WindowClasses.h"
#include "rtl/AnsiCodePage.h"
#include "rtl/Canvas.h"
#include "rtl/Classes.h"

#include <QFile>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Copies the bytes with their ASCII letters lowered, eight at a time: a
// byte gets 0x20 added when it is below 0x80 and between "A" and "Z".
void LowerAsciiInto(const char *in, qsizetype left, char *out)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    for (; left >= 8; left -= 8, in += 8, out += 8) {
        quint64 word;
        memcpy(&word, in, 8);
        const quint64 heptets = word & (0x7F * Ones);
        const quint64 aboveZ = heptets + (0x7F - 'Z') * Ones;
        const quint64 fromA = heptets + (0x80 - 'A') * Ones;
        const quint64 upper = ~word & (fromA ^ aboveZ) & (0x80 * Ones);
        word |= upper >> 2;
        memcpy(out, &word, 8);
    }
    for (; left > 0; --left)
        *out++ = LowerAscii(*in++);
}

// True when the bytes, their ASCII letters lowered, are the lowered name.
bool IsLoweredName(QByteArrayView bytes, const char *loweredName, qsizetype length)
{
    if (bytes.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (LowerAscii(bytes[i]) != loweredName[i])
            return false;
    }
    return true;
}

// The field a name's last part names, compared without regard to case;
// -1 for none of the product's.
int FieldOf(QByteArrayView suffix)
{
    using KestraneExchange::TTaskField;
    const auto is = [suffix]<qsizetype N>(const char(&name)[N]) { return IsLoweredName(suffix, name, N - 1); };
    switch (suffix.size()) {
    case 2: return is("id") ? int(TTaskField::Id) : -1;
    case 4: return is("link") ? int(TTaskField::Link) : -1;
    case 5: return is("state") ? int(TTaskField::State) : -1;
    case 7: return is("percent") ? int(TTaskField::Percent) : is("duedate") ? int(TTaskField::DueDate) : -1;
    case 8: return is("workflow") ? int(TTaskField::Workflow) : -1;
    default: return -1;
    }
}

void AppendNumber(QByteArray &bytes, int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    bytes.append(digits, end - digits);
}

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

// A badge text and its width on the worker's canvas, measured at its
// first use.
struct TBadge
{
    QString Text;
    int Width = -1;
};

// The badges of a run: the texts translated once, an open task's text
// built once per state and percentage, each text measured once on the
// worker's canvas.
class TBadges
{
public:
    explicit TBadges(TCanvas *canvas) : FCanvas(canvas)
    {
        for (int state = 0; state < StateCount; ++state)
            FUpperStates[state] = UpperAsciiLetters(KestraneExchange::StateText(state));
        if (FCanvas) {
            FCanvas->Font.Size = 8;
            FHeight = FCanvas->TextHeight(QStringLiteral("jÜ")) + 4;
        }
    }

    // "<STATE> [<percent>%]"
    TBadge &Open(int state, int percent)
    {
        const quint64 key = quint64(quint32(state)) << 32 | quint32(percent);
        auto known = FOpen.find(key);
        if (known == FOpen.end()) {
            const QString upperState = state >= 0 && state < StateCount ? FUpperStates[state] : QString();
            known = FOpen.insert(key,
                                 {upperState + QStringLiteral(" [") + QString::number(percent) + QStringLiteral("%]")});
        }
        return *known;
    }

    // Gives the link the badge's text and, on a canvas, its size.
    void Put(TTaskItemLink &link, TBadge &badge)
    {
        link.SetText(badge.Text);
        if (!FCanvas)
            return;
        if (badge.Width < 0)
            badge.Width = FCanvas->TextWidth(badge.Text) + 10;
        link.SetHeight(FHeight);
        link.SetWidth(badge.Width);
    }

    TBadge WaitsForCheck {Translate(QStringLiteral("ERLEDIGT - WARTET AUF KONTROLLE"))};
    TBadge WaitsForReview {Translate(QStringLiteral("ERLEDIGT - WARTET AUF WIRKSAMKEITSPRÜFUNG"))};
    TBadge Done {Translate(QStringLiteral("ERLEDIGT"))};
    TBadge Canceled {Translate(QStringLiteral("ABGEBROCHEN"))};
    TBadge None;

private:
    static constexpr int StateCount = 8;
    QString FUpperStates[StateCount];
    QHash<quint64, TBadge> FOpen;
    TCanvas *FCanvas;
    int FHeight = 0;
};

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
            SmartUtils::DebugOut(QStringLiteral("WF-TASK-STATE: %1").arg(state));
        link.SetOverDue(overdue);
        break;
    }
    case 48:
        badges.Put(link, badges.WaitsForCheck);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 64:
        badges.Put(link, badges.WaitsForReview);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 81:
        badges.Put(link, badges.Done);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        link.SetCompleted(true);
        break;
    case 82:
        badges.Put(link, badges.Canceled);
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
// task list and the product's answers.
struct TRemoveFile
{
    QString FileName;
    ~TRemoveFile()
    {
        if (!FileName.isEmpty())
            QFile::remove(FileName);
    }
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

    // The file lives in the user's own temporary folder, made for this run
    // alone (mode 0600), and goes when the run ends.
    TRemoveFile exchange {SmartUtils::GetTempFileName()};
    if (exchange.FileName.isEmpty())
        throw EInOutError(QStringLiteral("Die Austauschdatei kann nicht angelegt werden."));
    {
        // Written into the file made for it: nothing else knows its name
        // yet, and it lives only for the run.
        QFile file(exchange.FileName);
        const QByteArray request = KestraneExchange::WriteRequestFile(guids);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(request) != request.size())
            throw EInOutError(
                QStringLiteral("Die Austauschdatei \"%1\" kann nicht geschrieben werden.").arg(exchange.FileName));
    }

    const auto terminated = [owner] { return owner->Terminated(); };
    if (owner->Terminated() || !owner->Pause(FPauseMs))
        return;
    // Whether a window took it or not: the file then holds the answer or
    // only the program's lines.
    SendBroadcast(KestraneExchange::ProductWindowClass(), KestraneExchange::RequestText(exchange.FileName),
                  FSendBoundMs, terminated);
    if (owner->Terminated() || !owner->Pause(FPauseMs))
        return;
    const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(ReadExchangeFile(exchange.FileName), guids);

    using KestraneExchange::TTaskField;
    const TDateTime today = UTC::Today();
    TBadges badges(OwnerCanvas());
    for (int task = 0; task < guids.size(); ++task) {
        if (!answer.HasValue(task, TTaskField::Id))
            continue;
        TTaskItemLink *link = owner->ItemConnectorList()->Add(std::make_unique<TKestraneTaskItemLink>(guids.at(task)));
        const int workflow = answer.IntValue(task, TTaskField::Workflow);
        const int percent = answer.IntValue(task, TTaskField::Percent);
        const int state = answer.IntValue(task, TTaskField::State);
        link->SetLink(answer.Value(task, TTaskField::Link));
        const auto dueDate = [&answer, task] {
            return SmartUtils::UnifiedStrToDate(answer.AsciiValue(task, TTaskField::DueDate));
        };
        SetBadge(*link, workflow, state, percent, dueDate, today, badges);
    }
}

// ---- Broadcast ---------------------------------------------------------------------

bool SendBroadcast(const QString &windowClass, const QByteArray &text, int timeoutMs,
                   const std::function<bool()> &cancelled)
{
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
        const std::optional<qint64> result = WindowClasses::SendCopyData(window, message, timeoutMs, cancelled);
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

QByteArray KestraneExchange::WriteRequestFile(const QStringList &guids)
{
    QByteArray bytes;
    bytes.reserve(guids.size() * (guids.isEmpty() ? 0 : guids.first().size() + 16) + 32);
    for (int i = 0; i < guids.size(); ++i) {
        bytes += "Task.";
        AppendNumber(bytes, i);
        bytes += '=';
        AppendAnsi(bytes, guids.at(i));
        bytes += "\r\n";
    }
    bytes += "Task.Count=";
    AppendNumber(bytes, int(guids.size()));
    bytes += "\r\n";
    return bytes;
}

QByteArrayView KestraneExchange::TAnswer::Raw(int task, TTaskField field) const
{
    if (task < 0 || size_t(task) >= FSlotOfTask.size())
        return QByteArrayView();
    return FValues[size_t(FSlotOfTask[size_t(task)]) * TaskFieldCount + size_t(field)];
}

QString KestraneExchange::TAnswer::Value(int task, TTaskField field) const
{
    const QByteArrayView value = Raw(task, field);
    return FUtf8 ? QString::fromUtf8(value) : AnsiToString(value);
}

int KestraneExchange::TAnswer::IntValue(int task, TTaskField field) const
{
    // A decimal number with an optional sign, blanks around it allowed.
    QByteArrayView digits = Raw(task, field).trimmed();
    if (digits.startsWith('+') && !digits.sliced(1).startsWith('-'))
        digits = digits.sliced(1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
    return error == std::errc() && end == digits.end() && !digits.isEmpty() ? number : 0;
}

KestraneExchange::TAnswer KestraneExchange::ReadAnswer(const QByteArray &bytes, const QStringList &guids)
{
    if (bytes.size() > MaxFileSize)
        throw EInOutError(QStringLiteral("Die Austauschdatei ist zu groß."));
    TAnswer answer;
    // A byte-order mark names the encoding; the text is then kept as UTF-8.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        QString text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        answer.FBytes = text.toUtf8();
        answer.FUtf8 = true;
    } else {
        answer.FBytes = bytes;
    }

    // The run's GUIDs as the file spells them, and lowered: the slot of
    // each.
    QByteArray spelledBytes;
    spelledBytes.reserve(guids.isEmpty() ? 0 : guids.size() * (guids.first().size() + 2));
    std::vector<qsizetype> keyEnds;
    keyEnds.reserve(size_t(guids.size()));
    for (const QString &guid : guids) {
        if (answer.FUtf8)
            spelledBytes += guid.toUtf8();
        else
            AppendAnsi(spelledBytes, guid);
        keyEnds.push_back(spelledBytes.size());
    }
    QByteArray loweredBytes(spelledBytes.size(), Qt::Uninitialized);
    LowerAsciiInto(spelledBytes.constData(), spelledBytes.size(), loweredBytes.data());
    std::vector<QByteArrayView> keys, spelledKeys;
    keys.reserve(keyEnds.size());
    spelledKeys.reserve(keyEnds.size());
    QHash<QByteArrayView, int> slotOfKey;
    slotOfKey.reserve(guids.size());
    answer.FSlotOfTask.reserve(keyEnds.size());
    qsizetype keyStart = 0;
    for (const qsizetype keyEnd : keyEnds) {
        const QByteArrayView key(loweredBytes.constData() + keyStart, keyEnd - keyStart);
        const QByteArrayView spelled(spelledBytes.constData() + keyStart, keyEnd - keyStart);
        keyStart = keyEnd;
        const auto known = slotOfKey.constFind(key);
        if (known != slotOfKey.cend()) {
            answer.FSlotOfTask.push_back(*known);
            continue;
        }
        const int slot = int(keys.size());
        keys.push_back(key);
        spelledKeys.push_back(spelled);
        slotOfKey.insert(key, slot);
        answer.FSlotOfTask.push_back(slot);
    }
    answer.FValues.resize(keys.size() * TaskFieldCount);

    // One pass over the lines, each given to the task and field it names:
    // "<GUID>.<FIELD>", split at the last "." as no field has one. The
    // product writes a task's lines together and the tasks in the order
    // asked, with the GUIDs as they were asked for: the last line's task and
    // the one after it are tried as spelled before the line's GUID is
    // lowered and looked up.
    const char *const all = answer.FBytes.constData();
    const char *const allEnd = all + answer.FBytes.size();
    QByteArray lowered;
    int lastSlot = -1;
    const auto spelledAs = [&](QByteArrayView name, int &field) {
        for (const int guess : {lastSlot, lastSlot + 1}) {
            if (guess < 0 || size_t(guess) >= keys.size())
                continue;
            const QByteArrayView spelled = spelledKeys[size_t(guess)];
            if (name.size() > spelled.size() && name[spelled.size()] == '.' && name.startsWith(spelled) &&
                (field = FieldOf(name.sliced(spelled.size() + 1))) >= 0)
                return guess;
        }
        return -1;
    };
    for (const char *start = all; start < allEnd;) {
        const char *end = static_cast<const char *>(memchr(start, '\n', size_t(allEnd - start)));
        if (!end)
            end = allEnd;
        QByteArrayView line(start, end);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const char *equals = static_cast<const char *>(memchr(line.data(), '=', size_t(line.size())));
        if (!equals || equals == line.data())
            continue;
        const QByteArrayView name(line.data(), equals);
        int field = -1;
        int slot = spelledAs(name, field);
        if (slot < 0) {
            const qsizetype dot = name.lastIndexOf('.');
            field = dot < 0 ? -1 : FieldOf(name.sliced(dot + 1));
            if (field < 0)
                continue;
            lowered.resize(dot);
            LowerAsciiInto(name.data(), dot, lowered.data());
            const auto known = slotOfKey.constFind(QByteArrayView(lowered));
            if (known == slotOfKey.cend())
                continue;
            slot = *known;
        }
        lastSlot = slot;
        // The first line of a name counts.
        QByteArrayView &value = answer.FValues[size_t(slot) * TaskFieldCount + size_t(field)];
        if (value.isNull()) {
            value = QByteArrayView(equals + 1, line.end());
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

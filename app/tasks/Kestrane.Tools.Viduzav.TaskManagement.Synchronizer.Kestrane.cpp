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

#include <cmath>
#include <cstring>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The bytes with their ASCII letters lowered, eight at a time: a byte gets
// 0x20 added when it is below 0x80 and between "A" and "Z".
QByteArray LoweredAscii(QByteArrayView bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    const char *in = bytes.data();
    char *out = lowered.data();
    qsizetype left = bytes.size();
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
    return lowered;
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

// The badge texts of a run, translated once.
struct TBadgeTexts
{
    TBadgeTexts()
    {
        for (int state = 0; state < StateCount; ++state)
            UpperStates[state] = UpperAsciiLetters(KestraneExchange::StateText(state));
    }
    QString UpperState(int state) const { return state >= 0 && state < StateCount ? UpperStates[state] : QString(); }

    static constexpr int StateCount = 8;
    QString UpperStates[StateCount];
    QString WaitsForCheck = Translate(QStringLiteral("ERLEDIGT - WARTET AUF KONTROLLE"));
    QString WaitsForReview = Translate(QStringLiteral("ERLEDIGT - WARTET AUF WIRKSAMKEITSPRÜFUNG"));
    QString Done = Translate(QStringLiteral("ERLEDIGT"));
    QString Canceled = Translate(QStringLiteral("ABGEBROCHEN"));
};

// The badge of one answered task, by its workflow, state and percentage.
void SetBadge(TTaskItemLink &link, int workflow, int state, int percent, TDateTime due, TDateTime today,
              const TBadgeTexts &texts)
{
    if (workflow == 32 && state == 0 && percent > 0)
        state = 1;
    switch (workflow) {
    case 32: {
        link.SetText(texts.UpperState(state) + QStringLiteral(" [") + QString::number(percent) + QStringLiteral("%]"));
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
        link.SetText(texts.WaitsForCheck);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 64:
        link.SetText(texts.WaitsForReview);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 81:
        link.SetText(texts.Done);
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        link.SetCompleted(true);
        break;
    case 82:
        link.SetText(texts.Canceled);
        SetColors(link, CanceledColor, clBlack);
        link.SetState(tisCanceled);
        break;
    default:
        link.SetText(QString());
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
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Austauschdatei \"%1\" kann nicht gelesen werden.").arg(fileName));
    if (file.size() > KestraneExchange::MaxFileSize)
        throw EInOutError(QStringLiteral("Die Austauschdatei \"%1\" ist zu groß.").arg(fileName));
    const QByteArray bytes = file.read(KestraneExchange::MaxFileSize + 1);
    if (bytes.size() > KestraneExchange::MaxFileSize)
        throw EInOutError(QStringLiteral("Die Austauschdatei \"%1\" ist zu groß.").arg(fileName));
    return bytes;
}

// Text width and height on the worker's canvas, measured once per text.
class TBadgeMeasure
{
public:
    explicit TBadgeMeasure(TCanvas *canvas) : FCanvas(canvas)
    {
        if (FCanvas) {
            FCanvas->Font.Size = 8;
            FHeight = FCanvas->TextHeight(QStringLiteral("jÜ")) + 4;
        }
    }
    void Size(TTaskItemLink &link)
    {
        if (!FCanvas)
            return;
        auto known = FWidths.constFind(link.Text());
        if (known == FWidths.cend())
            known = FWidths.insert(link.Text(), FCanvas->TextWidth(link.Text()) + 10);
        link.SetHeight(FHeight);
        link.SetWidth(*known);
    }

private:
    TCanvas *FCanvas;
    int FHeight = 0;
    QHash<QString, int> FWidths;
};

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
    const KestraneExchange::TAnswer answer = KestraneExchange::ReadAnswer(ReadExchangeFile(exchange.FileName));

    const TDateTime today = UTC::Today();
    TBadgeMeasure measure(OwnerCanvas());
    const TBadgeTexts texts;
    for (const QString &guid : std::as_const(guids)) {
        // The names of the entry's lines, lowered, in one buffer; a GUID is
        // plain ASCII in every encoding of the file.
        QByteArray name = LoweredAscii(guid.toLatin1());
        const qsizetype guidLength = name.size();
        const auto field = [&name, guidLength](const char *loweredSuffix) {
            name.truncate(guidLength);
            name.append(loweredSuffix);
            return QByteArrayView(name);
        };
        if (!answer.HasValueOf(field(".id")))
            continue;
        TTaskItemLink *link = owner->ItemConnectorList()->Add(std::make_unique<TKestraneTaskItemLink>(guid));
        const int workflow = answer.IntValueOf(field(".workflow"));
        const int percent = answer.IntValueOf(field(".percent"));
        const int state = answer.IntValueOf(field(".state"));
        const TDateTime due = SmartUtils::UnifiedStrToDate(answer.AsciiValueOf(field(".duedate")));
        link->SetLink(answer.ValueOf(field(".link")));
        SetBadge(*link, workflow, state, percent, due, today, texts);
        measure.Size(*link);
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
    QString text;
    text.reserve(guids.size() * 50 + 20);
    for (int i = 0; i < guids.size(); ++i)
        text += QStringLiteral("Task.") + QString::number(i) + u'=' + guids.at(i) + QStringLiteral("\r\n");
    text += QStringLiteral("Task.Count=") + QString::number(guids.size()) + QStringLiteral("\r\n");
    return StringToAnsi(text);
}

QByteArrayView KestraneExchange::TAnswer::Find(QByteArrayView loweredName, bool &found) const
{
    const auto value = FValues.constFind(loweredName);
    found = value != FValues.cend();
    return found ? *value : QByteArrayView();
}

QByteArray KestraneExchange::TAnswer::Key(const QString &name) const
{
    return LoweredAscii(FUtf8 ? name.toUtf8() : StringToAnsi(name));
}

QString KestraneExchange::TAnswer::ValueOf(QByteArrayView loweredName) const
{
    bool found = false;
    const QByteArrayView value = Find(loweredName, found);
    if (!found)
        return QString();
    return FUtf8 ? QString::fromUtf8(value) : AnsiToString(value.toByteArray());
}

bool KestraneExchange::TAnswer::HasValueOf(QByteArrayView loweredName) const
{
    bool found = false;
    return !Find(loweredName, found).isEmpty();
}

QString KestraneExchange::TAnswer::AsciiValueOf(QByteArrayView loweredName) const
{
    bool found = false;
    return QString::fromLatin1(Find(loweredName, found));
}

int KestraneExchange::TAnswer::IntValueOf(QByteArrayView loweredName) const
{
    bool found = false;
    const QByteArrayView value = Find(loweredName, found);
    bool ok = false;
    const int number = found ? value.trimmed().toInt(&ok) : 0;
    return ok ? number : 0;
}

KestraneExchange::TAnswer KestraneExchange::ReadAnswer(const QByteArray &bytes)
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
    answer.FLowered = LoweredAscii(answer.FBytes);
    const QByteArrayView all(answer.FBytes);
    const QByteArrayView lowered(answer.FLowered);
    answer.FValues.reserve(all.size() / 32);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(start, end - start);
        const qsizetype lineStart = start;
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        // The first line of a name counts.
        const QByteArrayView name = lowered.sliced(lineStart, equals);
        if (!answer.FValues.contains(name))
            answer.FValues.insert(name, line.sliced(equals + 1));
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

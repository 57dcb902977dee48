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

namespace {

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

// The badge of one answered task, by its workflow, state and percentage.
void SetBadge(TTaskItemLink &link, int workflow, int state, int percent, TDateTime due, TDateTime today)
{
    if (workflow == 32 && state == 0 && percent > 0)
        state = 1;
    switch (workflow) {
    case 32: {
        link.SetText(UpperAsciiLetters(KestraneExchange::StateText(state)) + QStringLiteral(" [") +
                     QString::number(percent) + QStringLiteral("%]"));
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
        link.SetText(Translate(QStringLiteral("ERLEDIGT - WARTET AUF KONTROLLE")));
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 64:
        link.SetText(Translate(QStringLiteral("ERLEDIGT - WARTET AUF WIRKSAMKEITSPRÜFUNG")));
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        break;
    case 81:
        link.SetText(Translate(QStringLiteral("ERLEDIGT")));
        SetColors(link, DoneColor, clWhite);
        link.SetState(tisDone);
        link.SetCompleted(true);
        break;
    case 82:
        link.SetText(Translate(QStringLiteral("ABGEBROCHEN")));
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
        TMemoryStream stream(KestraneExchange::WriteRequestFile(guids));
        stream.SaveToFile(exchange.FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    for (const QString &guid : std::as_const(guids)) {
        const QString id = answer.Value(guid + QStringLiteral(".ID"));
        if (id.isEmpty())
            continue;
        TTaskItemLink *link = owner->ItemConnectorList()->Add(std::make_unique<TKestraneTaskItemLink>(guid));
        const int workflow = answer.IntValue(guid + QStringLiteral(".WORKFLOW"));
        const int percent = answer.IntValue(guid + QStringLiteral(".PERCENT"));
        const int state = answer.IntValue(guid + QStringLiteral(".STATE"));
        const TDateTime due = SmartUtils::UnifiedStrToDate(answer.Value(guid + QStringLiteral(".DUEDATE")));
        link->SetLink(answer.Value(guid + QStringLiteral(".LINK")));
        SetBadge(*link, workflow, state, percent, due, today);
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
    for (const TWindowHandle &window : WindowClasses::FindWindows(data.WindowClass)) {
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

int KestraneExchange::TAnswer::IntValue(const QString &name) const
{
    bool ok = false;
    const int value = Value(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

KestraneExchange::TAnswer KestraneExchange::ReadAnswer(const QByteArray &bytes)
{
    if (bytes.size() > MaxFileSize)
        throw EInOutError(QStringLiteral("Die Austauschdatei ist zu groß."));
    QString text;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        text = decoder(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = AnsiToString(bytes);
    }
    TAnswer answer;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start = end + 1;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).toString().toLower();
        if (!answer.FValues.contains(name))
            answer.FValues.insert(name, line.mid(equals + 1).toString());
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

#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A link to a task in the management product. A run makes one for every
// task it is told about, and few are ever opened: the product's address is
// kept as the exchange file spells it, in the link itself, and decoded when
// it is asked for. A longer address is decoded at once.
class TKestraneTaskItemLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    // Hands the product's link to the desktop; on the main thread.
    void OpenLink() override;
    QString Link() const override;
    void SetLink(QString value) override;
    // The address as the file spells it: in UTF-8, or else in the 8-bit code
    // page.
    void SetProductLink(QByteArrayView bytes, bool utf8);

private:
    static constexpr qsizetype KeptBytes = 62;
    char FProductLink[KeptBytes];
    quint8 FProductLinkSize = 0; // none kept
    bool FProductLinkUtf8 = false;
};

// Asks the management product's running window for the state of every
// entry's task and turns the answer into links with their badges.
class TTrackKestraneTaskItemsThread : public TTrackSynchronizerSubTask
{
public:
    QString StatusText() override;
    // Raises when the exchange file cannot be written or read.
    void Execute() override;

    // The longest the product may take to take the request.
    static constexpr int DefaultSendBoundMs = 30000;
    int SendBoundMs() const { return FSendBoundMs; }
    void SetSendBoundMs(int value) { FSendBoundMs = value; }
    // The pause before the request and before the answer is read.
    static constexpr int DefaultPauseMs = 100;
    int PauseMs() const { return FPauseMs; }
    void SetPauseMs(int value) { FPauseMs = value; }

private:
    int FSendBoundMs = DefaultSendBoundMs;
    int FPauseMs = DefaultPauseMs;
};

// What the window enumeration carries.
struct TBroadcastData
{
    QByteArray Text;
    QString WindowClass;
    bool Success = false;
};

// Offers the text to the windows of the class, one after the other, until
// one takes it (a result above 0); true when one did. Each window is given
// at most timeoutMs, and the offer ends early when cancelled() turns true.
// whileWaiting() runs once, while the first window that was handed the text
// works on it.
bool SendBroadcast(const QString &windowClass, const QByteArray &text, int timeoutMs,
                   const std::function<bool()> &cancelled = {}, const std::function<void()> &whileWaiting = {});

namespace KestraneExchange {

// The class of the product's main window.
QString ProductWindowClass();
// The request that points the product at the exchange file.
QByteArray RequestText(const QString &exchangeFileName);
// The GUIDs of a run's tasks, spelled as the exchange file spells them (in
// the 8-bit code page, or in UTF-8 for a file that says so) once for both
// the request and the reading of the answer.
class TTaskNames
{
public:
    explicit TTaskNames(const QStringList &guids, bool utf8 = false);
    const QStringList &Guids() const { return FGuids; }
    qsizetype Count() const { return FGuids.size(); }
    // The task's GUID as the file spells it.
    QByteArrayView Spelling(qsizetype task) const;
    // Every GUID's spelling, one after the other.
    const QByteArray &AllSpellings() const { return FSpellings; }

private:
    QStringList FGuids;
    QByteArray FSpellings;
    std::vector<qsizetype> FEnds;
};

// The program's lines of the exchange file: "Task.<i>=<GUID>" for every
// entry and "Task.Count=<n>", CR LF ended, in the 8-bit code page.
QByteArray WriteRequestFile(const TTaskNames &tasks);
inline QByteArray WriteRequestFile(const QStringList &guids) { return WriteRequestFile(TTaskNames(guids)); }

// The lines the product writes for each task, "<GUID>.<FIELD>=<value>".
enum class TTaskField { Id, Workflow, Percent, State, DueDate, Link };
constexpr int TaskFieldCount = 6;

// The exchange file as read back for the tasks of a run: the lines that
// name a field of one of the tasks, names compared without regard to case
// and the first line of a name counting, as the platform's name-value list
// does. The file's bytes are kept and a value is decoded when it is asked
// for.
class TAnswer
{
public:
    // The field of the task (by its index in the run), decoded; empty when
    // the file has no line for it.
    QString Value(int task, TTaskField field) const;
    // The integer of a line; 0 when missing or not a number.
    int IntValue(int task, TTaskField field) const;
    // True when the line is there with a value that is not empty.
    bool HasValue(int task, TTaskField field) const { return !Raw(task, field).isEmpty(); }
    // The value of a line that holds only ASCII (digits of a date), which
    // reads alike in every encoding the file can have.
    QLatin1StringView AsciiValue(int task, TTaskField field) const
    {
        const QByteArrayView raw = Raw(task, field);
        return QLatin1StringView(raw.data(), raw.size());
    }
    // The lines kept.
    int Count() const { return FCount; }
    // The field as the file spells it (see Utf8); null when the file has no
    // line for it. Valid as long as the answer.
    QByteArrayView Raw(int task, TTaskField field) const;
    // True when the values are in UTF-8, else in the 8-bit code page.
    bool Utf8() const { return FUtf8; }

private:
    friend class TAnswerReader;

    QByteArray FBytes; // in the 8-bit code page, or UTF-8
    bool FUtf8 = false;
    int FCount = 0;
    // Tasks of the same GUID share their lines.
    std::vector<int> FSlotOfTask;
    // Where a value lies in the bytes, which hold at most MaxFileSize.
    struct TSpan
    {
        quint32 Start = 0; // one past its offset; 0 for no line
        quint32 Size = 0;
    };
    std::vector<TSpan> FValues; // TaskFieldCount per slot
};

// The largest exchange file that is read.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Reads exchange files for the tasks of a run. Which tasks share a GUID,
// and where each GUID is found, is worked out once, with the reader.
class TAnswerReader
{
public:
    // The tasks must outlive the reader.
    explicit TAnswerReader(const TTaskNames &tasks);
    ~TAnswerReader();
    TAnswerReader(const TAnswerReader &) = delete;
    TAnswerReader &operator=(const TAnswerReader &) = delete;

    // The file's bytes: the 8-bit code page unless a byte-order mark names
    // another encoding. The product writes its answer after the program's
    // request: when the file starts with the request, its lines, which name
    // no task's field, are passed over. Raises for more than MaxFileSize
    // bytes.
    TAnswer Read(const QByteArray &bytes, QByteArrayView request = {}) const;

private:
    struct TIndex;
    const TTaskNames &FTasks;
    std::unique_ptr<TIndex> FIndex; // for the code page's spellings
};

// The same, with a reader of its own.
inline TAnswer ReadAnswer(const QByteArray &bytes, const TTaskNames &tasks, QByteArrayView request = {})
{
    return TAnswerReader(tasks).Read(bytes, request);
}
inline TAnswer ReadAnswer(const QByteArray &bytes, const QStringList &guids)
{
    return ReadAnswer(bytes, TTaskNames(guids));
}

// The product's state texts by state code; empty for an unknown code.
QString StateText(int state);

// The links that start an import in the product, for a database named in
// its database list. Empty when the database name or the file name would
// change the link's form (a name that is no plain name, a quote in the
// file name).
QString MeetingImportLink(const QString &database, const QString &fileName);
QString TaskImportLink(const QString &database, const QString &fileName);

} // namespace KestraneExchange

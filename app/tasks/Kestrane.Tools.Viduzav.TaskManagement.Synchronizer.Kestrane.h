#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A link to a task in the management product.
class TKestraneTaskItemLink : public TTaskItemLink
{
public:
    using TTaskItemLink::TTaskItemLink;
    // Hands the product's link to the desktop; on the main thread.
    void OpenLink() override;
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
bool SendBroadcast(const QString &windowClass, const QByteArray &text, int timeoutMs,
                   const std::function<bool()> &cancelled = {});

namespace KestraneExchange {

// The class of the product's main window.
QString ProductWindowClass();
// The request that points the product at the exchange file.
QByteArray RequestText(const QString &exchangeFileName);
// The program's lines of the exchange file: "Task.<i>=<GUID>" for every
// entry and "Task.Count=<n>", CR LF ended, in the 8-bit code page.
QByteArray WriteRequestFile(const QStringList &guids);

// The exchange file as read back: the first line of a name counts. The
// file's bytes are kept and a value is decoded when it is asked for.
class TAnswer
{
public:
    QString Value(const QString &name) const { return ValueOf(Key(name)); }
    // The integer of a line; 0 when missing or not a number.
    int IntValue(const QString &name) const { return IntValueOf(Key(name)); }
    // The same for a name given in the file's own bytes with its ASCII
    // letters lowered (a plain ASCII name reads alike in every encoding the
    // file can have).
    QString ValueOf(QByteArrayView loweredName) const;
    int IntValueOf(QByteArrayView loweredName) const;
    // True when the line is there with a value that is not empty.
    bool HasValueOf(QByteArrayView loweredName) const;
    // The value of a line that holds only ASCII (digits of a date), which
    // reads alike in every encoding the file can have.
    QString AsciiValueOf(QByteArrayView loweredName) const;
    int Count() const { return int(FValues.size()); }

private:
    friend TAnswer ReadAnswer(const QByteArray &bytes);
    QByteArray Key(const QString &name) const;
    QByteArrayView Find(QByteArrayView name, bool &found) const;

    QByteArray FBytes; // in the 8-bit code page, or UTF-8
    // The same with its ASCII letters lowered: the names, as keys, compare
    // without regard to case, as the platform's name-value lists do.
    QByteArray FLowered;
    bool FUtf8 = false;
    QHash<QByteArrayView, QByteArrayView> FValues;
};

// The largest exchange file that is read.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Reads the file's bytes: the 8-bit code page unless a byte-order mark
// names another encoding. Raises for more than MaxFileSize bytes.
TAnswer ReadAnswer(const QByteArray &bytes);

// The product's state texts by state code; empty for an unknown code.
QString StateText(int state);

// The links that start an import in the product, for a database named in
// its database list. Empty when the database name or the file name would
// change the link's form (a name that is no plain name, a quote in the
// file name).
QString MeetingImportLink(const QString &database, const QString &fileName);
QString TaskImportLink(const QString &database, const QString &fileName);

} // namespace KestraneExchange

// Drives an undo list with snapshots and steps taken from arbitrary bytes
// and checks it against a plain list of the snapshots: every step gives back
// its snapshot byte for byte (they are kept as shared pieces), the position
// follows store points, undo and redo, a memory bound drops only the oldest
// steps, and the history file of the crash backup holds exactly the steps,
// in the layout its readers walk.
#include "Kestrane.Tools.Viduzav.HistoryList.h"

#include "SmartStreams.h"
#include "rtl/Classes.h"

#include <QStringList>

#include <cstdlib>

namespace {

class TScript
{
public:
    TScript(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    bool AtEnd() const { return FPos >= FSize; }
    int Byte() { return AtEnd() ? 0 : FData[FPos++]; }
    int Word() { return Byte() | (Byte() << 8); }
    QByteArray Bytes(int count)
    {
        const size_t n = qMin(size_t(qMax(0, count)), FSize - qMin(FPos, FSize));
        QByteArray result(reinterpret_cast<const char *>(FData + FPos), qsizetype(n));
        FPos += n;
        return result;
    }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr qsizetype MaxSnapshot = 256 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TScript script(data, size);
    TUndoList list;
    // Small bounds make the list drop steps; 0 keeps the default.
    if (const int bound = script.Byte())
        list.SetMaxMemory(qint64(bound) * 2048);

    QList<QByteArray> steps; // the model: what each step must give back
    QStringList captions;
    int pos = 0;
    QByteArray current; // the state the owner shows
    int restoredFrom = -1;
    list.OnAssignToStream = [&](TUndoList *, TStream *stream) {
        stream->WriteBuffer(current.constData(), current.size());
    };
    list.OnAssignFromStream = [&](TUndoList *, TStream *stream) {
        QByteArray bytes(qsizetype(stream->Size() - stream->Position()), '\0');
        stream->ReadBuffer(bytes.data(), bytes.size());
        Check(restoredFrom >= 0 && bytes == steps[restoredFrom]);
        current = bytes;
    };

    int stores = 0;
    while (!script.AtEnd() && stores < 64) {
        const int op = script.Byte() % 5;
        if (op <= 2) {
            // A new state: the base bytes, an edit of the shown state, or
            // the shown state doubled (repeated content shares pieces).
            if (op == 0) {
                current = script.Bytes(script.Word());
            } else if (op == 1) {
                const qsizetype at = current.isEmpty() ? 0 : script.Word() % (current.size() + 1);
                const qsizetype removed = qMin<qsizetype>(script.Byte(), current.size() - at);
                current.replace(at, removed, script.Bytes(script.Byte()));
            } else if (current.size() * 2 <= MaxSnapshot) {
                current += current;
            }
            const bool initially = steps.isEmpty() || script.Byte() % 8 == 0;
            const QString caption = QStringLiteral("S%1").arg(stores++);
            list.SetStorePoint(caption, initially);
            if (initially) {
                steps.clear();
                captions.clear();
                pos = 0;
            } else {
                steps.erase(steps.begin() + qMin<qsizetype>(pos + 1, steps.size()), steps.end());
                captions.erase(captions.begin() + qMin<qsizetype>(pos + 1, captions.size()), captions.end());
                ++pos;
            }
            steps.append(current);
            captions.append(caption);
            // The bound drops the oldest steps, never the one shown nor the
            // newest.
            const int dropped = int(steps.size()) - list.UndoCount();
            Check(dropped >= 0 && dropped <= pos && dropped < steps.size());
            steps.remove(0, dropped);
            captions.remove(0, dropped);
            pos -= dropped;
        } else {
            const int count = 1 + script.Byte() % 4;
            const bool undo = op == 3;
            const int target = undo ? pos - count : pos + count;
            const bool moves = undo ? pos > 0 : pos < steps.size() - 1;
            restoredFrom = target;
            try {
                if (undo)
                    list.DoUndo(count);
                else
                    list.DoRedo(count);
                Check(!moves || (target >= 0 && target < steps.size()));
                if (moves)
                    pos = target;
            } catch (const Exception &) {
                // A count past either end raises before anything changes.
                Check(moves && (target < 0 || target >= steps.size()));
            }
            restoredFrom = -1;
        }
        Check(list.UndoPos() == pos && list.UndoCount() == steps.size());
        if (steps.isEmpty())
            continue;
        // The pieces are what the fatal-signal backup writes.
        const TUndoStep *shown = list.Steps(pos);
        Check(shown->Size() == steps[pos].size() && shown->Pieces().join() == steps[pos]);
    }
    for (int i = 0; i < list.UndoCount(); ++i) {
        Check(list.Steps(i)->Caption() == captions[i]);
        TMemoryStream *stream = list.Steps(i)->Stream();
        Check(stream->Bytes() == steps[i] && stream->Position() == 0);
    }

    TMemoryStream history;
    list.SaveToStream(&history);
    history.SetPosition(0);
    using namespace SmartStreams;
    try {
        Check(ReadSubStreamVersion(&history, 1) == 1);
        Check(LoadValue<qint32>(&history) == pos);
        Check(LoadValue<qint32>(&history) == steps.size());
        for (int i = 0; i < steps.size(); ++i) {
            Check(ReadSubStreamVersion(&history, 1) == 1);
            Check(LoadValue<QString>(&history) == captions[i]);
            TMemoryStream snapshot;
            LoadFromStream(&history, &snapshot);
            Check(snapshot.Bytes() == steps[i]);
        }
    } catch (const Exception &) {
        std::abort();
    }
    Check(history.Remaining() == 0);
    return 0;
}

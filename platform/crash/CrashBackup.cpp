/*
 * Turns a document's bytes and two file names into finished spans and encoded paths, then writes
 * them out from inside a signal handler. The setters build a fresh TContent or TNames and publish
 * it through an atomic pointer. WriteFromSignal loads both and tries the target, then the
 * fallback, assembling each candidate name in the shared buffer Path, which is also what it
 * returns. Content, names and arming may be set in any order, but all three must be in place
 * before the signal.
 */
#include "crash/CrashBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct TContent
{
    QList<QByteArray> Pieces; // holds the bytes the spans point into
    struct TSpan
    {
        const char *Data;
        size_t Size;
    };
    std::vector<TSpan> Spans;
};

// A file name and how to number it: "<Stem><Extension>" as chosen, else
// "<Stem>(n)<Extension>".
struct TTarget
{
    QByteArray Chosen;
    QByteArray Stem;
    QByteArray Extension;
};

struct TNames
{
    TTarget Target;
    TTarget Fallback;
};

// Each part is published whole through an atomic pointer; the part it
// replaces is kept until the next change, so a handler on another thread
// that has just read the old pointer still finds it alive.
template<typename T>
class TPublished
{
public:
    const T *Load() const { return FCurrent.load(std::memory_order_acquire); }
    void Publish(std::unique_ptr<T> value)
    {
        // The old value moves to FRetired before it stops being current, so FCurrent points at a
        // live object throughout; what is freed here is the value retired one change earlier.
        FRetired = std::move(FOwned);
        FOwned = std::move(value);
        FCurrent.store(FOwned.get(), std::memory_order_release);
    }

private:
    std::atomic<const T *> FCurrent {nullptr};
    std::unique_ptr<T> FOwned;
    std::unique_ptr<T> FRetired;
};

TPublished<TContent> &Content()
{
    static TPublished<TContent> content;
    return content;
}

TPublished<TNames> &Names()
{
    static TPublished<TNames> names;
    return names;
}

std::atomic<bool> IsArmed {false};
std::atomic<bool> Written {false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<const TContent *>::is_always_lock_free,
              "the signal handler reads these");

// "/home/a.tar.gz" gives the stem "/home/a.tar" and the extension ".gz", so its first numbered
// name is "/home/a.tar(1).gz". An empty name gives an empty target, which WriteToTarget refuses.
TTarget TargetOf(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const QFileInfo info(fileName);
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return {QFile::encodeName(info.absoluteFilePath()),
            QFile::encodeName(QDir(info.absolutePath()).filePath(info.completeBaseName())),
            QFile::encodeName(extension)};
}

// --- from here on only what a signal handler may do -------------------------

char Path[PATH_MAX + 16];

bool Append(size_t &at, const char *text, size_t length)
{
    // With >= one byte stays free for the terminator.
    if (at + length >= sizeof Path)
        return false;
    std::memcpy(Path + at, text, length);
    at += length;
    Path[at] = '\0';
    return true;
}

bool NumberedName(const TTarget &target, int n)
{
    // Digits fill the buffer from its right end: 12 puts '2' at index 11 and '1' at index 10, and
    // the text then starts at 12 - 2.
    char digits[12];
    size_t count = 0;
    for (int rest = n; rest > 0 && count < sizeof digits; rest /= 10)
        digits[sizeof digits - 1 - count++] = char('0' + rest % 10);
    size_t at = 0;
    return Append(at, target.Stem.constData(), size_t(target.Stem.size())) && Append(at, "(", 1) &&
        Append(at, digits + sizeof digits - count, count) && Append(at, ")", 1) &&
        Append(at, target.Extension.constData(), size_t(target.Extension.size()));
}

bool WriteAll(int fd, const TContent &content)
{
    for (const TContent::TSpan &span : content.Spans) {
        const char *data = span.Data;
        size_t left = span.Size;
        while (left > 0) {
            // A write may take fewer bytes than asked; the loop then goes on with the rest.
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            left -= size_t(n);
        }
    }
    return true;
}

enum class TResult { Written, Taken, Failed };

TResult WriteTo(const TContent &content)
{
    // O_EXCL: a file that exists, the document itself above all, is never
    // touched; it does not follow a link planted under the name either.
    const int fd = ::open(Path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST ? TResult::Taken : TResult::Failed;
    const bool complete = WriteAll(fd, content);
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; its own error counts as a cut file too.
    if (::close(fd) != 0 || !complete) {
        ::unlink(Path); // a cut backup would only mislead
        return TResult::Failed;
    }
    return TResult::Written;
}

bool WriteToTarget(const TTarget &target, const TContent &content)
{
    if (target.Chosen.isEmpty())
        return false;
    size_t at = 0;
    if (!Append(at, target.Chosen.constData(), size_t(target.Chosen.size())))
        return false;
    // Tries the chosen name, then "(1)" to "(999)". Only Taken leads to another number, since a
    // new name would not help where the folder is missing or the disk is full.
    for (int n = 1; n <= 1000; ++n) {
        switch (WriteTo(content)) {
        case TResult::Written: return true;
        case TResult::Failed: return false;
        case TResult::Taken: break;
        }
        if (!NumberedName(target, n))
            return false;
    }
    return false;
}

} // namespace

namespace CrashBackup {

void SetContent(const QList<QByteArray> &pieces, qint64 size)
{
    auto content = std::make_unique<TContent>();
    content->Pieces = pieces;
    content->Spans.reserve(size_t(pieces.size()));
    qint64 left = size;
    for (const QByteArray &piece : std::as_const(content->Pieces)) {
        if (left <= 0)
            break;
        // A size of 70010 over pieces of 5, 70000 and 14 bytes gives spans of 5, 70000 and 5. A
        // size beyond the total keeps every piece whole.
        const qint64 take = qMin<qint64>(left, piece.size());
        content->Spans.push_back({piece.constData(), size_t(take)});
        left -= take;
    }
    Content().Publish(std::move(content));
}

void SetFileNames(const QString &target, const QString &fallback)
{
    auto names = std::make_unique<TNames>();
    names->Target = TargetOf(target);
    names->Fallback = TargetOf(fallback);
    Names().Publish(std::move(names));
}

void SetArmed(bool armed) { IsArmed.store(armed); }

bool Armed() { return IsArmed.load(); }

void Clear()
{
    // Disarmed first, so a signal that arrives between these steps writes nothing.
    IsArmed.store(false);
    Content().Publish(nullptr);
    Names().Publish(nullptr);
}

const char *WriteFromSignal()
{
    // An unarmed call returns before the exchange and leaves the one attempt unused. Once armed,
    // the exchange lets a single caller through: a second fault during the write, or on another
    // thread, gets nullptr.
    if (!IsArmed.load() || Written.exchange(true))
        return nullptr;
    const TContent *content = Content().Load();
    const TNames *names = Names().Load();
    if (!content || !names)
        return nullptr;
    if (WriteToTarget(names->Target, *content) || WriteToTarget(names->Fallback, *content))
        return Path;
    return nullptr;
}

} // namespace CrashBackup

#pragma once

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Saves with too little room, each in a child process so that the limit never
// reaches the test process: a file-size limit (RLIMIT_FSIZE with SIGXFSZ
// ignored, so that a write past it fails with EFBIG) or a full file system of
// its own (a tmpfs in a private mount namespace, which goes with the child).
// The child writes the old file, takes the room away, saves, and sends back
// what the save said and what the folder holds afterwards.
namespace LimitedRoom {

// ReadOnlyFolder saves into a folder the child may read but not write.
enum TKind { FileSizeLimit, FullFileSystem, ReadOnlyFolder };

struct TOutcome
{
    QString Fault; // the case could not be run as asked
    QString SkipReason; // no small file system can be made here
    bool Saved = false; // the save returned without an exception
    QString Error; // else "Class: message" of its exception
    QByteArray File; // the file after the save
    QStringList Files; // the files of the folder after the save
};

inline const QString SavedName = QStringLiteral("saved.bin");
inline const char *const FillerName = "filler";

namespace Detail {

inline QByteArray Encode(const TOutcome &o)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << o.Fault << o.SkipReason << o.Saved << o.Error << o.File << o.Files;
    return bytes;
}

inline TOutcome Decode(const QByteArray &bytes)
{
    TOutcome o;
    QDataStream in(bytes);
    in >> o.Fault >> o.SkipReason >> o.Saved >> o.Error >> o.File >> o.Files;
    if (in.status() != QDataStream::Ok)
        o.Fault = QStringLiteral("the child sent no outcome");
    return o;
}

// Fills the file system of folder and gives back room bytes (whole pages).
inline bool LeaveRoom(const QString &folder, qint64 room)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(FillerName)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    qint64 filled = 0;
    for (ssize_t n; (n = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
        filled += n;
    const bool full = errno == ENOSPC;
    const bool given = ::ftruncate(fd, std::max<qint64>(0, filled - room)) == 0;
    ::close(fd);
    return full && given;
}

inline TOutcome RunCase(TKind kind, qint64 room, const QString &folder, const QByteArray &oldBytes,
                        const std::function<void(const QString &)> &save)
{
    TOutcome o;
    if (kind == FullFileSystem &&
        (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
         ::mount("kvtest", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m,mode=0700") != 0)) {
        o.SkipReason =
            QStringLiteral("no small file system here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return o;
    }
    const QString fileName = QDir(folder).filePath(SavedName);
    QFile old(fileName);
    if (!old.open(QIODevice::WriteOnly) || old.write(oldBytes) != oldBytes.size() || !old.flush()) {
        o.Fault = QStringLiteral("the old file cannot be written");
        return o;
    }
    old.close();
    if (kind == ReadOnlyFolder) {
        // The owner of a file system's files may write everywhere, so the
        // child takes a user of its own.
        if (::chmod(QFile::encodeName(folder).constData(), 0555) != 0 ||
            (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))) {
            o.Fault = QStringLiteral("the folder cannot be made read-only");
            return o;
        }
    } else if (kind == FileSizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(room);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            o.Fault = QStringLiteral("the file size limit cannot be set");
            return o;
        }
    } else if (!LeaveRoom(folder, room)) {
        o.Fault = QStringLiteral("the file system cannot be filled");
        return o;
    }
    try {
        save(fileName);
        o.Saved = true;
    } catch (const Exception &e) {
        o.Error = e.ClassName() + QStringLiteral(": ") + e.Message();
    } catch (const std::exception &e) {
        o.Error = QString::fromLocal8Bit(e.what());
    }
    QFile back(fileName);
    if (back.open(QIODevice::ReadOnly))
        o.File = back.readAll();
    o.Files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    o.Files.removeAll(QString::fromLatin1(FillerName));
    return o;
}

} // namespace Detail

// Writes oldBytes to a file in folder (an empty folder of the test), takes
// the room away and calls save with the file's name, all in a child process.
// For FileSizeLimit room is the largest file size allowed, for
// FullFileSystem the free room left on a file system of 1 MiB that holds the
// old file.
inline TOutcome Save(TKind kind, qint64 room, const QString &folder, const QByteArray &oldBytes,
                     const std::function<void(const QString &)> &save)
{
    TOutcome o;
    int fds[2];
    if (::pipe(fds) != 0) {
        o.Fault = QStringLiteral("no pipe");
        return o;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray bytes = Detail::Encode(Detail::RunCase(kind, room, folder, oldBytes, save));
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0); // nothing of the test process runs again in the child
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        o.Fault = QStringLiteral("no child process");
        return o;
    }
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.Fault = QStringLiteral("the child ended with status %1").arg(status);
        return o;
    }
    return Detail::Decode(bytes);
}

// Either the save said that it failed, in words, and left the old file whole
// with nothing beside it, or it said that it saved and the file reads back as
// written.
inline void ExpectHonest(const TOutcome &o, const QByteArray &oldBytes, const QByteArray &newBytes)
{
    ASSERT_TRUE(o.Fault.isEmpty()) << o.Fault.toStdString();
    if (o.Saved) {
        EXPECT_TRUE(o.File == newBytes) << "reported as saved, but the file holds " << o.File.size() << " bytes of "
                                        << newBytes.size();
    } else {
        EXPECT_TRUE(o.File == oldBytes) << "the failed save left " << o.File.size() << " bytes of the old "
                                        << oldBytes.size() << ": " << o.Error.toStdString();
        EXPECT_FALSE(o.Error.isEmpty());
        EXPECT_FALSE(o.Error.contains(QStringLiteral("Unknown error"), Qt::CaseInsensitive)) << o.Error.toStdString();
    }
    EXPECT_EQ(o.Files, QStringList {SavedName}); // no temporary file left behind
}

// Sizes around the write buffers of Qt and of the system's pages.
inline const std::vector<qint64> &Sizes()
{
    static const std::vector<qint64> sizes {1024, 4096, 16383, 16384, 16385, 32768, 102400};
    return sizes;
}

// The room each kind is tried with.
inline const std::vector<qint64> &Rooms(TKind kind)
{
    static const std::vector<qint64> limits {0, 1024, 4096, 16383, 16384, 16385, 65536, 1 << 20};
    static const std::vector<qint64> free {0, 4096, 16384, 20480, 65536, 262144};
    return kind == FileSizeLimit ? limits : free;
}

// Limits the size of the files this process writes for its lifetime, for a
// window test that cannot go into a child process: SIGXFSZ is ignored, so a
// write past the limit fails with EFBIG. Keep its life short.
class TProcessFileSizeLimit
{
public:
    explicit TProcessFileSizeLimit(qint64 limit) : FOldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit lower = FOld;
        lower.rlim_cur = rlim_t(limit);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    ~TProcessFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TProcessFileSizeLimit(const TProcessFileSizeLimit &) = delete;
    TProcessFileSizeLimit &operator=(const TProcessFileSizeLimit &) = delete;

private:
    void (*FOldHandler)(int);
    rlimit FOld {};
};

// A thing to save and the bytes its save writes.
struct TSubject
{
    QByteArray Bytes;
    std::function<void(const QString &)> Save;
};

// size bytes of a pattern that shows where a cut file was cut.
inline QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The tests of saves, run once with each kind of room that can be taken away
// (see KV_HONEST_SAVE_TESTS below).
using TSaves = testing::TestWithParam<TKind>;

inline auto Kinds() { return testing::Values(FileSizeLimit, FullFileSystem); }

inline std::string KindName(const testing::TestParamInfo<TKind> &info)
{
    return info.param == FileSizeLimit ? "AtAFileSizeLimit" : "OnAFullFileSystem";
}

// Saves the subject of every size with every room of the kind over an old
// file and expects each save to be honest. Skips when the kind cannot be
// made here.
inline void ExpectHonestSaves(TKind kind, const std::function<TSubject(qint64 size)> &subject)
{
    const QByteArray oldBytes(5000, 'o');
    for (const qint64 size : Sizes()) {
        const TSubject s = subject(size);
        for (const qint64 room : Rooms(kind)) {
            SCOPED_TRACE(testing::Message() << (kind == FileSizeLimit ? "file size limit " : "free room ") << room
                                            << ", " << s.Bytes.size() << " bytes to save");
            QTemporaryDir dir;
            const TOutcome o = Save(kind, room, dir.path(), oldBytes, s.Save);
            if (!o.SkipReason.isEmpty())
                GTEST_SKIP() << o.SkipReason.toStdString();
            ExpectHonest(o, oldBytes, s.Bytes);
        }
    }
}

} // namespace LimitedRoom

// Defines Suite.SavesFailAndKeepTheOldFileOrAreWhole for each kind of room:
// subject(size) gives the thing to save and what its save writes.
#define KV_HONEST_SAVE_TESTS(Suite, subject)                                                                           \
    using Suite = LimitedRoom::TSaves;                                                                                 \
    TEST_P(Suite, SavesFailAndKeepTheOldFileOrAreWhole) { LimitedRoom::ExpectHonestSaves(GetParam(), subject); }       \
    INSTANTIATE_TEST_SUITE_P(LimitedRoom, Suite, LimitedRoom::Kinds(), LimitedRoom::KindName)

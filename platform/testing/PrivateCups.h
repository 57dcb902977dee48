#pragma once

// A print server of the test's own: a cupsd with its configuration, spool
// and logs in a temporary folder, listening on a socket there, and queues
// that write PDF files through cups-pdf into that folder. The program's print
// calls go to it while it lives; it is stopped by its process id.

#include "pagehost/PrintJob.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

class TPrivateCups
{
public:
    // Why no private server can run here (empty when one can): cupsd and the
    // cups-pdf backend must be installed, and the backend runs only under a
    // cupsd started as root, which also writes the queue's cups-pdf
    // configuration, a file the backend looks for in /etc/cups only.
    static QString Unavailable()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            return QStringLiteral("cupsd is not installed");
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return QStringLiteral("the cups-pdf backend is not installed");
        if (geteuid() != 0)
            return QStringLiteral("cups-pdf runs only under a cupsd started as root");
        if (!QFileInfo(QStringLiteral("/etc/cups")).isWritable())
            return QStringLiteral("/etc/cups is not writable");
        return QString();
    }

    TPrivateCups()
    {
        // Filters run as the print system's own user, which must reach the
        // folders (a temporary folder is the user's alone).
        QFile::setPermissions(FDir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char *sub : {"spool", "tmp", "cache", "state", "log", "out", "pdfspool"})
            QDir().mkpath(Path(QString::fromLatin1(sub)));
        QFile::setPermissions(Path(QStringLiteral("tmp")), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(Path(QStringLiteral("out")), QFileDevice::Permissions(0x7777));
        WriteServerConfiguration(QString());
        Write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                             "Sandboxing Relaxed\n")
                  .arg(FDir.path()));
        FDaemon.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        FDaemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), Path(QStringLiteral("cups-files.conf"))});
        FDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Start();
        qputenv("CUPS_SERVER", Socket().toLocal8Bit());
        PrintJob::UsePrintServer(Socket());
    }
    ~TPrivateCups()
    {
        PrintJob::UsePrintServer(QString());
        qunsetenv("CUPS_SERVER");
        Stop();
        for (const QString &file : FQueueConfigs)
            QFile::remove(file);
    }
    TPrivateCups(const TPrivateCups &) = delete;
    TPrivateCups &operator=(const TPrivateCups &) = delete;

    bool Running() const { return FRunning; }

    // Adds lines to the server's configuration (a limit, say) and starts the
    // server again with it; true once it answers.
    bool Reconfigure(const QString &extraConfiguration)
    {
        // Started anew rather than told to read it again, so that no job can
        // reach the server before the new configuration holds. It keeps its
        // queues in its own folder.
        Stop();
        WriteServerConfiguration(extraConfiguration);
        Start();
        return FRunning;
    }
    QString Socket() const { return Path(QStringLiteral("cups.sock")); }
    QString Path(const QString &name) const { return FDir.filePath(name); }
    QString OutFolder() const { return Path(QStringLiteral("out")); }
    QString ErrorLog() const
    {
        QFile log(Path(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    // Adds a queue of a name of this process's own that writes its jobs as
    // PDF files into OutFolder; gives its name, empty when it failed.
    QString AddPdfQueue(const QString &base)
    {
        const QString name = QStringLiteral("%1_%2").arg(base).arg(QCoreApplication::applicationPid());
        // cups-pdf takes the instance's settings from the device address. The
        // PDF reaches cups-pdf as PostScript; made by pdftocairo (the renderer
        // Debian's cups-pdf notes name), its text can still be read back.
        const QString config = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(name);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        FQueueConfigs << config;
        file.write(QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\nGrp root\n")
                       .arg(OutFolder(), Path(QStringLiteral("pdfspool")), Path(QStringLiteral("log")))
                       .toLocal8Bit());
        file.close();
        const QStringList args = {QStringLiteral("-p"),
                                  name,
                                  QStringLiteral("-E"),
                                  QStringLiteral("-v"),
                                  QStringLiteral("cups-pdf:/") + name,
                                  QStringLiteral("-m"),
                                  QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"),
                                  QStringLiteral("-o"),
                                  QStringLiteral("pdftops-renderer-default=pdftocairo")};
        // A server just started may refuse its first connections while a
        // busy machine lets it settle; a few tries, a few seconds at most.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Run(QStringLiteral("lpadmin"), args) == 0)
                return name;
            QThread::msleep(500);
        }
        return QString();
    }

    // The queue's jobs that are not done yet.
    QString PendingJobs(const QString &queue) const
    {
        return Output(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed();
    }
    // Every job the queue ever took, done or not.
    QString AllJobs(const QString &queue) const
    {
        return Output(QStringLiteral("lpstat"),
                      {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue})
            .trimmed();
    }

    // Waits (at most the time given) until a job is done and its PDF is in
    // OutFolder; gives the file, empty when none came.
    QString WaitForPdf(const QString &queue, int milliseconds = 60000) const
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            const QStringList files = QDir(OutFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            if (!files.isEmpty() && PendingJobs(queue).isEmpty())
                return QDir(OutFolder()).filePath(files.first());
            QThread::msleep(100);
        }
        return QString();
    }

    int Run(const QString &tool, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        const bool finished = p.waitForFinished(60000);
        FLastOutput = QString::fromLocal8Bit(p.readAll());
        if (!finished)
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // What the last tool run said.
    QString LastOutput() const { return FLastOutput; }
    QString Output(const QString &tool, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(tool, args);
        p.waitForFinished(30000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // Ends the server, by its process id.
    void Stop()
    {
        if (FDaemon.state() == QProcess::NotRunning)
            return;
        if (FPid > 0)
            ::kill(pid_t(FPid), SIGTERM);
        if (!FDaemon.waitForFinished(10000))
            FDaemon.kill();
        FDaemon.waitForFinished(5000);
        FRunning = false;
    }

private:
    void Start()
    {
        FDaemon.start();
        if (!FDaemon.waitForStarted(10000))
            return;
        FPid = FDaemon.processId();
        FRunning = WaitUntilAnswering();
    }
    // Up once its socket answers, within a bound.
    bool WaitUntilAnswering() const
    {
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}) == 0 &&
                FLastOutput.contains(QStringLiteral("scheduler is running")))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void WriteServerConfiguration(const QString &extra) const
    {
        Write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel info\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                             "</Policy>\n%2\n")
                  .arg(Socket(), extra));
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket());
        return env;
    }
    void Write(const QString &name, const QString &text) const
    {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toLocal8Bit());
    }

    QTemporaryDir FDir {QStringLiteral("/tmp/kvcups-XXXXXX")};
    QProcess FDaemon;
    qint64 FPid = 0;
    bool FRunning = false;
    QStringList FQueueConfigs;
    mutable QString FLastOutput;
};

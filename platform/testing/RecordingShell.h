#pragma once

#include "os/ShellExecute.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

// A desktop that records what it was asked to open or start, installed for
// the life of the object.
class TRecordingShell
{
public:
    struct TStart
    {
        QString Program;
        QStringList Arguments;
    };

    TRecordingShell() : FPrevious(ShellExecute::SetBackend(std::make_unique<TBackend>(*this))) {}
    ~TRecordingShell() { ShellExecute::SetBackend(std::move(FPrevious)); }
    TRecordingShell(const TRecordingShell &) = delete;
    TRecordingShell &operator=(const TRecordingShell &) = delete;

    QList<QUrl> Opened;
    QList<TStart> Started;
    // What every call answers; a failure code makes the desktop refuse.
    TShellResult Answer {ShellCodes::Started, QString(), 0};

private:
    class TBackend : public IShellBackend
    {
    public:
        explicit TBackend(TRecordingShell &owner) : FOwner(owner) {}
        TShellResult OpenUrl(const QUrl &url) override
        {
            FOwner.Opened.append(url);
            return FOwner.Answer;
        }
        TShellResult PrintDocument(const QString &) override { return {ShellCodes::NoAssociation, QString(), 0}; }
        TShellResult StartProgram(const QString &program, const QStringList &arguments, const QString &) override
        {
            FOwner.Started.append({program, arguments});
            return FOwner.Answer;
        }

    private:
        TRecordingShell &FOwner;
    };

    std::unique_ptr<IShellBackend> FPrevious;
};

/*
 * Opens addresses, prints documents and starts programs through one replaceable backend object.
 * The current backend sits in a function-local static; Backend() hands out a reference to it and
 * SetBackend() swaps it, so the next call through Backend() reaches the new object. Printing goes
 * through the same detached start as other programs.
 */
#include "ShellExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

IShellBackend::~IShellBackend() = default;

namespace {

class TDesktopShellBackend final : public IShellBackend
{
public:
    TShellResult OpenUrl(const QUrl &url) override
    {
        if (QDesktopServices::openUrl(url))
            return {ShellCodes::Started, {}, 0};
        return {ShellCodes::NoAssociation, QStringLiteral("Keine Anwendung für diese Adresse gefunden."), 0};
    }

    TShellResult PrintDocument(const QString &fileName) override
    {
        // The desktop has no print verb; the CUPS client takes the file as an argument.
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp.isEmpty())
            return {ShellCodes::NoAssociation, QStringLiteral("Kein Druckdienst vorhanden."), 0};
        // The "--" ends the options, so a name such as "-a.pdf" is still read as a file. Success
        // means that lp was started, not that it printed.
        return StartProgram(lp, {QStringLiteral("--"), fileName}, QFileInfo(fileName).absolutePath());
    }

    TShellResult StartProgram(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingDirectory);
        qint64 pid = 0;
        if (process.startDetached(&pid))
            return {ShellCodes::Started, {}, pid};
        return {ShellCodes::FileNotFound, process.errorString(), 0};
    }
};

std::unique_ptr<IShellBackend> &CurrentBackend()
{
    static std::unique_ptr<IShellBackend> backend = std::make_unique<TDesktopShellBackend>();
    return backend;
}

} // namespace

namespace ShellExecute {

IShellBackend &Backend() { return *CurrentBackend(); }

std::unique_ptr<IShellBackend> SetBackend(std::unique_ptr<IShellBackend> backend)
{
    // The stored backend must never be null, because Backend() dereferences it unchecked.
    if (!backend)
        backend = std::make_unique<TDesktopShellBackend>();
    // After the swap the parameter owns the former backend. A reference taken from Backend()
    // earlier lives only as long as the caller keeps that object.
    std::swap(backend, CurrentBackend());
    return backend;
}

bool IsAllowedUrlScheme(const QString &scheme)
{
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("mailto"), QStringLiteral("kestrane")};
    return allowed.contains(scheme, Qt::CaseInsensitive);
}

} // namespace ShellExecute

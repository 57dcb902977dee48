#pragma once

#include "KVPlatformGlobal.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// Result of a shell action in the platform's convention: a code above 32 means
// the action was started, anything else is an error code with a text.
struct KVPLATFORM_EXPORT TShellResult
{
    int Code = 0;
    QString ErrorText;
    qint64 ProcessId = 0;

    bool Succeeded() const { return Code > 32; }
};

// Codes the backends report, numbered as the platform's shell numbers them,
// because callers show and store them unchanged.
namespace ShellCodes {
constexpr int Started = 42;
constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;
constexpr int NoAssociation = 31;
} // namespace ShellCodes

// The one way the system reaches the desktop: documents and addresses are
// opened by their handler, programs are started with an argument list. No
// call ever builds a command string for a shell. Tests install a backend
// that records the calls instead of performing them.
class KVPLATFORM_EXPORT IShellBackend
{
public:
    virtual ~IShellBackend();

    // Opens a URL (a local file URL, a web or mail address, a "kestrane:" link)
    // with the handler the desktop has for it.
    virtual TShellResult OpenUrl(const QUrl &url) = 0;
    // Sends a local document to the desktop's printing service.
    virtual TShellResult PrintDocument(const QString &fileName) = 0;
    // Starts a program detached from this process.
    virtual TShellResult StartProgram(const QString &program, const QStringList &arguments,
                                      const QString &workingDirectory) = 0;
};

namespace ShellExecute {

KVPLATFORM_EXPORT IShellBackend &Backend();
// Replaces the backend and returns the previous one; nullptr brings back the
// desktop backend.
KVPLATFORM_EXPORT std::unique_ptr<IShellBackend> SetBackend(std::unique_ptr<IShellBackend> backend);

// The schemes the system hands to the desktop as addresses; local files are
// opened by name and checked apart from these.
KVPLATFORM_EXPORT bool IsAllowedUrlScheme(const QString &scheme);

} // namespace ShellExecute

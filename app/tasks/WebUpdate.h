#pragma once

#include "net/HttpClient.h"

#include <QString>

#include <functional>

class QWidget;

// The update check, download and installation against the product web
// site's update server: "/download/stable/version.php" answers the newest
// version, "/download/stable/update.msi" is the package (a Linux package of
// the program despite its name, which is the server's interface) with its
// minisign signature beside it (".minisig").
namespace WebUpdate {

// The settings key of the update server's address; the product web site
// when it is not set.
extern const QString BaseAddressKey;
QString BaseAddress();
inline const QString VersionPath = QStringLiteral("/download/stable/version.php");
inline const QString PackagePath = QStringLiteral("/download/stable/update.msi");

// Authentication, proxy and time-outs of the update requests; the address
// is filled in for each request.
using TUpdateConnection = THttpRequest;

// Asks the server for the newest version, its date and channel ("stable"
// when the answer has none). With showErrors a failure is told to the user
// and gives false; otherwise it is raised.
bool GetUpdateVersionInfo(const QString &baseURL, const QString &pathAndQuery, QString &version, QString &date,
                          QString &channel, const TUpdateConnection &connection, bool showErrors);

// Downloads the package and its signature into a private temporary folder
// of their own, behind a progress window owned by the owner. False, with the
// failure told and nothing left behind, when it did not complete.
bool DownloadUpdateFile(QWidget *owner, const QString &baseURL, const QString &path, QString &fileName,
                        const TUpdateConnection &connection);

// Checks the downloaded package: its signature against the release key and
// its signed version, which must be newer than the running one. A package
// that fails is deleted with its folder and the reason told. Then the
// program is asked to end (closeProgram, false when the user kept it open),
// and only once it has closed is the package handed to the desktop's
// installer.
bool InstallUpdatePackage(const QString &fileName, const std::function<bool()> &closeProgram,
                          const QString &publicKey = QString());

// The running program's version ("6.0.0") and the query of a check.
QString ProgramVersion();
QString VersionQuery(int interval);

// The whole check on request of the support page: ask, offer, save, download,
// confirm, install.
void CheckForUpdatesOnRequest(QWidget *owner, const std::function<bool()> &querySaveChanges,
                              const std::function<bool()> &closeProgram);

} // namespace WebUpdate

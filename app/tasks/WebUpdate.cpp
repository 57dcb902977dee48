/*
 * Checks a server for a newer program version, downloads the package with its detached signature
 * and hands it to the desktop to install. CheckForUpdatesOnRequest drives the sequence: ask the
 * server, compare versions, get the user's consent, download, ask again, install. The path of the
 * downloaded package ties the last steps together, because its folder exists for that one download
 * and is deleted through it. InstallUpdatePackage does its own checking of signature and version
 * and does not rely on what the server answered earlier. The program is asked to close only after
 * those checks have passed.
 */
#include "WebUpdate.h"

#include "FrmProgressBarTCP.h"
#include "GnuGetTextEx.h"
#include "KV.Utils.DateTime.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Website.h"
#include "SmartComps.h"
#include "SmartUtils.h"
#include "net/HttpClient.h"
#include "net/UpdateSignature.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "os/ShellExecute.h"
#include "rtl/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace WebUpdate {

const QString BaseAddressKey = QStringLiteral("Update.Address");

namespace {

const QString kProgramName = QStringLiteral("Kestrane Viduzav");
// Shown in the offer as the installed version's date. It is a literal, while the version comes
// from the version text, so the two have to be kept in step by hand.
const QString kReleaseDate = QStringLiteral("01.09.2023");

// Copies the connection's settings and sets only the URL, so one connection can serve several
// requests unchanged.
THttpRequest Request(const QString &url, const TUpdateConnection &connection)
{
    THttpRequest request = connection;
    request.Url = url;
    return request;
}

QString Unreachable(const QString &baseURL)
{
    return Translate(QStringLiteral("Der Webserver ")) + QUrl(baseURL).host() +
        Translate(QStringLiteral(" kann nicht erreicht werden.")) + QStringLiteral("||") +
        Translate(QStringLiteral(
            "Überprüfen Sie die Einstellungen der Internetverbindung und versuchen Sie es später erneut."));
}

// Why the signature check refused a package, in the user's words.
QString FailureText(UpdateSignature::TVerificationFailure failure)
{
    // There is no default branch: a failure value added later would reach the empty text at the
    // end, and the refusal would then show no reason.
    switch (failure) {
    case UpdateSignature::vfNone:
    case UpdateSignature::vfKeyUnusable:
        return Translate(QStringLiteral("Die Signatur der Aktualisierung kann nicht geprüft werden."));
    case UpdateSignature::vfDamaged:
        return Translate(QStringLiteral("Die Signatur der Aktualisierung ist beschädigt."));
    case UpdateSignature::vfOtherKey:
        return Translate(QStringLiteral("Die Aktualisierung ist nicht mit dem Schlüssel von Kestrane signiert."));
    case UpdateSignature::vfUnreadable:
        return Translate(QStringLiteral("Die Aktualisierung kann nicht gelesen werden."));
    case UpdateSignature::vfMismatch:
        return Translate(QStringLiteral("Die Signatur passt nicht zur heruntergeladenen Aktualisierung."));
    case UpdateSignature::vfCommentChanged:
        return Translate(QStringLiteral("Die signierten Angaben der Aktualisierung wurden verändert."));
    }
    return QString();
}

// Deletes the whole folder around the file, not just the file, so it may only be given a path that
// DownloadUpdateFile returned. The check for an empty name matters because QDir takes an empty
// path for the working directory.
void RemoveFolderOf(const QString &fileName)
{
    if (!fileName.isEmpty())
        QDir(QFileInfo(fileName).absolutePath()).removeRecursively();
}

// One GET into a file that the transfer creates anew, behind the progress
// window.
void DownloadInto(QWidget *owner, const THttpRequest &request, const QString &fileName)
{
    QFile file(fileName);
    // Only a file that was not there: nothing placed in the folder first is
    // ever taken for the package.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EIdException(file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    THttpTransfer transfer(request, &file);
    // Declared after the transfer it points to, so it is destroyed first, also when Run raises.
    TProgessDialogTCP progress(owner, Translate(QStringLiteral("Aktualisierung wird heruntergeladen...")), &transfer);
    transfer.Run();
    // Buffered bytes may reach the disk only here, so a full disk raises instead of leaving a
    // short file that looks complete.
    if (!file.flush())
        throw EIdException(file.errorString());
}

} // namespace

QString BaseAddress()
{
    const QString address = SettingsStore()->ReadString(Options::Section, BaseAddressKey, QString());
    return address.isEmpty() ? Website::BaseAddress() : address;
}

// The version part of the version text ("6.0.0 vom ...").
QString ProgramVersion() { return UTC::GetVersionText().section(u' ', 0, 0); }

// For version 6.0.0 and interval 0, as the check on request passes it, the query ends in
// "?v=6.0.0&f=0".
QString VersionQuery(int interval)
{
    return VersionPath + QStringLiteral("?v=") + ProgramVersion() + QStringLiteral("&f=") + QString::number(interval);
}

// Returns true with all three texts filled. On failure they stay empty, and showErrors decides
// whether the user sees a message and the caller gets false, or the exception goes on to the
// caller.
bool GetUpdateVersionInfo(const QString &baseURL, const QString &pathAndQuery, QString &version, QString &date,
                          QString &channel, const TUpdateConnection &connection, bool showErrors)
{
    version.clear();
    date.clear();
    channel.clear();
    try {
        const QStringList lines =
            QString::fromUtf8(HttpClient::Get(Request(baseURL + pathAndQuery, connection))).split(u'\n');
        QStringList answer;
        for (const QString &line : lines)
            answer << line.trimmed();
        // A final line break leaves an empty last element after the split. "6.1.0", a date and a
        // line break give three elements, of which two remain, and the channel becomes "stable".
        while (!answer.isEmpty() && answer.last().isEmpty())
            answer.removeLast();
        // Raised inside the try block, so with showErrors an incomplete answer is reported like an
        // unreachable server. An answer of "-" needs a second line too.
        if (answer.size() < 2)
            throw EIdException(QStringLiteral("The update server's answer is incomplete"));
        version = answer[0];
        date = answer[1];
        channel = answer.size() > 2 && !answer[2].isEmpty() ? answer[2] : QStringLiteral("stable");
        return true;
    } catch (const EIdHTTPProtocolException &) {
        if (!showErrors)
            throw;
        MsgDlg(Translate(QStringLiteral("Herunterladen der Aktualisierung ist nicht erlaubt.")), mtError);
    } catch (const std::exception &) {
        if (!showErrors)
            throw;
        MsgDlg(Unreachable(baseURL), mtError);
    }
    return false;
}

bool DownloadUpdateFile(QWidget *owner, const QString &baseURL, const QString &path, QString &fileName,
                        const TUpdateConnection &connection)
{
    fileName.clear();
    // A folder of its own, made for this download alone (mode 0700), so
    // that no other user can place or swap the package before it is checked.
    QTemporaryDir folder(QDir(KnownFolders::UserTempFolder()).filePath(QStringLiteral("kv-update-XXXXXX")));
    if (!folder.isValid()) {
        MsgDlg(Unreachable(baseURL), mtError);
        return false;
    }
    // Only the last part of the server path is used, so the package lies directly in the new
    // folder.
    const QString target = folder.filePath(QFileInfo(path).fileName());
    try {
        THttpRequest request = Request(baseURL + path, connection);
        request.NoStore = true;
        DownloadInto(owner, request, target);
        // The same request is reused, so NoStore holds for the signature as well.
        request.Url += QStringLiteral(".minisig");
        DownloadInto(owner, request, target + QStringLiteral(".minisig"));
    } catch (const EIdHTTPProtocolException &) {
        MsgDlg(Translate(QStringLiteral("Es trat ein Fehler beim Herunterladen der Aktualisierung auf.")), mtError);
        return false;
    } catch (const std::exception &) {
        MsgDlg(Unreachable(baseURL), mtError);
        return false;
    }
    // Until here each early return lets QTemporaryDir delete the folder with whatever was loaded.
    // From here on the caller owns it and has to remove it if the package is not used.
    folder.setAutoRemove(false);
    fileName = target;
    return true;
}

bool InstallUpdatePackage(const QString &fileName, const std::function<bool()> &closeProgram, const QString &publicKey)
{
    // Returns false so that a check can end with "return refuse(...)"; the download is gone before
    // the message appears.
    auto refuse = [&fileName](const QString &reason) {
        RemoveFolderOf(fileName);
        MsgDlg(Translate(QStringLiteral("Die heruntergeladene Aktualisierung wird nicht installiert:")) +
                   QStringLiteral("||") + reason,
               mtError);
        return false;
    };
    QFile signatureFile(fileName + QStringLiteral(".minisig"));
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refuse(Translate(QStringLiteral("Die Aktualisierung hat keine Signatur.")));
    // Reads at most 4096 bytes, which bounds the memory a wrong or oversized signature file can
    // take. An empty publicKey selects the built-in key.
    const UpdateSignature::TVerification check = UpdateSignature::Verify(
        fileName, signatureFile.read(4096), publicKey.isEmpty() ? UpdateSignature::BuiltInPublicKey() : publicKey);
    signatureFile.close();
    if (!check.Valid) {
        SmartUtils::DebugOut(QStringLiteral("Update refused: ") + check.Error);
        return refuse(FailureText(check.Failure));
    }
    // Taken from the signed comment rather than the server's version answer, so a correctly signed
    // but older package is still refused. Equal versions are refused too: 6.0.0 against 6.0.0
    // compares as 0. An empty version is caught before the comparison and shown as "?".
    const QString version = UpdateSignature::VersionOf(check.TrustedComment);
    try {
        if (version.isEmpty() || SmartUtils::CompareVersion(ProgramVersion(), version, 3) >= 0)
            return refuse(Format(Translate(QStringLiteral("Die Version %s der Aktualisierung ist nicht neuer als die "
                                                          "installierte Version %s.")),
                                 version.isEmpty() ? QStringLiteral("?") : version, ProgramVersion()));
    } catch (const std::exception &) {
        return refuse(
            Format(Translate(QStringLiteral("Die Version %s der Aktualisierung ist nicht lesbar.")), version));
    }
    // The installer replaces the program: it may start only once the
    // program has ended normally, its documents saved or let go.
    if (!closeProgram || !closeProgram()) {
        // A missing closeProgram counts as a refusal, just like one that returns false.
        RemoveFolderOf(fileName);
        return false;
    }
    // The folder is left in place from here on, since the program that xdg-open hands the package
    // to may still be reading it after this function returns.
    const TShellResult started = ShellExecute::Backend().StartProgram(
        QStringLiteral("xdg-open"), {QFileInfo(fileName).absoluteFilePath()}, QFileInfo(fileName).absolutePath());
    if (!started.Succeeded()) {
        MsgDlg(Translate(QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden.")) +
                   QStringLiteral("||") + started.ErrorText,
               mtError);
        return false;
    }
    return true;
}

void CheckForUpdatesOnRequest(QWidget *owner, const std::function<bool()> &querySaveChanges,
                              const std::function<bool()> &closeProgram)
{
    const TUpdateConnection connection;
    const QString base = BaseAddress();
    QString version, date, channel;
    // Errors were already shown by the call, because showErrors is true.
    if (!GetUpdateVersionInfo(base, VersionQuery(0), version, date, channel, connection, true))
        return;
    const QString installed = ProgramVersion();
    if (version == QLatin1String("-")) {
        MsgDlg(Format(Translate(QStringLiteral("Es ist keine Aktualisierung von %s ist vorhanden.")), kProgramName),
               mtInformation);
        return;
    }
    bool newer = false;
    try {
        // A version that cannot be compared counts as not newer, so the user is told the installed
        // one is current.
        newer = SmartUtils::CompareVersion(installed, version, 3) < 0;
    } catch (const std::exception &) {
        newer = false;
    }
    if (!newer) {
        MsgDlg(Format(Translate(QStringLiteral("Diese Version %s von %s ist aktuell.")), installed, kProgramName),
               mtInformation);
        return;
    }
    const QString offer =
        Format(Translate(QStringLiteral("Auf diesem Rechner ist derzeit die Version %s vom %s von %s installiert.||Es "
                                        "existiert eine neuere Version %s vom %s von %s.||Soll das Update jetzt "
                                        "heruntergeladen und installiert werden?||Achtung: Änderungen im Protokoll "
                                        "müssen ggf. vorher gespeichert werden!")),
               installed, kReleaseDate, kProgramName, version, date, kProgramName);
    if (MsgDlg(offer, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Asked before the download, so that cancelling here costs no transfer. Without a callback the
    // step is skipped, unlike closeProgram, which the installation requires.
    if (querySaveChanges && !querySaveChanges())
        return;
    QString fileName;
    if (!DownloadUpdateFile(owner, base, PackagePath, fileName, connection))
        return;
    const QString install = Format(
        Translate(QStringLiteral("Soll die heruntergeladene Aktualisierung wirklich installiert werden?||%s wird "
                                 "dann beendet und muss nach der Aktualisierung neu gestartet werden!")),
        kProgramName);
    if (MsgDlg(install, mtConfirmation, mbYes | mbNo) != mrYes) {
        // The download succeeded, so its folder no longer deletes itself.
        RemoveFolderOf(fileName);
        return;
    }
    InstallUpdatePackage(fileName, closeProgram);
}

} // namespace WebUpdate

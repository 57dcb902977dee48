/*
 * Handles files, shell starts, command-line arguments, printers and the debug log on top of Qt and
 * the os/ and rtl/ helpers. GotoUrl and MailTo build an address and pass it through OpenDocument
 * to DoDocumentAction, where ShellTarget decides what may be opened before ShellExecute::Backend
 * starts it. Failures on that path come back as EOpenDocumentError, while ExecApplication and
 * DoDocumentActionEx answer false instead. The isolation mode is shared state that these starts
 * and the printer queries ask first. The debug log is one record behind one mutex;
 * DEBUG_SetDebugFile picks its file, which is opened with the first line written to it.
 */
#include "SmartUtils.h"
#include "FSSystem.h"
#include "SmartComps.h"
#include "os/CommandLine.h"
#include "os/DebuggerOutput.h"
#include "os/DefaultPrinter.h"
#include "os/KnownFolders.h"
#include "os/ShellExecute.h"
#include "os/SystemNames.h"
#include "os/TickCount.h"
#include "rtl/AtomicFileWriter.h"
#include "rtl/Classes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "rtl/KVMath.h"

#include <algorithm>

namespace SmartUtils {

// File, shell, command-line, tick-count and debug-log routines

TIsolationMode IsolationMode = TIsolationMode::None;

// True means go ahead and false tells the caller to return its neutral value quietly; in Exception
// mode the call ends in EIsolationError with the caller's name in it. Callers ask before their
// first side effect, so an isolated run starts nothing.
bool CheckIsolationMode(const QString &caller)
{
    switch (IsolationMode) {
    case TIsolationMode::None: return true;
    case TIsolationMode::Ignore: return false;
    case TIsolationMode::Exception: break;
    }
    throw EIsolationError(QStringLiteral("CheckIsolationMode in %1").arg(caller));
}

namespace {

// Works on its own copy and swaps one character for one, so the length stays the same and the
// caller's text is untouched.
QString ControlCharsToDash(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('-');
    }
    return text;
}

// Empty means no override, in which case AppFilePath falls back to the program folder.
QString appFilePathOverride;

} // namespace

// Joins a folder and a name with exactly one slash between them, whichever slashes came in. Folder
// "C:\Data\" and name "\sub\..\a.txt" become "C:/Data" and "sub/../a.txt"; the ".." step is
// dropped and the result is "C:/Data/sub/a.txt".
QString GetFileName(const QString &folder, const QString &name)
{
    QString f = Trim(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QString n = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Must be settled before the loop below strips the slashes: "/" ends up empty there, just like
    // a folder that was not given. With this flag the root still yields "/name", while a missing
    // folder yields the name alone.
    const bool rootFolder = !f.isEmpty() && f.count(QLatin1Char('/')) == f.size();
    while (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (f.isEmpty() && !rootFolder)
        return n;
    // Inside a folder the name may only go down: "." and ".." steps go.
    QStringList steps = ControlCharsToDash(n).split(QLatin1Char('/'));
    // The steps are dropped, not resolved, so "a/../b" becomes "a/b" and not "b".
    steps.removeIf([](const QString &s) { return s == QStringLiteral(".") || s == QStringLiteral(".."); });
    return f + QLatin1Char('/') + steps.join(QLatin1Char('/'));
}

// Compares whole items of a list separated by "|", without regard to case. One leading dot is
// taken off the extension but not off the items, so the list has to be written as "jpg|png". An
// empty extension matches an empty item, and an empty list splits into just such an item.
bool IsFileExtension(const QString &extension, const QString &list)
{
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    const QStringList items = list.split(QLatin1Char('|'));
    for (const QString &item : items) {
        if (item.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasFileExtension(const QString &fileName, const QString &list)
{
    // The folder part goes first, so that a dot in a folder name is not taken for the start of an
    // extension. Only the last dot counts: "a.tar.gz" has the extension "gz", and a name without a
    // dot has an empty one.
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return IsFileExtension(dot < 0 ? QString() : base.mid(dot + 1), list);
}

void SetAppFilePath(const QString &folder) { appFilePathOverride = folder; }

QString AppFilePath() { return appFilePathOverride.isEmpty() ? KnownFolders::ProgramFolder() : appFilePathOverride; }

QString GetWindowsPath() { return KnownFolders::SystemFolder(); }

QString GetTempPath() { return KnownFolders::UserTempFolder(); }

QString GetTempFileName(const QString &folder)
{
    return KnownFolders::CreateTempFile(folder.isEmpty() ? GetTempPath() : folder, QStringLiteral("tmp"));
}

namespace {

bool HasWildcards(const QString &name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// The first entry of the file system matching the name (wildcards allowed).
QFileInfo FirstMatch(const QString &fileName)
{
    // Wildcards are looked for in the last part of the path only; the folder part is taken
    // literally. A name without them comes back whether or not it exists, so callers have to ask
    // exists() themselves.
    const QFileInfo info(fileName);
    if (!HasWildcards(info.fileName()))
        return info;
    // Folders take part in the match too. If the first match is a folder, FileSize answers -1 even
    // when a file further down the list would fit.
    const QFileInfoList matches =
        QDir(info.path())
            .entryInfoList({info.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return matches.isEmpty() ? QFileInfo() : matches.constFirst();
}

} // namespace

// -1 stands for an empty name, a missing file or a folder, which keeps them apart from an existing
// file of 0 bytes.
qint64 FileSize(const QString &fileName)
{
    if (fileName.isEmpty())
        return -1;
    const QFileInfo info = FirstMatch(fileName);
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

QString FileSizeToStr(qint64 bytes) { return FileSizeToStr(bytes, FormatSettings()); }

QString FileSizeToStr(qint64 bytes, const TFormatSettings &settings)
{
    constexpr qint64 GiB = 1073741824;
    // Also catches the -1 of FileSize, so GetFileSizeEx shows a missing file as "0 Bytes".
    if (bytes <= 0)
        return QStringLiteral("0 Bytes");
    // The rounding of the next band would turn 50 bytes into "0.0 KB", since 50 / 102.4 rounds to
    // 0. A file that holds something is therefore shown with at least a tenth.
    if (bytes < 102)
        return QStringLiteral("0") + settings.DecimalSeparator + QStringLiteral("1 KB");
    // Dividing by 102.4 counts tenths of a kilobyte, which are rounded and then divided by 10:
    // 1536 bytes give 15 and so 1.5 KB. The bands for MB and GB work the same way.
    if (bytes < 102400)
        return FormatWith(settings, QStringLiteral("%.1f KB"), double(Round(double(bytes) / 102.4)) / 10);
    // From 100 KB on there are no decimals and a started kilobyte counts as a full one: 102401
    // bytes give (102401 + 1023) / 1024 = 101 KB.
    if (bytes < 1048576)
        return FormatWith(settings, QStringLiteral("%d KB"), (bytes + 1023) / 1024);
    // Exactly 1 GiB already counts in gigabytes ("1,0 GB", not "1024,0 MB").
    if (bytes < GiB)
        return FormatWith(settings, QStringLiteral("%.1f MB"), double(Round(double(bytes) / 1024 / 102.4)) / 10);
    return FormatWith(settings, QStringLiteral("%.1f GB"), double(Round(double(bytes) / 1024 / 1024 / 102.4)) / 10);
}

QString GetFileSizeEx(const QString &fileName) { return FileSizeToStr(FileSize(fileName)); }

// Builds a mark for noticing changes from the size and the time of the last change; the contents
// are not read. 1000 bytes changed on 5 March 2024 at 14:30:10 give the date word 22629 and the
// time word 29637, and so "1000$1483043781". Anything that is not a file gives an empty text.
QString FileHash(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return {};
    // The platform's packed file time: DOS date in the high word, time in the low.
    const QDateTime t = info.lastModified();
    const QDate d = t.date();
    const QTime tm = t.time();
    // Seven bits for the years since 1980, four for the month and five for the day. Years before
    // 1980 are held at 0, because a negative number would spill over the other fields.
    const quint32 date = quint32(qMax(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    // Seconds are halved to fit into five bits, so two changes within the same two-second step
    // look alike unless the size differs too.
    const quint32 time = quint32(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
    // From 2044 on the year reaches the top bit and the number turns negative. Marks are therefore
    // good for comparing as equal or not, but not for ordering by age.
    const qint32 packed = qint32(date << 16 | time);
    return QString::number(info.size()) + QLatin1Char('$') + QString::number(packed);
}

namespace {

// Copies block by block through the atomic writer, so a failed copy leaves
// an existing target whole.
qint64 CopyBlocks(const QString &source, const QString &target)
{
    // The source is opened before the writer exists, so a source that cannot be read ends the copy
    // before the target is involved.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(source, in.errorString()));
    try {
        TAtomicFileWriter out(target);
        char buffer[2048];
        qint64 total = 0;
        for (;;) {
            // read gives 0 at the end of the file and a negative number on an error. The two must
            // stay apart, or a read that broke off would be committed as a complete copy.
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0)
                throw EInOutError(QStringLiteral("%1: %2").arg(source, in.errorString()));
            if (n == 0)
                break;
            out.Write(buffer, n);
            total += n;
        }
        // Reached only after the last block. An exception on the way leaves the block without this
        // call, and the writer is destroyed uncommitted.
        out.Commit();
        return total;
    } catch (const EStreamError &e) {
        throw EInOutError(e.Message()); // the run time's error, which callers of a copy expect
    }
}

} // namespace

qint64 CopyFile(const QString &source, const QString &target) { return CopyBlocks(source, target); }

// Turns a failed copy into false, and only that: exceptions other than EInOutError still reach the
// caller.
bool CopyFileEx(const QString &source, const QString &target)
{
    try {
        CopyBlocks(source, target);
        return true;
    } catch (const EInOutError &) {
        return false;
    }
}

// The part after the last slash is the pattern and the rest the folder, whose subfolders are left
// alone. Hidden files are not asked for in the listing and so stay. With simulate each match is
// shown in a message instead of being removed.
void DeleteFiles(const QString &mask, bool simulate, bool allowAllFiles)
{
    const QString m = QString(mask).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = m.lastIndexOf(QLatin1Char('/'));
    // Keeps its closing slash, so that the folder can be put straight in front of a file name and
    // "/" remains the root.
    const QString folder = slash < 0 ? QString() : m.left(slash + 1);
    const QString name = m.mid(slash + 1);
    if (name.isEmpty())
        return;
    // A name of nothing but wildcards would take every file of the folder.
    const bool bareWildcard = name.contains(QLatin1Char('*')) && std::all_of(name.begin(), name.end(), [](QChar c) {
                                  return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.');
                              });
    // "*.*" consists of wildcards and dots alone and is stopped here; "*.tmp" passes because of
    // its letters.
    if (bareWildcard && !allowAllFiles)
        return;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList files = dir.entryInfoList({name}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        if (simulate)
            MsgDlg(QStringLiteral("DEL ") + folder + file.fileName(), mtInformation, 0);
        else
            QFile::remove(file.filePath());
    }
}

// Meant for a single name, not for a path, because slashes and colons become dashes too:
// a/b:"x"?.txt turns into a-b-'x'-.txt. Different texts can end in the same name, so the result
// does not have to be unique.
QString LegalizeFilename(const QString &text)
{
    QString result = ControlCharsToDash(text);
    for (QChar &c : result) {
        if (c == QLatin1Char('"'))
            c = QLatin1Char('\'');
        else if (QStringLiteral("<>/|\\:?*").contains(c))
            c = QLatin1Char('-');
    }
    // "." and ".." name the folder itself and the one above it.
    if (!result.isEmpty() && result.count(QLatin1Char('.')) == result.size())
        result.fill(QLatin1Char('-'));
    return result;
}

namespace {

// The folder must end with a slash, because names are simply appended to it. The mask applies to
// files only; subfolders are entered whatever they are called. The files of a folder come before
// those of its subfolders, and neither are sorted.
void CollectFiles(const QString &folder, const QString &mask, TStringList &list, bool recursive)
{
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &file : files)
        list.Add(folder + file.fileName());
    if (!recursive)
        return;
    // Linked folders are not entered: a link back up would never end.
    const QFileInfoList subfolders = dir.entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &sub : subfolders)
        CollectFiles(folder + sub.fileName() + QLatin1Char('/'), mask, list, true);
}

} // namespace

void GetFilesInDirectory(const QString &folder, const QString &mask, TStringList &list, bool recursive, bool clear)
{
    // Runs before the check for an empty folder, so a caller that asks for clearing gets an empty
    // list even then. Without it the finds are added behind the existing entries.
    if (clear)
        list.Clear();
    if (folder.isEmpty())
        return;
    QString f = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Meets the condition of CollectFiles; without the slash "data" and "a.txt" would be listed as
    // "dataa.txt".
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    CollectFiles(f, mask, list, recursive);
}

namespace {

// The key of an argument ("name" of "name=value") compared in ASCII without case.
bool SameAsciiText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Only a to z are folded, by the fixed distance of 32 to the capitals. Letters such as "ä"
        // and "Ä" stay different, and no locale has a say.
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// The name must be given just as it stands on the command line, including a leading dash or slash.
// If an argument occurs twice, the first one counts.
int GetParamIndex(const QString &name)
{
    const QStringList args = CommandLine::Arguments();
    // Argument 0 is the program itself. Skipping it leaves 0 free to mean "not found", which
    // HasParam and GetParamArg rely on.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (SameAsciiText(eq < 0 ? arg : arg.left(eq), name))
            return int(i);
    }
    return 0;
}

bool HasParam(const QString &name) { return GetParamIndex(name) > 0; }

// A missing argument, one without "=" and one with nothing after it all give an empty text;
// HasParam tells the first from the others. Only the first "=" separates, so "filter=a=b" gives
// "a=b".
QString GetParamArg(const QString &name)
{
    const int index = GetParamIndex(name);
    if (index <= 0)
        return {};
    const QString arg = CommandLine::Arguments().at(index);
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : arg.mid(eq + 1);
}

namespace {

const QString DocumentErrorText = QStringLiteral("Beim Öffnen von|%1|ist ein Fehler aufgetreten:||%2");

[[noreturn]] void RaiseDocumentError(const QString &fileName, const QString &reason, int code)
{
    // Both values go in with one call of arg, so a "%2" inside a file name is not mistaken for the
    // second placeholder.
    throw EOpenDocumentError(ExpandLineBreaks(DocumentErrorText.arg(fileName, reason)), code);
}

// The scheme of an address ("http" of "http://…"); empty for a plain path.
// A single letter before the colon is a drive, not a scheme.
QString SchemeOf(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(address);
    return m.hasMatch() ? m.captured(1) : QString();
}

// What the shell may be given for a document name: an address of an allowed
// scheme or an existing local file. Anything else is refused with a code.
QUrl ShellTarget(const QString &fileName, int &refusal, QString &reason)
{
    // A refusal is told by an invalid address, and only then are the code and the reason filled
    // in. Plain paths and "file:" addresses share the check for an existing file; other schemes
    // have to be on the allowed list.
    const QString scheme = SchemeOf(fileName);
    if (!scheme.isEmpty() && scheme.compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0) {
        const QUrl url(fileName);
        if (ShellExecute::IsAllowedUrlScheme(scheme) && url.isValid())
            return url;
        refusal = ShellCodes::AccessDenied;
        reason = QStringLiteral("Adressen dieser Art werden nicht geöffnet.");
        return {};
    }
    const QString path = scheme.isEmpty() ? fileName : QUrl(fileName).toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        refusal = ShellCodes::FileNotFound;
        reason = QStringLiteral("Die Datei wurde nicht gefunden.");
        return {};
    }
    // Made absolute, so the target no longer depends on the folder in which the started program
    // runs.
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

} // namespace

// Ends in one of three ways: false when the isolation mode holds it back, true when the start
// succeeded, EOpenDocumentError otherwise. The verb matters only as "print", and only for local
// files; other verbs open the target. The result is written on success alone and may be null.
bool DoDocumentAction(QWidget *control, const QString &fileName, const QString &verb, const QString &parameters,
                      int *result)
{
    Q_UNUSED(control); // the desktop places its windows itself
    if (!CheckIsolationMode(QStringLiteral("DoDocumentAction")))
        return false;
    if (fileName.size() > 2049)
        RaiseDocumentError(fileName, QStringLiteral("Buffer overflow"), -1);
    int refusal = 0;
    QString reason;
    const QUrl target = ShellTarget(fileName, refusal, reason);
    if (!target.isValid())
        RaiseDocumentError(fileName, reason, refusal);
    TShellResult shell;
    const bool print = verb.compare(QStringLiteral("print"), Qt::CaseInsensitive) == 0;
    // Left empty for a web or mail address, so isFile() fails below and the address goes to
    // OpenUrl even when parameters were given.
    const QFileInfo program(target.isLocalFile() ? target.toLocalFile() : QString());
    if (print && target.isLocalFile())
        shell = ShellExecute::Backend().PrintDocument(target.toLocalFile());
    else if (!parameters.isEmpty() && program.isFile() && program.isExecutable())
        // A program takes the parameters, split into an argument list as a
        // command line would be; a document's or an address's handler is
        // started by the desktop with the document alone.
        shell = ShellExecute::Backend().StartProgram(program.absoluteFilePath(), QProcess::splitCommand(parameters),
                                                     program.absolutePath());
    else
        shell = ShellExecute::Backend().OpenUrl(target);
    if (!shell.Succeeded())
        RaiseDocumentError(fileName, shell.ErrorText, shell.Code);
    if (result)
        *result = shell.Code;
    return true;
}

bool OpenDocument(QWidget *control, const QString &fileName, const QString &parameters)
{
    // DoDocumentAction checks again, but asking here puts the name OpenDocument into the
    // exception, which is what the caller recognises.
    if (!CheckIsolationMode(QStringLiteral("OpenDocument")))
        return false;
    return DoDocumentAction(control, fileName, QStringLiteral("open"), parameters);
}

void GotoUrl(QWidget *control, const QString &address, bool complete, bool forceWeb)
{
    if (!CheckIsolationMode(QStringLiteral("GotoUrl")))
        return;
    QString url = address;
    // Holds the text by reference, so each test sees the prefixes added by the steps before it and
    // none is added twice.
    auto startsWith = [&url](const char *prefix) { return url.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    if (complete) {
        if (startsWith("ftp."))
            url.prepend(QStringLiteral("ftp://"));
        else if (startsWith("www."))
            url.prepend(QStringLiteral("http://"));
        if (!url.contains(QStringLiteral("://")) && !startsWith("mailto:"))
            url.prepend(QStringLiteral("http://"));
        if (forceWeb && !startsWith("http://") && !startsWith("ftp://") && !startsWith("https://") &&
            !startsWith("mailto:"))
            url.prepend(QStringLiteral("http://"));
    }
    // The error is raised anew with a text about web pages. It shows the address as completed and
    // keeps the code, but not the reason.
    try {
        OpenDocument(control, url);
    } catch (const EOpenDocumentError &e) {
        throw EOpenDocumentError(
            ExpandLineBreaks(QStringLiteral("Beim Öffnen der Internetseite|%1|ist ein Fehler (%2) aufgetreten.")
                                 .arg(url)
                                 .arg(e.ErrorCode())),
            e.ErrorCode());
    }
}

void MailTo(QWidget *control, const QString &address)
{
    if (!CheckIsolationMode(QStringLiteral("MailTo")))
        return;
    // Only builds the exception; the throw stands at the two places of use, so a refused address
    // and a failed start read alike apart from the code.
    const auto mailError = [](int code) {
        return EOpenDocumentError(
            QStringLiteral("Beim Öffnen des E-Mail-Programms ist ein Fehler (%1) aufgetreten.").arg(code), code);
    };
    // Only a plain address goes into the link, so nothing else (headers, a
    // body, attachments) can be slipped into the mail program.
    if (!IsValidEMail(address))
        throw mailError(ShellCodes::AccessDenied);
    try {
        OpenDocument(control, QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")));
    } catch (const EOpenDocumentError &e) {
        throw mailError(e.ErrorCode());
    }
}

// The program name is passed on as it is, without looking for the file and without a working
// folder. ExecApplication differs: it wants an existing file, runs it in its own folder and
// answers false where this one raises an error.
bool ExecuteApplication(const QString &program, const QString &parameters, int *result)
{
    if (!CheckIsolationMode(QStringLiteral("ExecuteApplication")))
        return false;
    // The parameters are split into arguments the way a command line is
    // quoted, but no shell ever sees them.
    const TShellResult shell =
        ShellExecute::Backend().StartProgram(program, QProcess::splitCommand(parameters), QString());
    if (!shell.Succeeded())
        RaiseDocumentError(program, shell.ErrorText, shell.Code);
    if (result)
        *result = shell.Code;
    return true;
}

bool ExecApplication(const QString &programFile, const QString &parameters)
{
    if (!CheckIsolationMode(QStringLiteral("ExecApplication")))
        return false;
    if (!QFileInfo(programFile).isFile())
        return false;
    return ShellExecute::Backend()
        .StartProgram(programFile, QProcess::splitCommand(parameters), QFileInfo(programFile).absolutePath())
        .Succeeded();
}

// Takes existing files only, no addresses, and reports a failed start as false. It exists for
// callers that want the process number.
bool DoDocumentActionEx(const QString &fileName, const QString &parameters, TProcessInformation *processInformation,
                        const QString &verb)
{
    Q_UNUSED(parameters); // the desktop's opener takes the document alone
    if (!CheckIsolationMode(QStringLiteral("DoDocumentActionEx")))
        return false;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    TShellResult shell;
    if (verb.compare(QStringLiteral("print"), Qt::CaseInsensitive) == 0) {
        shell = ShellExecute::Backend().PrintDocument(info.absoluteFilePath());
    } else {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        // The number handed back below belongs to the opener, not to the program that finally
        // shows the document.
        shell = ShellExecute::Backend().StartProgram(opener, {info.absoluteFilePath()}, info.absolutePath());
    }
    // Filled in whether or not the start succeeded, so the number means something only when the
    // answer is true.
    if (processInformation)
        processInformation->ProcessId = shell.ProcessId;
    return shell.Succeeded();
}

QString GetUserName() { return SystemNames::UserName(); }

QString GetWindowsUser() { return SystemNames::UserName(); }

QString GetComputerName() { return SystemNames::ComputerName().left(15); }

int GetDefaultPrinterIndex()
{
    if (!CheckIsolationMode(QStringLiteral("GetDefaultPrinterIndex")))
        return -1;
    const TPrinterList printers = DefaultPrinter::Printers();
    // indexOf gives -1 as well when the default printer is not among the names, so callers have a
    // single value to test.
    return printers.DefaultName.isEmpty() ? -1 : int(printers.Names.indexOf(printers.DefaultName));
}

QString GetDefaultPrinterName()
{
    if (!CheckIsolationMode(QStringLiteral("GetDefaultPrinterName")))
        return {};
    const TPrinterList printers = DefaultPrinter::Printers();
    // The text in angle brackets is for display and must not be used as a printer name. An
    // isolated call gives an empty text instead.
    if (printers.DefaultName.isEmpty() || !printers.Names.contains(printers.DefaultName))
        return QStringLiteral("<Kein Standarddrucker vorhanden>");
    return printers.DefaultName;
}

quint64 GetTickCount64() { return TickCount::Milliseconds(); }

namespace {

// The one lock of the library: the debug log may be written from any thread.
struct TDebugLog
{
    QMutex Lock;
    QString FileName;
    // Null until a line is written, so choosing a file name does not yet create the file. An empty
    // FileName switches the file off.
    std::unique_ptr<QFile> File;
    bool Console = false;
    bool IDE = false;
};

TDebugLog &DebugLog()
{
    // Built on first use, which lets other static objects log from their constructors, and the
    // language makes that first use sound between threads.
    static TDebugLog log;
    return log;
}

} // namespace

void DEBUG_SetDebugFile(const QString &fileName, bool append)
{
    TDebugLog &log = DebugLog();
    QMutexLocker lock(&log.Lock);
    // A new name always takes over; the old file is closed first, so no line
    // goes on landing in a file nobody asked for any more.
    if (log.File) {
        log.File->flush();
        log.File.reset();
    }
    log.FileName = fileName;
    // Comes after the old file is closed, because the new name may be the same one. The removal
    // happens at once, even if no line follows.
    if (!fileName.isEmpty() && !append)
        QFile::remove(fileName);
}

void DEBUG_UseConsole(bool value)
{
    QMutexLocker lock(&DebugLog().Lock);
    DebugLog().Console = value;
}

void DEBUG_UseIDE(bool value)
{
    QMutexLocker lock(&DebugLog().Lock);
    DebugLog().IDE = value;
}

// The lock is held to the end, and QMutex does not let the same thread in twice. Nothing called
// from here may log through this routine again, or it would wait for itself. The time stamp goes
// into the file only, not to the debugger or the console.
void DEBUG_AddString(const QString &text, bool stamp)
{
    TDebugLog &log = DebugLog();
    QMutexLocker lock(&log.Lock);
    if (!log.Console && !log.IDE && log.FileName.isEmpty())
        return;
    QString line = text;
    // Keeps an entry on one line of the log: a break made of both characters turns "a" and "b"
    // into "a/ b".
    line.replace(QLatin1Char('\r'), QLatin1Char('/'));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString prefix = stamp
        ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss.zzz")) + QStringLiteral("  ***  ")
        : QString();
    if (log.IDE)
        DebugToIDE(line);
    if (log.Console) {
        // Through the console check, so that a program started without a
        // console writes nowhere; a debug line never breaks its caller.
        try {
            FSSystem::WriteConsole(line.toLocal8Bit());
        } catch (const EInOutError &) {}
    }
    if (!log.FileName.isEmpty()) {
        if (!log.File) {
            auto file = std::make_unique<QFile>(log.FileName);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
                return; // tried again with the next line
            log.File = std::move(file);
        }
        log.File->write((prefix + line).toUtf8() + '\n');
        // Hands the line to the system at once, so that it is in the file even if the program ends
        // abruptly afterwards.
        log.File->flush();
    }
}

void DEBUG_Add(const QString &text) { DEBUG_AddString(text, false); }

void DEBUG_AddFmt(const QString &format, const QList<QVariant> &args)
{
    DEBUG_Add(FormatV(format, args, FormatSettings()));
}

void DEBUG_AddItem(const QString &name, int value, bool stamp)
{
    DEBUG_AddString(name + QStringLiteral(" = ") + QString::number(value), stamp);
}

void DebugToIDE(const QString &text)
{
    // Writes only under a debugger and puts a separator behind the text; DebugOut does neither.
    if (DebuggerOutput::IsDebuggerAttached())
        DebuggerOutput::Write(text + QStringLiteral(" // "));
}

void DebugToIDEFmt(const QString &format, const QList<QVariant> &args)
{
    DebugToIDE(FormatV(format, args, FormatSettings()));
}

void DebugOut(const QString &text) { DebuggerOutput::Write(text); }

void DebugOut(const QString &text, int value)
{
    DebuggerOutput::Write(text + QLatin1Char(' ') + QString::number(value));
}

} // namespace SmartUtils

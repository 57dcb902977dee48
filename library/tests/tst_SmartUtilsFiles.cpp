/*
 * Exercises the helpers that touch the system: files and folders, temporary files, the command
 * line, printers, the tick count, starting programs and documents, and the debug log. Files live
 * in temporary folders that vanish with the test. Nothing is really started: the shell tests put a
 * recording backend in place and compare the calls it noted, or show that a refused request never
 * reached it. Arguments, printer source, tick source, message hook, isolation mode and debug file
 * are global, so each test that replaces one sets it back.
 */
#include "SmartUtils.h"

#include "SmartComps.h"
#include "os/CommandLine.h"
#include "os/DefaultPrinter.h"
#include "os/KnownFolders.h"
#include "os/ShellExecute.h"
#include "os/TickCount.h"
#include "rtl/Classes.h"
#include "testing/ExceptionText.h"
#include "testing/LimitedRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <thread>
#include <vector>

using namespace SmartUtils;

namespace {

// Records what would have gone to the desktop; answers with a set code.
class TRecordingShell final : public IShellBackend
{
public:
    TShellResult OpenUrl(const QUrl &url) override
    {
        // The encoded form shows exactly which characters were escaped, such as %20 for a blank.
        Calls << "open " + url.toString(QUrl::FullyEncoded);
        return Answer;
    }
    TShellResult PrintDocument(const QString &fileName) override
    {
        Calls << "print " + fileName;
        return Answer;
    }
    TShellResult StartProgram(const QString &program, const QStringList &arguments, const QString &) override
    {
        // The brackets mark where each argument begins and ends, so "[b c]" cannot be mistaken for
        // two arguments.
        Calls << "start " + program + " [" + arguments.join("][") + "]";
        return Answer;
    }

    QStringList Calls;
    // Returned by all three calls; tests overwrite it to play a failing desktop.
    TShellResult Answer {ShellCodes::Started, {}, 77};
};

struct ShellFixture : ::testing::Test
{
    TRecordingShell *shell = nullptr;
    QTemporaryDir dir;

    void SetUp() override
    {
        auto backend = std::make_unique<TRecordingShell>();
        // The pointer has to be taken before the move, which empties backend. Ownership then lies
        // with ShellExecute, and shell is a mere observer that must not be used once TearDown has
        // replaced the backend.
        shell = backend.get();
        ShellExecute::SetBackend(std::move(backend));
    }
    void TearDown() override
    {
        ShellExecute::SetBackend(nullptr);
        // Reset here and not in the tests, so that the mode returns to None even when an assertion
        // ends a test early.
        IsolationMode = TIsolationMode::None;
    }

    QString Touch(const QString &name)
    {
        // Leaves an empty file; it is closed when f goes out of scope.
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }

    // The message and code of the document error a call raises.
    template<class F>
    std::pair<QString, int> DocumentError(F call)
    {
        // Catches this one exception type only. Any other goes through and fails the test, and a
        // call that raises nothing gives code 0.
        try {
            call();
        } catch (const EOpenDocumentError &e) {
            return {e.Message(), e.ErrorCode()};
        }
        return {"<no error>", 0};
    }
};

TFormatSettings German()
{
    // Fixed separators keep the expected texts independent of the system's own settings.
    TFormatSettings s;
    s.DecimalSeparator = ",";
    s.ThousandSeparator = ".";
    return s;
}

std::pair<QString, int> Err(const QString &message, int code) { return {message, code}; }

int ModeOf(const QString &path)
{
    struct stat st
    {};
    // Keeps only the permission bits. A missing file gives -1, which matches no mode, so a mode
    // check also proves that the file exists.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(SmartUtilsFiles, GetFileNameJoinsWithOneSlashAndStaysInsideTheFolder)
{
    struct
    {
        // Backslashes turn into slashes. The parts "." and ".." are dropped, not resolved:
        // "a/./b/../c" keeps its b, and "../../etc/passwd" ends up below the folder. A leading
        // slash in the name does not lead out either. Each control character becomes one "-".
        const char *folder, *name, *expected;
        // clang-format off
    } cases[] = {
        {"C:/data/", "/sub/file.txt", "C:/data/sub/file.txt"},
        {"C:\\data\\\\", "\\sub\\file.txt", "C:/data/sub/file.txt"},
        {"", "x.txt", "x.txt"},
        {"  /srv/minutes  ", "a.mnkt", "/srv/minutes/a.mnkt"},
        {"/", "etc", "/etc"},
        {"/srv/minutes", "../../etc/passwd", "/srv/minutes/etc/passwd"},
        {"/srv/minutes", "a/./b/../c", "/srv/minutes/a/b/c"},
        {"/srv/minutes", "/etc/passwd", "/srv/minutes/etc/passwd"},
        {"/srv/minutes", "Thema\x01\nTeil\x7f.pdf", "/srv/minutes/Thema--Teil-.pdf"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(GetFileName(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST(SmartUtilsFiles, LegalizeFilenameGivesOneHarmlessName)
{
    // Every forbidden character is replaced one for one, and the double quotes become single ones.
    EXPECT_EQ(LegalizeFilename("Sitzung \"Q1\": <Plan>/Ist|A\\B?*"), "Sitzung 'Q1'- -Plan--Ist-A-B--");
    EXPECT_EQ(LegalizeFilename("Zeile\r\nzwei\tdrei"), "Zeile--zwei-drei");
    // The names "." and ".." alone mean folders and are replaced. Dots in front of a longer name
    // are harmless and stay.
    EXPECT_EQ(LegalizeFilename(".."), "--");
    EXPECT_EQ(LegalizeFilename("."), "-");
    EXPECT_EQ(LegalizeFilename("..Protokoll.mnkt"), "..Protokoll.mnkt");
    EXPECT_EQ(LegalizeFilename(""), "");
}

TEST(SmartUtilsFiles, ExtensionsMatchAListIgnoringCase)
{
    EXPECT_TRUE(IsFileExtension(".MNKT", "mnkt|mnktt"));
    EXPECT_TRUE(IsFileExtension("mnktt", "mnkt|MNKTT"));
    // Only whole entries of the list match, and the leading dot is optional.
    EXPECT_FALSE(IsFileExtension("mnk", "mnkt|mnktt"));
    EXPECT_TRUE(HasFileExtension("/a.b/Protokoll.Mnkt", "pdf|mnkt"));
    // Only the last part of the path counts; the dot in a folder's name gives no extension.
    EXPECT_FALSE(HasFileExtension("/a.mnkt/Protokoll", "mnkt"));
}

TEST(SmartUtilsFiles, FileSizeOfFilesFoldersAndWildcards)
{
    QTemporaryDir dir;
    EXPECT_EQ(FileSize(dir.path()), -1);
    EXPECT_EQ(FileSize(dir.filePath("missing")), -1);
    EXPECT_EQ(FileSize(""), -1);
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 5 GiB is more than 32 bits can hold, so a size cut short on the way would show.
    ASSERT_TRUE(big.resize(5LL * 1024 * 1024 * 1024)); // sparse, takes no room
    big.close();
    EXPECT_EQ(FileSize(big.fileName()), 5368709120LL);
    // A name with wildcards gives the size of the matching file, or -1 without a match.
    EXPECT_EQ(FileSize(dir.filePath("b*.bin")), 5368709120LL);
    EXPECT_EQ(FileSize(dir.filePath("x*.bin")), -1);
    EXPECT_EQ(GetFileSizeEx(big.fileName()), FileSizeToStr(5368709120LL));
}

TEST(SmartUtilsFiles, FileSizeTexts)
{
    struct
    {
        qint64 bytes;
        // Small sizes never look like nothing: 50 bytes are 0.05 KB and show as 0,1. Large KB
        // values are rounded up to whole numbers: 200000 / 1024 is 195.3 and shows as 196. The
        // unit is chosen before rounding, so one byte less than 1 GB shows as 1024,0 MB.
        const char *text;
        // clang-format off
    } cases[] = {
        {-5, "0 Bytes"},
        {0, "0 Bytes"},
        {50, "0,1 KB"},
        {1536, "1,5 KB"},
        {200000, "196 KB"},
        {3145728, "3,0 MB"},
        {1073741823, "1024,0 MB"},
        {1073741824, "1,0 GB"},
        {5368709120LL, "5,0 GB"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(FileSizeToStr(c.bytes, German()), c.text) << c.bytes;
}

TEST(SmartUtilsFiles, TemporaryFilesArePrivate)
{
    const QString folder = GetTempPath();
    EXPECT_TRUE(folder.endsWith('/'));
    // Folder and file are open to the owner alone, since the names below may hold private
    // contents.
    EXPECT_EQ(ModeOf(folder), 0700);
    // The file already exists when its name is returned, so no other program can take the name in
    // between. The caller has to remove it.
    const QString name = GetTempFileName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("tmp"));
    EXPECT_EQ(QFileInfo(name).absolutePath() + "/", folder);
    EXPECT_EQ(ModeOf(name), 0600);
    QFile::remove(name);
}

TEST(SmartUtilsFiles, CopyReplacesTheTargetOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("quelle.bin");
    const QString target = dir.filePath("ziel.bin");
    QByteArray data;
    // Steps of 7 run through all 256 byte values, so a changed or dropped byte shows in the
    // comparison.
    for (int i = 0; i < 5000; ++i)
        data.append(char(i * 7));
    QFile s(source);
    s.open(QIODevice::WriteOnly);
    s.write(data);
    s.close();
    QFile t(target);
    t.open(QIODevice::WriteOnly);
    // Old contents that have to be gone completely after the copy.
    t.write("alt");
    t.close();

    EXPECT_EQ(CopyFile(source, target), 5000);
    t.open(QIODevice::ReadOnly);
    EXPECT_EQ(t.readAll(), data);
    t.close();

    // The target is untouched by a missing source: its size is still 5000 further down.
    EXPECT_THROW(CopyFile(dir.filePath("fehlt"), target), EInOutError);
    const QString lost = dir.filePath("fehlt/ziel.bin");
    EXPECT_EQ(MessageOf([&] { CopyFile(source, lost); }),
              "EInOutError: Die Datei \"" + lost + "\" kann nicht geschrieben werden: Der Ordner existiert nicht.");
    // This variant reports the failure as false where CopyFile raises.
    EXPECT_FALSE(CopyFileEx(dir.filePath("fehlt"), target));
    EXPECT_EQ(FileSize(target), 5000);
    EXPECT_TRUE(CopyFileEx(source, dir.filePath("kopie.bin")));
    EXPECT_EQ(FileSize(dir.filePath("kopie.bin")), 5000);

    const QString hash = FileHash(source);
    // The hash text starts with the file size and a "$". A file that cannot be read gives an empty
    // text.
    EXPECT_TRUE(hash.startsWith("5000$")) << hash.toStdString();
    EXPECT_EQ(FileHash(dir.filePath("fehlt")), "");
}

namespace {
// A copy of a file of size bytes that lies beside the folder with too little room.
LimitedRoom::TSubject CopyOfSize(qint64 size)
{
    // Shared with the returned function, because the folder is deleted with its last owner. A
    // local folder would be gone before the copy ran.
    auto sources = std::make_shared<QTemporaryDir>();
    const QString source = sources->filePath("quelle.bin");
    const QByteArray data = LimitedRoom::Pattern(size);
    QFile s(source);
    // The source is complete only once s is closed at the end of this function, which happens
    // before the returned function can be called.
    EXPECT_TRUE(s.open(QIODevice::WriteOnly) && s.write(data) == size);
    return {data, [sources, source](const QString &target) { CopyFile(source, target); }};
}
} // namespace

KV_HONEST_SAVE_TESTS(SmartUtilsFilesCopies, CopyOfSize);

TEST(SmartUtilsFiles, DeleteFilesTakesOnlyOrdinaryMatchesAndRefusesBareWildcards)
{
    QTemporaryDir dir;
    // The hidden file and the folder of the same ending match "*.tmp" by name alone and have to
    // survive.
    for (const char *name : {"a.tmp", "b.tmp", "c.txt", ".versteckt.tmp"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("ordner.tmp");
    auto exists = [&](const char *name) { return QFileInfo::exists(dir.filePath(name)); };

    // None of these masks names anything narrower than a whole folder, so nothing may be deleted.
    for (const QString &mask : QStringList {QString(), QString("*"), QString("*.*"), dir.path() + "/*",
                                            dir.path() + "/*.*", dir.path() + "/", dir.path() + "/**"})
        DeleteFiles(mask, false);
    EXPECT_TRUE(exists("a.tmp") && exists("b.tmp") && exists("c.txt"));

    QStringList shown;
    // The hook answers in place of a dialog. It holds a reference to shown, so it has to be taken
    // out before that list goes away.
    SetMsgDlgHook([&](const QString &text, TMsgDlgType, TMsgDlgButtons) {
        shown << text;
        return mrOK;
    });
    // With true the call only shows what it would delete. The files stay even though the hook
    // answers mrOK.
    DeleteFiles(dir.path() + "/*.tmp", true);
    SetMsgDlgHook({});
    // The order of a folder listing is not fixed.
    shown.sort();
    EXPECT_EQ(shown, (QStringList {"DEL " + dir.path() + "/a.tmp", "DEL " + dir.path() + "/b.tmp"}));
    EXPECT_TRUE(exists("a.tmp"));

    DeleteFiles(dir.path() + "/*.tmp", false);
    EXPECT_FALSE(exists("a.tmp") || exists("b.tmp"));
    EXPECT_TRUE(exists("c.txt") && exists(".versteckt.tmp") && exists("ordner.tmp"));

    // The third argument allows the bare wildcard; folders are spared even then.
    DeleteFiles(dir.path() + "/*", false, true);
    EXPECT_FALSE(exists("c.txt"));
    EXPECT_TRUE(exists("ordner.tmp"));
}

TEST(SmartUtilsFiles, FilesInDirectoryGoDepthFirstAndNeverFollowLinkedFolders)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("sub/tief");
    for (const char *name : {"a.kvd", "b.txt", "sub/c.kvd", "sub/tief/d.kvd"})
        QFile(root.filePath(name)).open(QIODevice::WriteOnly);
    // This link leads back to the top folder. Following it would list the same files again and
    // again without end.
    ASSERT_TRUE(QFile::link(dir.path(), root.filePath("sub/zurueck")));

    TStringList list;
    list.Add("alt");
    // Both flags off: only the top folder is searched, and the old entry stays in front.
    GetFilesInDirectory(dir.path(), "*.kvd", list, false, false);
    EXPECT_EQ(list.Lines(), (QStringList {"alt", dir.path() + "/a.kvd"}));

    // Both flags on: the entries from before are gone and the subfolders are searched. The
    // trailing slash must not double in the results.
    GetFilesInDirectory(dir.path() + "/", "*.kvd", list, true, true);
    QStringList found = list.Lines();
    found.sort();
    EXPECT_EQ(found, (QStringList {dir.path() + "/a.kvd", dir.path() + "/sub/c.kvd", dir.path() + "/sub/tief/d.kvd"}));

    // An empty folder name finds nothing, yet the list is still cleared.
    GetFilesInDirectory("", "*", list, true, true);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SmartUtilsFiles, CommandLineSwitchesIgnoreCase)
{
    // The first entry is the program itself and has index 0, which puts "-x=5" at 2.
    CommandLine::SetArguments({"Kestrane.Viduzav", "-EDITOR", "-x=5", "-leer=", "Protokoll.mnkt"});
    EXPECT_TRUE(HasParam("-editor"));
    EXPECT_EQ(GetParamIndex("-X"), 2);
    EXPECT_EQ(GetParamArg("-X"), "5");
    EXPECT_EQ(GetParamArg("-editor"), "");
    // An empty value and a missing switch both give an empty text from GetParamArg. Only HasParam
    // tells them apart.
    EXPECT_TRUE(HasParam("-LEER"));
    EXPECT_EQ(GetParamArg("-leer"), "");
    EXPECT_FALSE(HasParam("-reader"));
    EXPECT_FALSE(HasParam("Kestrane.Viduzav")); // the program itself is no argument
    EXPECT_EQ(GetParamArg("-reader"), "");
    CommandLine::SetArguments({});
}

TEST(SmartUtilsFiles, DefaultPrinterFromThePrinterList)
{
    // Printers exist but none is the default: the index is -1 and the name is a text for display,
    // not a printer name.
    DefaultPrinter::SetPrinterSource([] { return TPrinterList {{"PDF", "Büro"}, ""}; });
    EXPECT_EQ(GetDefaultPrinterIndex(), -1);
    EXPECT_EQ(GetDefaultPrinterName(), "<Kein Standarddrucker vorhanden>");
    // The index is the position of the default's name in the list.
    DefaultPrinter::SetPrinterSource([] { return TPrinterList {{"PDF", "Büro"}, "Büro"}; });
    EXPECT_EQ(GetDefaultPrinterIndex(), 1);
    EXPECT_EQ(GetDefaultPrinterName(), "Büro");
    IsolationMode = TIsolationMode::Ignore;
    EXPECT_EQ(GetDefaultPrinterIndex(), -1);
    EXPECT_EQ(GetDefaultPrinterName(), "");
    // There is no fixture here to do it, so the test resets the mode itself.
    IsolationMode = TIsolationMode::None;
    DefaultPrinter::SetPrinterSource({});
}

TEST(SmartUtilsFiles, TickCountComesFromTheMonotonicClock)
{
    // 40 days are 3,456,000,000 ms, more than a signed 32-bit number holds. The cast makes the
    // multiplication itself run in 64 bits.
    TickCount::SetTickSource([] { return quint64(86400000) * 40; });
    EXPECT_EQ(GetTickCount64(), quint64(86400000) * 40);
    TickCount::SetTickSource({});
    const quint64 a = GetTickCount64();
    // Two calls may fall into the same tick, so equal values are allowed.
    EXPECT_LE(a, GetTickCount64());
}

TEST_F(ShellFixture, IsolationGuardsEveryStartRoutine)
{
    const QString file = Touch("a.pdf");
    // In this mode the routines quietly do nothing and report false, and the two without a result
    // simply return.
    IsolationMode = TIsolationMode::Ignore;
    EXPECT_FALSE(DoDocumentAction(nullptr, file, "open", ""));
    EXPECT_FALSE(OpenDocument(nullptr, file));
    GotoUrl(nullptr, "www.example.org");
    MailTo(nullptr, "a@example.org");
    EXPECT_FALSE(ExecuteApplication("/bin/true", ""));
    EXPECT_FALSE(ExecApplication("/bin/true", ""));
    EXPECT_FALSE(DoDocumentActionEx(file, ""));
    EXPECT_TRUE(shell->Calls.isEmpty());

    IsolationMode = TIsolationMode::Exception;
    struct Case
    {
        // Has to equal the name the routine puts into its own error message. The printer queries
        // are guarded as well, although they start nothing.
        const char *routine;
        std::function<void()> call;
        // clang-format off
    } cases[] = {
        {"DoDocumentAction", [&] { DoDocumentAction(nullptr, file, "open", ""); }},
        {"OpenDocument", [&] { OpenDocument(nullptr, file); }},
        {"GotoUrl", [] { GotoUrl(nullptr, "www.example.org"); }},
        {"MailTo", [] { MailTo(nullptr, "a@example.org"); }},
        {"ExecuteApplication", [] { ExecuteApplication("/bin/true", ""); }},
        {"ExecApplication", [] { ExecApplication("/bin/true", ""); }},
        {"DoDocumentActionEx", [&] { DoDocumentActionEx(file, ""); }},
        {"GetDefaultPrinterIndex", [] { GetDefaultPrinterIndex(); }},
        {"GetDefaultPrinterName", [] { GetDefaultPrinterName(); }},
    };
    // clang-format on
    for (const Case &c : cases) {
        try {
            c.call();
            // Notes the failure without leaving the test, so the remaining routines are still
            // checked.
            ADD_FAILURE() << c.routine << " raised nothing";
        } catch (const EIsolationError &e) {
            EXPECT_EQ(e.Message(), QString("CheckIsolationMode in %1").arg(c.routine));
        }
    }
    EXPECT_TRUE(shell->Calls.isEmpty());
}

TEST_F(ShellFixture, DocumentsOpenOnlyAsExistingFilesOrAllowedAddresses)
{
    const QString file = Touch("Protokoll 1.pdf");
    int result = 0;
    // A file is opened as a file URL but printed by its plain path, as the recorded calls show.
    EXPECT_TRUE(DoDocumentAction(nullptr, file, "open", "", &result));
    EXPECT_EQ(result, ShellCodes::Started);
    EXPECT_TRUE(DoDocumentAction(nullptr, file, "print", ""));
    EXPECT_TRUE(OpenDocument(nullptr, "kestrane://db//MEETINGS.MINUTES.IMPORT=\"" + file + "\""));
    // The scheme is accepted in capitals; the URL form makes it small and escapes the blank.
    EXPECT_TRUE(OpenDocument(nullptr, "HTTPS://example.org/a b"));
    EXPECT_EQ(
        shell->Calls,
        (QStringList {"open " + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded), "print " + file,
                      "open " +
                          QUrl("kestrane://db//MEETINGS.MINUTES.IMPORT=\"" + file + "\"").toString(QUrl::FullyEncoded),
                      "open https://example.org/a%20b"}));
    shell->Calls.clear();

    const QString missing = dir.filePath("fehlt.pdf");
    EXPECT_EQ(DocumentError([&] { OpenDocument(nullptr, missing); }),
              Err("Beim Öffnen von\r" + missing + "\rist ein Fehler aufgetreten:\r\rDie Datei wurde nicht gefunden.",
                  ShellCodes::FileNotFound));
    // Schemes that are not allowed raise, and so does a file URL whose file is missing. None gets
    // as far as the backend.
    for (const QString &refused : QStringList {QString("javascript:alert(1)"), QString("smb://server/share"),
                                               QString("file://") + missing, QString("data:text/html,x")})
        EXPECT_NE(DocumentError([&] { OpenDocument(nullptr, refused); }).second, 0) << refused.toStdString();
    // An address this long is refused with the code -1 before it is looked at any further.
    EXPECT_EQ(DocumentError([&] { OpenDocument(nullptr, QString(2050, 'a')); }).second, -1);
    EXPECT_TRUE(
        DocumentError([&] { OpenDocument(nullptr, QString(2050, 'a')); }).first.endsWith("\r\rBuffer overflow"));
    EXPECT_TRUE(shell->Calls.isEmpty());

    // Here the file is fine and the desktop fails: its code and text pass into the raised error
    // unchanged.
    shell->Answer = {ShellCodes::NoAssociation, "Keine Anwendung", 0};
    EXPECT_EQ(DocumentError([&] { OpenDocument(nullptr, file); }),
              Err("Beim Öffnen von\r" + file + "\rist ein Fehler aufgetreten:\r\rKeine Anwendung",
                  ShellCodes::NoAssociation));
}

// A program named with parameters gets them as its argument list, never as
// one command string; a document goes to its handler alone.
TEST_F(ShellFixture, AProgramTakesTheParametersAsItsArguments)
{
    const QString program = Touch("werkzeug");
    // The execute bit is what tells a program from a document here.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString document = Touch("Protokoll.pdf");
    // Quotes join words and then disappear: the quoted part and the semicolon touching it form the
    // single argument "zwei Worte;".
    EXPECT_TRUE(DoDocumentAction(nullptr, program, "open", "-a \"zwei Worte\"; rm x"));
    EXPECT_TRUE(DoDocumentAction(nullptr, document, "open", "-a"));
    // Without parameters even a program is handed over through the open call, not started
    // directly.
    EXPECT_TRUE(DoDocumentAction(nullptr, program, "open", ""));
    EXPECT_EQ(shell->Calls,
              (QStringList {"start " + QFileInfo(program).absoluteFilePath() + " [-a][zwei Worte;][rm][x]",
                            "open " + QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded),
                            "open " + QUrl::fromLocalFile(program).toString(QUrl::FullyEncoded)}));
}

TEST_F(ShellFixture, GotoUrlCompletesAddressesAndWrapsErrors)
{
    struct
    {
        const char *address;
        // complete adds a missing scheme, chosen by the start of the name: "ftp." gives ftp,
        // anything else http. forceWeb leaves https and mailto as they are.
        bool complete, forceWeb;
        const char *opened;
        // clang-format off
    } cases[] = {
        {"www.example.org", true, false, "open http://www.example.org"},
        {"ftp.example.org", true, false, "open ftp://ftp.example.org"},
        {"example.org/hilfe", true, false, "open http://example.org/hilfe"},
        {"https://example.org", true, true, "open https://example.org"},
        {"mailto:a@example.org", true, true, "open mailto:a@example.org"},
        {"WWW.Example.org", true, false, "open http://www.example.org"}, // hosts ignore case
    };
    // clang-format on
    for (const auto &c : cases) {
        // The records pile up across calls, so each case starts with an empty list.
        shell->Calls.clear();
        GotoUrl(nullptr, c.address, c.complete, c.forceWeb);
        EXPECT_EQ(shell->Calls, QStringList {c.opened}) << c.address;
    }
    // Forcing the web turns any other scheme into a web address, which then opens.
    shell->Calls.clear();
    GotoUrl(nullptr, "file:///etc/passwd", true, true);
    // Ends the test when nothing was opened, since first() needs an element.
    ASSERT_EQ(shell->Calls.size(), 1);
    EXPECT_TRUE(shell->Calls.first().startsWith("open http://file")) << shell->Calls.first().toStdString();
    // Without completion a plain word is a local file, and there is none.
    EXPECT_EQ(DocumentError([] { GotoUrl(nullptr, "hilfe", false, false); }),
              Err(QString("Beim Öffnen der Internetseite\rhilfe\rist ein Fehler (2) aufgetreten."), 2));
}

TEST_F(ShellFixture, MailToTakesOnlyAValidAddress)
{
    // The apostrophe is valid in an address but leaves escaped as %27.
    MailTo(nullptr, "o'brien@firma.example.de");
    EXPECT_EQ(shell->Calls, QStringList {"open mailto:o%27brien@firma.example.de"});
    shell->Calls.clear();
    // The "?" and "&" could add further mail fields such as an attachment or a copy, so these
    // addresses are refused before anything is opened.
    for (const char *bad : {"a@example.org?attach=/etc/passwd", "a@example.org&cc=b@x.de", "kein-at", "a b@x.de"}) {
        const auto error = DocumentError([&] { MailTo(nullptr, bad); });
        EXPECT_TRUE(error.first.startsWith("Beim Öffnen des E-Mail-Programms ist ein Fehler (")) << bad;
    }
    EXPECT_TRUE(shell->Calls.isEmpty());
    // A failure of the desktop gets the same wording, with its own code 31 in the text.
    shell->Answer = {ShellCodes::NoAssociation, "", 0};
    EXPECT_EQ(DocumentError([] { MailTo(nullptr, "a@example.org"); }),
              Err(QString("Beim Öffnen des E-Mail-Programms ist ein Fehler (31) aufgetreten."), 31));
}

TEST_F(ShellFixture, ProgramsGetArgumentListsNeverAShellString)
{
    int result = 0;
    // The string is split at blanks outside quotes. Characters with a meaning to a shell, such as
    // ; $ and the backtick, arrive as ordinary text because no shell reads them.
    EXPECT_TRUE(ExecuteApplication("/usr/bin/prog", "a \"b c\" ; rm -rf $HOME `x`", &result));
    EXPECT_EQ(result, ShellCodes::Started);
    EXPECT_EQ(shell->Calls, QStringList {"start /usr/bin/prog [a][b c][;][rm][-rf][$HOME][`x`]"});
    shell->Calls.clear();

    // ExecApplication looks for the file first and returns false when it is missing.
    // ExecuteApplication hands any name to the backend and raises when that fails.
    EXPECT_FALSE(ExecApplication(dir.filePath("fehlt"), ""));
    EXPECT_TRUE(shell->Calls.isEmpty());
    const QString program = Touch("werkzeug");
    EXPECT_TRUE(ExecApplication(program, "-x"));
    EXPECT_EQ(shell->Calls, QStringList {"start " + program + " [-x]"});

    shell->Answer = {ShellCodes::FileNotFound, "nicht gestartet", 0};
    EXPECT_EQ(DocumentError([] { ExecuteApplication("prog", ""); }),
              Err(QString("Beim Öffnen von\rprog\rist ein Fehler aufgetreten:\r\rnicht gestartet"), 2));
}

TEST(SmartUtilsDebugLog, LinesGoToTheFileWholeAndStamped)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("debug.txt");
    QFile old(name);
    old.open(QIODevice::WriteOnly);
    old.write("alt\n");
    old.close();

    // With false the file starts anew: "alt" is not among the lines counted below. The test after
    // this one passes true.
    DEBUG_SetDebugFile(name, false);
    DEBUG_AddString("erste\r\nZeile", true);
    DEBUG_Add("ohne Stempel");
    DEBUG_AddItem("Anzahl", 42, false);
    DEBUG_AddFmt("%s=%d", {QString("x"), 7});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each thread writes 200 long lines at the same time as the others; without a lock
            // around the whole line, pieces would mix.
            for (int i = 0; i < 200; ++i)
                DEBUG_Add(QString("thread %1 line %2 ").arg(t).arg(i) + QString(40, QChar('x')));
        });
    }
    for (auto &t : threads)
        t.join();
    // An empty name ends the logging, so the next line goes nowhere. It has to come after the
    // joins, or lines of running threads would be lost.
    DEBUG_SetDebugFile("", false);
    DEBUG_Add("nach dem Schliessen");

    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The four single lines come first because they were written before the threads started.
    ASSERT_EQ(lines.size(), 4 + 800);
    // Only the entry added with true bears a time stamp, and its line break has become "/ ".
    EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d  \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  \\*\\*\\*  erste/ Zeile$")
                    .match(lines.at(0))
                    .hasMatch())
        << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), "ohne Stempel");
    EXPECT_EQ(lines.at(2), "Anzahl = 42");
    EXPECT_EQ(lines.at(3), "x=7");
    const QRegularExpression whole("^thread \\d line \\d+ x{40}$");
    // The order among the threads is left open; only the wholeness of each line is checked.
    for (int i = 4; i < lines.size(); ++i)
        EXPECT_TRUE(whole.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
}

TEST(SmartUtilsDebugLog, ANewFileNameTakesOverAtOnce)
{
    QTemporaryDir dir;
    DEBUG_SetDebugFile(dir.filePath("eins.txt"), true);
    DEBUG_Add("in eins");
    DEBUG_SetDebugFile(dir.filePath("zwei.txt"), true);
    DEBUG_Add("in zwei");
    DEBUG_SetDebugFile("", false);
    // Seven characters and the line feed make 8 bytes, so each file holds its own line and nothing
    // of the other's.
    EXPECT_EQ(FileSize(dir.filePath("eins.txt")), 8);
    EXPECT_EQ(FileSize(dir.filePath("zwei.txt")), 8);

    // A file that cannot be opened is tried again with the next line.
    const QString later = dir.filePath("spaeter/log.txt");
    DEBUG_SetDebugFile(later, true);
    // The folder does not exist yet, so this line is dropped. It is not kept for later, as the
    // final contents show.
    DEBUG_Add("verloren");
    QDir(dir.path()).mkdir("spaeter");
    DEBUG_Add("angekommen");
    DEBUG_SetDebugFile("", false);
    QFile f(later);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "angekommen\n");
}

#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Viduzav.Application.h"
#include "LocUtils.h"
#include "testing/FileSizeLimit.h"
#include "ui/ZoomTrackBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

using ProgramSettings = ShellFixture;

const QString kNotSaved = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.");

// Starts the main window as the program does, shows it, closes it and
// destroys it: every settings write of a run. check sees the started window.
void StartAndClose(bool diskFull, const std::function<void(TFormMain &)> &check = {})
{
    std::unique_ptr<TFileSizeLimit> full;
    if (diskFull)
        full = std::make_unique<TFileSizeLimit>(16);
    TFormMain window;
    if (check)
        check(window);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.close();
}

} // namespace

// Every code the language tables know starts the program in it, also those
// the options do not offer; an unknown one starts it in the system's language
// and stays in the store for the version that wrote it.
TEST_F(ProgramSettings, AStoredLanguageTheTablesDoNotKnowGivesTheSystemsLanguage)
{
    const struct
    {
        const char *Stored;
        QString Expected;
        // clang-format off
    } cases[] = {
        {"EN", "EN"}, {"hu", "HU"}, {"HR", "HR"}, {"bg", "BG"}, {"TH", "TH"},
        {"xx", GetSystemLanguage()}, {"de_DE", GetSystemLanguage()}, {"Klingonisch", GetSystemLanguage()},
        {"", GetSystemLanguage()},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        SettingsStore()->WriteString(Options::Section, Options::Language, c.Stored);
        SetUILanguage("DE");
        EXPECT_NO_THROW(PrepareApplication());
        EXPECT_EQ(GetUILanguage(), c.Expected);
        EXPECT_EQ(SettingsStore()->ReadString(Options::Section, Options::Language, "none"), c.Stored);
    }
    SetUILanguage(QString());
}

// Damaged settings files and configuration folders that cannot be written:
// the program starts with what could be read, closes without an error
// escaping (a process of its own shows the exit code), rewrites a damaged
// file whole and says once when the settings could not be stored.
TEST_F(ProgramSettings, DamagedOrUnwritableSettingsNeverStopTheProgram)
{
    // The window leaves threads behind, so the closing processes start afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray readable = "[Options]\nViews.Zoom.Level=3\nViews.Touch=1\n";
    const QString folder = Path(QStringLiteral("user/Kestrane"));
    const QString file = FSandbox.SettingsFile();
    const bool root = ::geteuid() == 0; // permissions do not bind root
    const struct
    {
        const char *Name;
        QByteArray Text; // the settings file as the case finds it
        std::function<void()> Break; // what keeps the folder from being written
        bool Readable; // the values above are read
        bool Unwritable; // nothing can be stored: the file stays as it was
        bool Full = false; // the disk is full while the window runs
        // clang-format off
    } cases[] = {
        {"binary garbage", readable + QByteArray("\x8f\xff\x01[\x00\x93]zz=\xfe\x02\n", 14), [] {}, true, false},
        {"NUL bytes", readable + QByteArray("A=1\0\0\0B=2\n", 10), [] {}, true, false},
        {"a truncated line", readable + "Views.No", [] {}, true, false},
        {"an unterminated section", readable + "[FormD", [] {}, true, false},
        {"UTF-16", QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(u"[Options]\nViews.Zoom.Level=3\n"), 58),
         [] {}, false, false},
        {"a file where the folder belongs", QByteArray(),
         [&] { QDir(folder).removeRecursively(); QFile(folder).open(QIODevice::WriteOnly); }, false, true},
        {"a folder where the file belongs", QByteArray(),
         [&] { QFile::remove(file); QDir().mkpath(file); }, false, true},
        {"a read-only folder", readable,
         [&] { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner); }, true, !root},
        {"a full disk", readable, [] {}, true, true, true},
    };
    // clang-format on
    auto prepare = [&](const auto &c) {
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
        QFile::remove(folder);
        QDir(file).removeRecursively();
        QDir().mkpath(folder);
        QFile::remove(file);
        ASSERT_TRUE(c.Text.isEmpty() || FSandbox.WriteSettingsFile(c.Text));
        c.Break();
        ResetSettingsStore();
    };
    // Every case on its own first, before this process builds a window.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prepare(c);
        EXPECT_EXIT(
            {
                StartAndClose(c.Full);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prepare(c);
        const QByteArray before = FSandbox.ReadSettingsFile();
        Messages.clear();
        StartAndClose(c.Full, [&](TFormMain &window) {
            EXPECT_EQ(window.ZoomTrackBar()->Position() - window.ZoomTrackBar()->Min(), c.Readable ? 3 : 2);
            EXPECT_EQ(window.Action(QStringLiteral("actSystemTouch"))->isChecked(), c.Readable);
        });
        if (c.Unwritable) {
            EXPECT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
            EXPECT_TRUE(!Messages.isEmpty() && Messages[0].startsWith(kNotSaved));
            EXPECT_EQ(FSandbox.ReadSettingsFile(), before);
            continue;
        }
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_TRUE(FSandbox.SettingsFileIsWhole());
        ResetSettingsStore();
        EXPECT_EQ(SettingsStore()->ReadInteger(Options::Section, Options::ViewsZoomLevel, -1), c.Readable ? 3 : 2);
        EXPECT_EQ(SettingsStore()->ReadBool(Options::Section, Options::ViewsTouch, false), c.Readable);
        EXPECT_FALSE(SettingsStore()->ReadSection(QStringLiteral("FormData")).isEmpty());
    }
}

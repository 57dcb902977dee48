/*
 * Checks that a sandbox moves the registry roots, the user's folders and the command line into a
 * folder of its own, and undoes this when it is destroyed. Both tests compare snapshots taken by
 * one helper. The second test nests an inner sandbox in an outer one and ends the inner by plain
 * return and by exception, so the state to be restored is itself a redirected one.
 */
#include "testing/SettingsSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Every folder and the command line that a sandbox replaces, as they are now.
QStringList Redirections()
{
    return {RegistryStore::RootFolder(HKEY_CURRENT_USER),
            RegistryStore::RootFolder(HKEY_LOCAL_MACHINE),
            KnownFolders::UserDataFolder(),
            KnownFolders::DesktopFolder(),
            KnownFolders::UserTempFolder(),
            CommandLine::Arguments().join(QLatin1Char('|'))};
}

} // namespace

TEST(SettingsSandbox, PointsTheUsersFoldersInsideAndStartsWithoutArguments)
{
    TSettingsSandbox sandbox;
    ASSERT_TRUE(sandbox.IsValid());
    EXPECT_EQ(Redirections(),
              (QStringList {sandbox.Path("user"), sandbox.Path("machine"), sandbox.Path("data/"),
                            sandbox.Path("desktop/"), sandbox.Path("temp/"), "Kestrane.Viduzav"}));
    for (const char *folder : {"user", "machine", "data", "desktop", "temp"})
        EXPECT_TRUE(QFileInfo(sandbox.Path(folder)).isDir()) << folder;

    ASSERT_TRUE(sandbox.WriteSettingsFile("[Options]\nLanguage=EN\n", HKEY_LOCAL_MACHINE));
    // The text goes in through the sandbox and comes out through the registry class, so both must
    // work on the same store: the section [Options] appears as the key Options.
    TRegistry machine(KEY_READ);
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyReadOnly("\\Software\\Kestrane\\Viduzav\\Options"));
    EXPECT_EQ(machine.ReadString("Language"), "EN");
    EXPECT_EQ(sandbox.ReadSettingsFile(HKEY_LOCAL_MACHINE), "[Options]\nLanguage=EN\n");
}

TEST(SettingsSandbox, PutsBackWhatItReplacedHoweverTheTestEnds)
{
    const QStringList before = Redirections();
    QString inner;
    const std::function<void()> endings[] = {
        [&] {
            TSettingsSandbox sandbox;
            inner = sandbox.Path();
        },
        [&] {
            TSettingsSandbox sandbox;
            inner = sandbox.Path();
            // A test that made its settings folder read-only before failing.
            QFile::setPermissions(sandbox.Path("user"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            throw std::runtime_error("test failed");
        },
    };
    for (const auto &ending : endings) {
        TSettingsSandbox outer;
        // Taken with the outer sandbox in force: the inner one has to return to the outer's paths,
        // not to those the process started with.
        const QStringList outside = Redirections();
        try {
            // Catching the exception guarantees that the stack is unwound, so the inner sandbox's
            // destructor has run before the checks below.
            ending();
        } catch (const std::runtime_error &) {}
        EXPECT_EQ(Redirections(), outside);
        EXPECT_FALSE(QFileInfo::exists(inner)) << inner.toStdString();
    }
    EXPECT_EQ(Redirections(), before);
}

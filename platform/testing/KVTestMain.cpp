#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test executable runs inside one QApplication on the offscreen
// platform, so widgets, fonts and painting behave as in the program.
int main(int argc, char **argv)
{
    // Each test process has a temporary folder of its own: a test that opens
    // up or fills the user's private temporary folder would otherwise meet
    // the tests that run beside it in other processes.
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/kv-test-XXXXXX"));
    if (temp.isValid())
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

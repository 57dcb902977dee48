/*
 * Builds the real main window and follows a value from the information page into a saved file. The
 * test first checks that the sheets hold the expected page types, then types a topic, saves, and
 * loads the file into a fresh document.
 */
#include "FileDialogFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Main.Form.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Export.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Information2.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.New.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Share.h"
#include "ui/BackstageView.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

using BackstagePagesTest = FileDialogFixture;

TEST_F(BackstagePagesTest, TheWindowsSheetsHoldThePagesAndTheInformationPageIsWhatIsSaved)
{
    TFormMain window;
    EXPECT_NE(dynamic_cast<TFrameBackstageNew *>(window.bvtsNew->Frame()), nullptr);
    EXPECT_NE(dynamic_cast<TFrameBackstageExport *>(window.bvtsExport->Frame()), nullptr);
    EXPECT_NE(dynamic_cast<TFrameBackstageShare *>(window.bvtsShare->Frame()), nullptr);
    auto *information = dynamic_cast<TFrameBackstageInformation2 *>(window.bvtsInformation->Frame());
    ASSERT_NE(information, nullptr);

    // The new document's first participant is on the page.
    EXPECT_EQ(information->gridUsers->rowCount(), 2);
    window.ShowBackstage(true);
    window.GetBackstageView()->SetActiveTab(window.bvtsInformation);
    // Real key strokes are sent, so the edit field reports the change as it would for a user and
    // the window becomes dirty.
    QTest::keyClicks(information->edTopic, QStringLiteral("Jour fixe"));
    EXPECT_TRUE(window.GetIsDirty());
    // SaveDocument gets an empty file name below, so the file lands at the path the fixture's
    // dialog returns.
    Chosen = Path(QStringLiteral("Kopf.mnkt"));
    ASSERT_TRUE(window.SaveDocument(false, QString()));
    TMinutesData saved;
    saved.LoadFromFile(Chosen);
    EXPECT_EQ(saved.Topic(), QStringLiteral("Jour fixe"));
    EXPECT_EQ(saved.Contacts()->Count(), 1);
}

} // namespace

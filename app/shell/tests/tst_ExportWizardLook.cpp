// Not a test: shows the export wizard on a document of ten tasks at the page
// KV_WIZARD_PAGE (0 to 3, the owner editor for 4) until it is ended, for a
// look at it on a screen:
//   QT_QPA_PLATFORM=xcb KV_WIZARD_PAGE=1 test_app_shell
//       --gtest_also_run_disabled_tests --gtest_filter=ExportWizardLook.DISABLED_ShowPage
#include "ExportWizardFixture.h"

#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Export.OwnerEdit.Form.h"
#include "outlook/OutlookMemoryBackend.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using ExportWizardLook = ExportWizardFixture;

TEST_F(ExportWizardLook, DISABLED_ShowPage)
{
    const auto previous = OutlookAutomation::SetBackend(std::make_unique<TOutlookMemoryBackend>());
    TenTasks();
    const int page = qEnvironmentVariableIntValue("KV_WIZARD_PAGE");
    TFormMinutesTaskManagementExportToOutlook wizard(nullptr, &Document, QStringLiteral("Sitzung.mnkt"));
    wizard.PrepareOwners();
    wizard.show();
    Answers = {mrYes};
    for (int i = 0; i < std::min(page, 3); ++i)
        wizard.GoNext();
    std::unique_ptr<TFormMinutesTaskManagementOwnerEdit> editor;
    TContactRecommendations recommendations;
    if (page == 4) {
        recommendations.Assign(wizard.Grid()->RowObjects(1).As<TContactRecommendations>());
        editor = std::make_unique<TFormMinutesTaskManagementOwnerEdit>(&wizard, &recommendations);
        editor->show();
    }
    QTimer::singleShot(60000, qApp, &QApplication::quit);
    QApplication::exec();
    OutlookAutomation::SetBackend(nullptr);
}

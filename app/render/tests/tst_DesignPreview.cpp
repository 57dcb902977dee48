#include "DesignFixtures.h"

#include "KV.Viduzav.Design.Preview.Form.h"
#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "testing/SettingsSandbox.h"
#include "ui/ZoomTrackBar.h"

#include <QAction>
#include <QLabel>

namespace {

// A document of many pages in the shipped Standard design.
class DesignPreviewTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        FillSampleDocument(FDoc);
        for (int i = 0; i < 150; ++i)
            AddEntry(FDoc, QStringLiteral("B"), QString(),
                     QStringLiteral("Eintrag %1 mit einem Text, der über mehr als eine Zeile der Tabelle läuft, damit "
                                    "die Seiten sich füllen")
                         .arg(i + 1));
        FDesign = CreateDesignFromFile(DefaultDesignFolder() + QStringLiteral("/Standard.minutes-design"));
    }

    static int StoredZoom()
    {
        return SettingsStore()->ReadInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel, -1);
    }

    TSettingsSandbox FSandbox;
    TKestraneMinutesDataModule FModule;
    TMinutesData FDoc;
    std::unique_ptr<TMinutesDataRenderDesign> FDesign;
};

TEST_F(DesignPreviewTest, ShowsEveryPageAndTurnsThem)
{
    TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
    form.resize(900, 700);
    form.show();
    const int pages = form.RichText()->PageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(form.PictureCount(), pages);
    EXPECT_EQ(form.PageLabel()->text(), QStringLiteral("Seite 1 von %1").arg(pages));
    EXPECT_FALSE(form.Action(QStringLiteral("actPriorPage"))->isEnabled());

    form.Action(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), 1);
    EXPECT_EQ(form.PageLabel()->text(), QStringLiteral("Seite 2 von %1").arg(pages));
    form.Action(QStringLiteral("actLastPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 1);
    EXPECT_FALSE(form.Action(QStringLiteral("actNextPage"))->isEnabled());
    form.Action(QStringLiteral("actPriorPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 2);
    form.Action(QStringLiteral("actFirstPage"))->trigger();
    EXPECT_EQ(form.RichText()->CurrentPage(), 0);
    // Beyond the ends a turn stays on the first or last page.
    form.GoToPage(pages + 5);
    EXPECT_EQ(form.RichText()->CurrentPage(), pages - 1);

    // A page turned to stays at the top when the zoom changes.
    form.GoToPage(2);
    form.ZoomBar()->SetPosition(60);
    EXPECT_EQ(form.RichText()->Zooming(), 60);
    EXPECT_EQ(form.RichText()->CurrentPage(), 2);
    // There is no route to a printer: the command is there, but off.
    EXPECT_FALSE(form.Action(QStringLiteral("actPrint"))->isEnabled());
    EXPECT_EQ(form.Action(QStringLiteral("actClose"))->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(DesignPreviewTest, TheZoomLevelComesBackAsItWasStored)
{
    SettingsStore()->WriteInteger(Options::Section, Options::ViewsDesignPreviewZoomLevel, 150);
    for (int round = 0; round < 2; ++round) {
        TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
        form.show();
        EXPECT_EQ(form.ZoomBar()->Position(), 150);
        EXPECT_EQ(form.RichText()->Zooming(), 150);
        form.Action(QStringLiteral("actClose"))->trigger();
        EXPECT_EQ(StoredZoom(), 150) << "round " << round;
    }
    TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
    form.show();
    form.ZoomBar()->SetPosition(70);
    form.reject();
    EXPECT_EQ(StoredZoom(), 70);
}

TEST_F(DesignPreviewTest, TheDesignGoesBackToWhatItWorkedOnBefore)
{
    TRenderer own;
    TMinutesData other;
    FDesign->SetRenderer(&own);
    FDesign->SetMinutesData(&other);
    {
        TFormGenericDesignPreview form(nullptr, &FDoc, FDesign.get());
        form.show();
        EXPECT_NE(FDesign->Renderer(), &own);
        EXPECT_EQ(FDesign->MinutesData(), &FDoc);
    }
    EXPECT_EQ(FDesign->Renderer(), &own);
    EXPECT_EQ(FDesign->MinutesData(), &other);
}

} // namespace

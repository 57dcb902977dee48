/*
 * Drives the dialog in which a print design, a paper size and the orientation are chosen for a
 * PDF. The fixture puts five design files into the user's folder, scans them, empties the other
 * two design lists and notes message texts instead of showing boxes. The tests write settings,
 * open the dialog, work its list and controls, and check the preview, the OK button and what
 * reaches the settings store. The design lists and the message hook live outside the fixture, so
 * SetUp prepares them and TearDown clears them again.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Design.Utils.h"
#include "Kestrane.Tools.Viduzav.Design.Select.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Renderer.PDF.h"
#include "SmartComps.h"
#include "os/KnownFolders.h"
#include "os/Registry.h"
#include "pagehost/PageHost.h"
#include "testing/SettingsSandbox.h"
#include "ui/ZoomTrackBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The shipped designs as the user's own, a damaged file and one of a design
// nobody knows, a sample document and every message noted.
class DesignSelectTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // The hook answers OK at once so that no box waits for a user. It holds this fixture's
        // address and therefore has to be removed in TearDown.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            FMessages << text;
            return int(mrOK);
        });
        const QString user = UserDesignFolder();
        QDir().mkpath(user);
        for (const QString &name : {QStringLiteral("Metro"), QStringLiteral("Standard"), QStringLiteral("Times")})
            ASSERT_TRUE(QFile::copy(DefaultDesignFolder() + QLatin1Char('/') + name + QStringLiteral(".minutes-design"),
                                    user + QLatin1Char('/') + name + QStringLiteral(".minutes-design")));
        QFile damaged(user + QStringLiteral("/Kaputt.minutes-design"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // One line of text and two bytes are the whole content: enough for the scan to list the
        // file, too little to load a design from it.
        damaged.write("****KVMDW**** KESTRANE WORKS, MINUTES / STORE ****\x01\x02");
        damaged.close();
        // This file is written by the template class itself; what makes it unusable is its design
        // number 99, which the error text checked later repeats.
        TGenericDesignTemplate(99).SaveToFile(user + QStringLiteral("/Unbekannt.minutes-design"));
        // The scan comes after the last file is written, or the list would lack it.
        ScanUserDesignFiles();
        // With the other two lists empty the dialog shows the five user files and nothing else,
        // which the exact list of captions relies on.
        ClearDesignFiles(DefaultDesignFiles());
        ClearDesignFiles(CompanyDesignFiles());
        FillSampleDocument(FDoc);
    }
    void TearDown() override
    {
        ClearDesignFiles(UserDesignFiles());
        SetMsgDlgHook({});
        DesignTest::TearDown();
    }

    QString UserFile(const QString &caption) const
    {
        // The caption in the list is the file name without its extension, so a path can be put
        // together from it.
        return UserDesignFolder() + QLatin1Char('/') + caption + QStringLiteral(".minutes-design");
    }
    static void Select(TFormDesignSelect &form, const QString &caption)
    {
        const QList<QListWidgetItem *> items = form.DesignList()->findItems(caption, Qt::MatchExactly);
        // A fatal check leaves just this helper and not the calling test, and it needs a function
        // returning void. It also keeps first() from being called on an empty result.
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        form.DesignList()->setCurrentItem(items.first());
    }
    static QString Stored(const QString &key)
    {
        // The dash stands for a key that was not written. Number and flag keys are read as text
        // too, so one marker serves for the three settings.
        return SettingsStore()->ReadString(Options::Section, key, QStringLiteral("-"));
    }

    TSettingsSandbox FSandbox;
    TKestraneMinutesDataModule FModule;
    TMinutesData FDoc;
    QStringList FMessages;
};

TEST_F(DesignSelectTest, OpensOnTheStoredChoiceAndPreviewsThePagesThePdfGets)
{
    // The whole path is stored in capitals, so an exact comparison with the listed file would miss
    // it.
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName,
                                 UserFile(QStringLiteral("metro")).toUpper());
    // The settings are written before the form is built, as it opens with them. Paper code 8
    // appears in the box as A5.
    SettingsStore()->WriteInteger(Options::Section, Options::PrintPDFPaperSize, 8);
    SettingsStore()->WriteBool(Options::Section, Options::PrintPDFLandscape, true);
    TFormDesignSelect form(nullptr, QStringLiteral("PDF-Dokument erstellen"), &FDoc);
    form.show();

    // Sorted by caption, the stored file found without regard to case.
    QStringList captions;
    for (int i = 0; i < form.DesignList()->count(); ++i)
        captions << form.DesignList()->item(i)->text();
    EXPECT_EQ(captions, (QStringList {"Kaputt", "Metro", "Standard", "Times", "Unbekannt"}));
    EXPECT_EQ(form.DesignList()->currentItem()->text(), QStringLiteral("Metro"));
    EXPECT_EQ(form.PaperSizes()->currentText(), QStringLiteral("A5"));
    EXPECT_TRUE(form.LandscapeButton()->isChecked());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("PDF-Dokument erstellen"));

    // The preview lays out on the landscape A5 page the PDF gets, page for page.
    EXPECT_EQ(DesignPageRect(form.RichText()), TMinutesPDFPrinter::PaperPageRect(8, true));
    ASSERT_TRUE(form.PreviewShown());
    EXPECT_TRUE(form.OKButton()->isEnabled());
    // The real PDF printer gets the same document and the style the form hands out, so its page
    // count is the measure for the preview.
    TMinutesPDFPrinter printer(&FDoc);
    printer.SetPDFExportStyles(form.Style());
    // The pictures are counted after Print, which produces them.
    printer.Print(FSandbox.Path(QStringLiteral("out.pdf")));
    EXPECT_EQ(form.PictureCount(), printer.Pictures().Count());
    EXPECT_EQ(form.RichText()->PageCount(), printer.Pictures().Count());
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(DesignSelectTest, AStoredNameOfNoListedFileSelectsTheFirst)
{
    SettingsStore()->WriteString(Options::Section, Options::PrintTemplateName,
                                 QStringLiteral("/weg/Alt.minutes-design"));
    ClearDesignFiles(UserDesignFiles());
    // Times is added before Standard, yet Standard is selected: the first means the first in the
    // sorted list, not the first added.
    UserDesignFiles().Add(std::make_unique<TDesignTemplateLink>(UserFile(QStringLiteral("Times"))));
    UserDesignFiles().Add(std::make_unique<TDesignTemplateLink>(UserFile(QStringLiteral("Standard"))));
    TFormDesignSelect form(nullptr, QString(), &FDoc);
    form.show();
    EXPECT_EQ(form.DesignList()->currentItem()->text(), QStringLiteral("Standard"));
    // With nothing stored for paper and orientation the form starts on A4 upright.
    EXPECT_EQ(form.PaperSizes()->currentText(), QStringLiteral("A4"));
    EXPECT_FALSE(form.LandscapeButton()->isChecked());
}

TEST_F(DesignSelectTest, TheChoiceIsStoredOnOkOnly)
{
    {
        TFormDesignSelect form(nullptr, QString(), &FDoc);
        form.show();
        Select(form, QStringLiteral("Times"));
        form.PaperSizes()->setCurrentIndex(form.PaperSizes()->findText(QStringLiteral("Letter")));
        form.LandscapeButton()->setChecked(true);
        // The controls were changed just as in the accepted run below, so the missing keys come
        // from reject and not from an untouched form.
        form.reject();
    }
    EXPECT_EQ(Stored(Options::PrintTemplateName), QStringLiteral("-"));
    EXPECT_EQ(Stored(Options::PrintPDFPaperSize), QStringLiteral("-"));
    EXPECT_EQ(Stored(Options::PrintPDFLandscape), QStringLiteral("-"));

    TFormDesignSelect form(nullptr, QString(), &FDoc);
    form.show();
    Select(form, QStringLiteral("Times"));
    form.PaperSizes()->setCurrentIndex(form.PaperSizes()->findText(QStringLiteral("Letter")));
    form.LandscapeButton()->setChecked(true);
    form.accept();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(Stored(Options::PrintTemplateName), UserFile(QStringLiteral("Times")));
    // The paper is stored as its code and not as its label: Letter is 1.
    EXPECT_EQ(SettingsStore()->ReadInteger(Options::Section, Options::PrintPDFPaperSize, 0), 1);
    EXPECT_TRUE(SettingsStore()->ReadBool(Options::Section, Options::PrintPDFLandscape, false));
    const TPDFExportStyle style = form.Style();
    EXPECT_EQ(style.DesignTemplate, UserFile(QStringLiteral("Times")));
    EXPECT_EQ(style.PaperSize, 1);
    EXPECT_TRUE(style.Landscape);
}

TEST_F(DesignSelectTest, AnUnusableDesignFileShowsItsErrorAndKeepsOkOff)
{
    TFormDesignSelect form(nullptr, QString(), &FDoc);
    form.show();
    // The order matters, as the label checked after the loop shows the error of the file selected
    // last.
    for (const QString &caption : {QStringLiteral("Kaputt"), QStringLiteral("Unbekannt")}) {
        SCOPED_TRACE(caption.toStdString());
        Select(form, caption);
        EXPECT_FALSE(form.PreviewShown());
        EXPECT_FALSE(form.EmptyLabel()->text().isEmpty());
        EXPECT_FALSE(form.OKButton()->isEnabled());
        EXPECT_EQ(form.CurrentDesign(), nullptr);
        EXPECT_EQ(form.RichText()->PageCount(), 0);
        // OK does not close on it.
        form.accept();
        // Calling accept directly goes past the disabled button, so the form has to refuse by
        // itself.
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(form.EmptyLabel()->text(), QStringLiteral("Das Druckdesign 99 ist nicht bekannt."));
    // A usable design after two bad ones shows that the error state is left again.
    Select(form, QStringLiteral("Standard"));
    EXPECT_TRUE(form.PreviewShown());
    EXPECT_TRUE(form.OKButton()->isEnabled());
}

TEST_F(DesignSelectTest, AnEmptyDocumentShowsTheDesignsTextAndNoOk)
{
    // Here the design is sound and the document has nothing to print; the outcome for preview and
    // OK is the same as with an unusable file.
    TMinutesData empty;
    TFormDesignSelect form(nullptr, QString(), &empty);
    form.show();
    Select(form, QStringLiteral("Metro"));
    EXPECT_FALSE(form.PreviewShown());
    EXPECT_EQ(form.EmptyLabel()->text(), QStringLiteral("Es sind keine Informationen zur Anzeige vorhanden."));
    EXPECT_FALSE(form.OKButton()->isEnabled());
}

TEST_F(DesignSelectTest, TheZoomComesBackAsItWasLeft)
{
    {
        TFormDesignSelect form(nullptr, QString(), &FDoc);
        form.show();
        // Without a stored level the preview fits itself to the window. Moving the bar is what
        // ends that.
        EXPECT_TRUE(form.RichText()->AutoZoom());
        form.ZoomBar()->SetPosition(80);
        EXPECT_FALSE(form.RichText()->AutoZoom());
        EXPECT_EQ(form.RichText()->Zooming(), 80);
        form.reject();
    }
    // Unlike the design and the paper, the zoom is stored on reject too.
    EXPECT_EQ(SettingsStore()->ReadInteger(Options::Section, Options::PrintPDFZoom, 0), 80);
    TFormDesignSelect form(nullptr, QString(), &FDoc);
    form.show();
    EXPECT_FALSE(form.RichText()->AutoZoom());
    EXPECT_EQ(form.RichText()->Zooming(), 80);
    EXPECT_EQ(form.ZoomBar()->Position(), 80);
}

TEST_F(DesignSelectTest, TheTitleDragsTheWindow)
{
    TFormDesignSelect form(nullptr, QStringLiteral("PDF-Dokument erstellen"), &FDoc);
    form.show();
    auto *title = form.findChild<QLabel *>(QStringLiteral("lblTitle"));
    ASSERT_NE(title, nullptr);
    const QPoint before = form.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
    // The event is built by hand so that it reports the left button as still held during the move.
    // The global position is taken before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), title->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 30));
    // From the press at (10, 10) to the move at (40, 30) makes 30 across and 20 down.
    EXPECT_EQ(form.pos() - before, QPoint(30, 20));
}

TEST_F(DesignSelectTest, ExecuteDesignSelectWithoutDesignsTellsAndGivesFalse)
{
    // SetUp has emptied the other two lists already, so no design is left at all.
    ClearDesignFiles(UserDesignFiles());
    TPDFExportStyle style;
    // A marker value shows that the caller's style is left alone when the function returns false.
    style.DesignTemplate = QStringLiteral("unchanged");
    EXPECT_FALSE(ExecuteDesignSelect(nullptr, QString(), &FDoc, style));
    EXPECT_EQ(style.DesignTemplate, QStringLiteral("unchanged"));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages.first().startsWith(QStringLiteral("Es sind keine Druckvorlagen vorhanden")));
}

} // namespace

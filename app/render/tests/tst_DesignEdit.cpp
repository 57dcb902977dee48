/*
 * Drives the design editor through its real dialog and checks what it shows and what it writes
 * back into the design. Each test hands over a step that runs while the dialog is open, selects
 * parts, changes controls and closes the dialog with OK or Cancel; the design is then read from
 * outside. Edits of a part are stored when another part is chosen or when OK is clicked, so the
 * order of those actions matters. Message, font and file dialogs are answered by hooks, so nothing
 * waits for a user.
 */
#include "DesignFixtures.h"

#include "KV.Viduzav.Design.Classes.h"
#include "KV.Viduzav.Design.Edit.Form.h"
#include "SmartComps.h"
#include "SmartControllerTrees.h"
#include "testing/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A design with no parts of its own: the fixture adds them to its instance, and a fresh instance
// serves as the bare template. ID() is static because the base constructor needs the value before
// the object exists.
class TEditedDesign : public TMinutesDataRenderDesign
{
public:
    TEditedDesign() : TMinutesDataRenderDesign(ID()) {}
    static int ID() { return 51; }
    QString ClassCaption() const override { return QStringLiteral("Versuch"); }
    int ClassID() const override { return ID(); }
};

// Gives each test a design with four parts that cover the cases the editor must tell apart: one
// without aspects, one nested by its name, one hidden and one with several aspects.
class DesignEditTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // Collects the messages and answers OK at once, since a real message box would stop the
        // test.
        SetMsgDlgHook([this](const QString &text, TMsgDlgType, TMsgDlgButtons) {
            FMessages << text;
            return int(mrOK);
        });
        TGenericDesignTemplate *d = FDesign.Design();
        d->DefineAspect(QStringLiteral("Page"), {}, QStringLiteral("Seite"));
        d->DefineAspect(QStringLiteral("Page.Header.Left"), {daFont, daColor}, QStringLiteral("Links"));
        d->DefineAspect(QStringLiteral("Secret"), {daText})->SetHidden(true);
        TGenericDesignPart *title =
            d->DefineAspect(QStringLiteral("Title"), {daText, daVisible, daList, daPagebreak}, QStringLiteral("Titel"));
        title->SetListCaption(QStringLiteral("Art"));
        // The IDs 3 and 7 differ from the positions 0 and 1, so confusing an ID with an index
        // shows up in the results.
        title->AddListItem(3, QStringLiteral("Groß"));
        title->AddListItem(7, QStringLiteral("Klein"));
        title->SetListID(7);
        title->SetText(QStringLiteral("Protokoll"));
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must not outlive it.
        SetMsgDlgHook({});
        DesignTest::TearDown();
    }
    // Runs the editor with the step inside it; true when it was confirmed.
    bool Edit(const std::function<void(TFormDesignEdit *)> &step)
    {
        // Has to be arranged before ExecuteDesignEdit(), which returns only after the dialog is
        // closed. For the same reason the step must end by clicking a button. It is captured by
        // value because it runs later.
        WhenModal([step](QWidget *modal) {
            auto *editor = qobject_cast<TFormDesignEdit *>(modal);
            ASSERT_NE(editor, nullptr);
            step(editor);
        });
        return ExecuteDesignEdit(nullptr, QStringLiteral("Versuch"), &FDoc, &FDesign);
    }
    // Asks for the names in a fixed order, so expected lists follow this order and not the one in
    // which the aspects were defined. "Nothing" is the entry shown for a part that offers no
    // aspect.
    static QStringList ShownAspects(TFormDesignEdit *editor)
    {
        QStringList shown;
        for (const char *name :
             {"Visible", "Text", "List", "Image", "Font", "Height", "Width", "Color", "BackgroundColor", "Borders",
              "Separator", "Margins", "Padding", "Alignment", "VerticalAlignment", "Pagebreak", "Nothing"})
            if (editor->AspectShown(QString::fromLatin1(name)))
                shown << QString::fromLatin1(name);
        return shown;
    }

    TEditedDesign FDesign;
    TMinutesData FDoc;
    QStringList FMessages;
};

} // namespace

TEST_F(DesignEditTest, ThePartsStandInATreeByTheirDottedNamesAndShowTheirAspects)
{
    const bool confirmed = Edit([](TFormDesignEdit *editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Druckvorlage \"Versuch\" bearbeiten"));
        TKVTreeItem *items = editor->PartTree()->Items();
        ASSERT_NE(items->ItemByPath(QStringLiteral("Page.Header.Left"), QLatin1Char('.')), nullptr);
        EXPECT_EQ(items->ItemByPath(QStringLiteral("Page.Header.Left"), QLatin1Char('.'))->Caption(),
                  QStringLiteral("Links"));
        EXPECT_EQ(items->ItemByPath(QStringLiteral("Page"), QLatin1Char('.'))->Caption(), QStringLiteral("Seite"));
        EXPECT_EQ(items->ItemByName(QStringLiteral("Secret")), nullptr) << "hidden parts are not offered";
        // The two are the top-level nodes "Page" and "Title". "Page.Header.Left" hangs below
        // "Page", though no part "Page.Header" was defined.
        EXPECT_EQ(items->Count(), 2);

        // The first node is "Page", which offers nothing.
        ASSERT_NE(editor->SelectedPart(), nullptr);
        EXPECT_EQ(editor->SelectedPart()->Name(), QStringLiteral("Page"));
        EXPECT_EQ(ShownAspects(editor), QStringList {QStringLiteral("Nothing")});

        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Title")));
        EXPECT_EQ(ShownAspects(editor),
                  (QStringList {QStringLiteral("Visible"), QStringLiteral("Text"), QStringLiteral("List"),
                                QStringLiteral("Pagebreak")}));
        EXPECT_EQ(editor->lblList->text(), QStringLiteral("Art:"));
        // The part's list ID is 7, which the editor has to turn into the entry "Klein" at position
        // 1.
        EXPECT_EQ(editor->cbxList->currentText(), QStringLiteral("Klein"));
        EXPECT_EQ(editor->edText->text(), QStringLiteral("Protokoll"));
        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Page.Header.Left")));
        EXPECT_EQ(ShownAspects(editor), (QStringList {QStringLiteral("Font"), QStringLiteral("Color")}));
        editor->btnCancel->click();
    });
    EXPECT_FALSE(confirmed);
}

TEST_F(DesignEditTest, EditedValuesGoIntoThePartWhenAnotherIsChosenAndOnOK)
{
    const bool confirmed = Edit([](TFormDesignEdit *editor) {
        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Page.Header.Left")));
        // Stands in for the font dialog: it fills in the font and returns true for a confirmed
        // choice.
        editor->OnChooseFont = [](TFont &font) {
            font.Name = QStringLiteral("Times New Roman");
            font.Size = 14;
            font.Style = fsBold;
            font.Color = clRed;
            return true;
        };
        editor->ChangeFont();
        EXPECT_TRUE(editor->lblFontExample->font().bold()) << "the example shows the chosen font";
        EXPECT_EQ(editor->lblFontExample->palette().color(QPalette::WindowText), QColor(Qt::red));
        editor->btnColor->SetColor(clBlue);
        // Choosing the next part is what stores the font and colour in "Page.Header.Left". The
        // edits to "Title" that follow are stored by OK.
        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Title")));
        editor->edText->setText(QStringLiteral("Niederschrift"));
        editor->cbxList->setCurrentIndex(0);
        editor->cbPageBreak->setChecked(true);
        editor->btnOK->click();
    });
    ASSERT_TRUE(confirmed);
    const TGenericDesignPart *left = FDesign.Design()->GetByName(QStringLiteral("Page.Header.Left"));
    EXPECT_EQ(left->Font().Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(left->Font().Size, 14);
    EXPECT_EQ(left->Font().Style, fsBold);
    EXPECT_EQ(left->Font().Color, clRed);
    EXPECT_EQ(left->Color(), clBlue);
    const TGenericDesignPart *title = FDesign.Design()->GetByName(QStringLiteral("Title"));
    EXPECT_EQ(title->Text(), QStringLiteral("Niederschrift"));
    // Position 0 was chosen in the box, and the part has to receive that entry's ID, 3.
    EXPECT_EQ(title->ListID(), 3);
    EXPECT_TRUE(title->PageBreakBefore());
    EXPECT_EQ(title->Alignment(), riaLeft) << "what the part does not offer keeps its value";
}

TEST_F(DesignEditTest, ATemplateWithoutPartsOrWithOnlyHiddenPartsOffersNothingToEdit)
{
    TEditedDesign bare;
    // No step is arranged here because no editor opens: a design without parts gives the message
    // and still counts as confirmed.
    EXPECT_TRUE(ExecuteDesignEdit(nullptr, QStringLiteral("Leer"), &FDoc, &bare));
    EXPECT_EQ(FMessages, QStringList {QStringLiteral("Diese Druckvorlage enthält keine Anpassungsmöglichkeiten.")});

    // Hidden parts are still parts, so this time the editor does open, with an empty tree. With no
    // part selected not even "Nothing" is shown, and OK has to work all the same.
    for (int i = 0; i < FDesign.Design()->Count(); ++i)
        FDesign.Design()->Items(i)->SetHidden(true);
    Edit([](TFormDesignEdit *editor) {
        EXPECT_EQ(editor->PartTree()->Items()->Count(), 0);
        EXPECT_EQ(editor->SelectedPart(), nullptr);
        EXPECT_TRUE(ShownAspects(editor).isEmpty());
        editor->btnOK->click();
    });
}

TEST_F(DesignEditTest, TheShippedDesignsOpenInTheEditorAndKeepTheirValuesThroughIt)
{
    for (int i = 0; i < DesignClassList()->Count(); ++i) {
        // Two instances of the same class: one goes through the editor, the other stays untouched
        // for comparison.
        std::unique_ptr<TMinutesDataRenderDesign> design = DesignClassList()->GetClasses(i)->Create();
        std::unique_ptr<TMinutesDataRenderDesign> fresh = DesignClassList()->GetClasses(i)->Create();
        WhenModal([](QWidget *modal) {
            auto *editor = qobject_cast<TFormDesignEdit *>(modal);
            ASSERT_NE(editor, nullptr);
            // Every part visited once, each stored when the next is chosen.
            for (TKVTreeItem *item = editor->PartTree()->FirstItem(); item; item = editor->PartTree()->NextItem(item)) {
                editor->PartTree()->SetSelected(item);
            }
            editor->btnOK->click();
        });
        ASSERT_TRUE(ExecuteDesignEdit(nullptr, design->ClassCaption(), &FDoc, design.get()));
        // Part by part, so that a failure names the part the editor changed.
        for (int k = 0; k < design->Design()->Count(); ++k) {
            // Comparing the saved bytes covers what a part writes to a stream without naming its
            // properties one by one. Both designs come from the same class, so index k means the
            // same part in each.
            TMemoryStream after, kept;
            design->Design()->Items(k)->SaveToStream(&after);
            fresh->Design()->Items(k)->SaveToStream(&kept);
            EXPECT_EQ(after.Bytes(), kept.Bytes())
                << design->ClassCaption().toStdString() << ": " << fresh->Design()->Items(k)->Name().toStdString();
        }
    }
}

TEST_F(DesignEditTest, APictureIsLoadedSavedAndRemovedThroughItsButtons)
{
    FDesign.Design()->DefineAspect(QStringLiteral("Logo"), {daImage}, QStringLiteral("Logo"));
    QTemporaryDir dir;
    QImage image(40, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled. Its sides differ, so swapped width and
    // height would be noticed.
    image.fill(Qt::blue);
    const QString source = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(source));
    QStringList captions;
    QString answer;
    // Answers load and save alike with the path in answer, which therefore has to be set before
    // each click. The captions tell afterwards which dialog was asked for.
    SetFileSelectDlgHook([&](const QString &caption, QString &fileName) {
        captions << caption;
        fileName = answer;
        return int(mrOK);
    });
    const bool confirmed = Edit([&](TFormDesignEdit *editor) {
        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Logo")));
        EXPECT_FALSE(editor->btnPictureSave->isEnabled()) << "nothing to save yet";
        EXPECT_FALSE(editor->btnPictureClear->isEnabled());
        answer = source;
        editor->btnPictureLoad->click();
        EXPECT_TRUE(editor->btnPictureSave->isEnabled());
        answer = dir.filePath(QStringLiteral("saved.png"));
        editor->btnPictureSave->click();
        editor->btnOK->click();
    });
    // The hook refers to local variables of this test, and TearDown() clears just the message
    // hook, so it is removed here.
    SetFileSelectDlgHook({});
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(captions, (QStringList {QStringLiteral("Bild auswählen..."), QStringLiteral("Bild speichern unter...")}));
    EXPECT_EQ(FDesign.Design()->GetByName(QStringLiteral("Logo"))->Picture().Width(), 40);
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("saved.png"))).size(), QSize(40, 20));

    // A second session starts from the stored picture. Clearing it disables saving at once, and
    // after OK the part holds no graphic.
    Edit([](TFormDesignEdit *editor) {
        ASSERT_TRUE(editor->SelectPart(QStringLiteral("Logo")));
        editor->btnPictureClear->click();
        EXPECT_FALSE(editor->btnPictureSave->isEnabled());
        editor->btnOK->click();
    });
    EXPECT_EQ(FDesign.Design()->GetByName(QStringLiteral("Logo"))->Picture().Graphic(), nullptr);
}

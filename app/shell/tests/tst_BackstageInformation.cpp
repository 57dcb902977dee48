/*
 * Works the information page as a user does, through its grid of participants, header fields and
 * actions, and checks the grid, the document, the stored contacts and the mails. RestoreData
 * brings a document into the page and StoreData writes the page into one, so edits reach a
 * document with the second call. Contacts pass between grid and provider when the current cell
 * moves: leaving the initials looks a person up, leaving the row stores one. Tests therefore move
 * the current cell on purpose after typing. Outlook is replaced by a backend in memory, whose
 * store records the mails displayed.
 */
#include "FakeFormMain.h"
#include "ModalDialogs.h"
#include "ShellFixture.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactAdd.Form.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Frame.Information2.h"
#include "os/Registry.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookMemoryBackend.h"
#include "rtl/DateUtils.h"
#include "ui/DateTimeEdits.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class BackstageInformationTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        auto backend = std::make_unique<TOutlookMemoryBackend>();
        // Taken before the backend is moved away; the shared store lets the test read mails and
        // inject faults later.
        Outlook = backend->Store();
        // Returns the backend used so far, which TearDown puts back for the tests that follow.
        Previous = OutlookAutomation::SetBackend(std::move(backend));
        Page = std::make_unique<TFrameBackstageInformation2>();
        Page->InitPart(&Main);
        Page->RegisterChangeHandler([this] { ++Changes; });
        Page->resize(900, 700);
        // The page has to be visible: Qt reports the children of a hidden window as not visible,
        // and KeyTarget would then miss an open cell editor.
        Page->show();
    }
    void TearDown() override
    {
        // The page goes while the backend in memory is still set, and the earlier backend comes
        // back after that.
        Page.reset();
        OutlookAutomation::SetBackend(std::move(Previous));
        ShellFixture::TearDown();
    }

    // Adds a participant to the document alone; the provider doesn't learn of it. The role goes
    // into the extra text, the fifth column of the grid.
    static TMinutesContact *AddContact(TMinutesData &document, const char *initials, const char *name, const char *mail,
                                       const char *role = "")
    {
        TMinutesContact *contact = document.Contacts()->Add();
        contact->SetKuerzel(QString::fromUtf8(initials));
        contact->SetFullName(QString::fromUtf8(name));
        contact->SetEMail(QString::fromUtf8(mail));
        contact->SetExtraText(QString::fromUtf8(role));
        return contact;
    }
    // Asks the provider itself, past the page, and fills the contact when the initials are found.
    static bool Find(const char *initials, TMinutesContact &contact)
    {
        return RegisteredContactProvider()->SearchFor(cfsInitials, QString::fromUtf8(initials), contact);
    }
    static bool Exists(const char *initials)
    {
        TMinutesContact contact;
        return Find(initials, contact);
    }
    QTableWidget *Grid() const { return Page->gridUsers; }
    // Where a key goes: the open editor of the current cell, else the grid.
    QWidget *KeyTarget() const
    {
        // A simulated key goes to the widget it is given and not to the one with the focus, so the
        // open editor has to be found first. Editors that are hidden are passed over.
        for (QLineEdit *editor : Grid()->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return editor;
        return Grid();
    }
    QString Cell(int row, int column) const
    {
        // A cell that was never filled may have no item and counts as empty.
        const QTableWidgetItem *item = Grid()->item(row, column);
        return item ? item->text() : QString();
    }
    void Type(int row, int column, const QString &text)
    {
        // Moves to the cell first, which may already look up or store the row being left. The text
        // is then set without an editor, and a further move is needed before the page acts on it.
        Grid()->setCurrentCell(row, column);
        // Empty cells may lack an item; the table takes ownership of the new one.
        if (!Grid()->item(row, column))
            Grid()->setItem(row, column, new QTableWidgetItem);
        Grid()->item(row, column)->setText(text);
    }
    // Puts a person into the provider as if known from earlier, without touching the page.
    static void StoreContact(const char *initials, const char *name, const char *mail, const char *company)
    {
        TMinutesContact contact;
        contact.SetKuerzel(QString::fromUtf8(initials));
        contact.SetFullName(QString::fromUtf8(name));
        contact.SetEMail(QString::fromUtf8(mail));
        contact.SetCompanyName(QString::fromUtf8(company));
        RegisteredContactProvider()->StoreContact(contact.Kuerzel(), contact);
    }

    TFakeFormMain Main;
    std::unique_ptr<TFrameBackstageInformation2> Page;
    std::shared_ptr<TOutlookMemoryStore> Outlook;
    std::unique_ptr<IOutlookBackend> Previous;
    // Counts the page's reports of a change and isn't reset within a test, so the tests ask for
    // none or for more than none.
    int Changes = 0;
};

TEST_F(BackstageInformationTest, TheTitleRowNamesTheFiveColumns)
{
    ASSERT_EQ(Grid()->columnCount(), 5);
    QStringList captions;
    for (int i = 0; i < 5; ++i)
        captions << Grid()->horizontalHeaderItem(i)->text();
    EXPECT_EQ(captions,
              (QStringList {QStringLiteral("Kürzel"), QStringLiteral("Name"), QStringLiteral("E-Mail"),
                            QStringLiteral("Unternehmen"), QStringLiteral("Rolle/Zusatz in diesem Protokoll")}));
    EXPECT_EQ(Grid()->columnWidth(0), 50);
    EXPECT_EQ(Grid()->columnWidth(2), 200);
    EXPECT_EQ(Grid()->horizontalHeader()->height(), 25);
    // Nothing was restored yet, so the grid has its first empty row from the start.
    EXPECT_EQ(Grid()->rowHeight(0), 21);
}

TEST_F(BackstageInformationTest, RestoresOneRowPerParticipantAndOneEmptyRow)
{
    TMinutesData none;
    Page->RestoreData(&none);
    EXPECT_EQ(Grid()->rowCount(), 1);

    TMinutesData three;
    AddContact(three, "AB", "Anna Berg", "anna@example.org", "Moderation");
    AddContact(three, "CD", "Carl Dorn", "");
    AddContact(three, "EF", "Eva Falk", "eva@example.org");
    // Restoring replaces the rows: three participants and the empty row make four, with nothing
    // kept from the document before.
    Page->RestoreData(&three);
    ASSERT_EQ(Grid()->rowCount(), 4);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Anna Berg"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("Moderation"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("EF"));
    EXPECT_EQ(Cell(3, 0), QString());
    // Filling the page from a document is no change by the user and must not be reported as one.
    EXPECT_EQ(Changes, 0);
}

TEST_F(BackstageInformationTest, HeaderDataGoesBackIntoTheDocumentAndBlankRowsAreDropped)
{
    TMinutesData document;
    document.SetTopic(QStringLiteral("Jour fixe"));
    document.SetOrt(QStringLiteral("Raum 3"));
    document.SetDescription(QStringLiteral("Beschreibung\nzweite Zeile"));
    document.SetSummary(QStringLiteral("Ergebnis"));
    document.SetAppointmentDate(EncodeDate(2031, 3, 14));
    document.SetAppointmentStartTime(EncodeTime(9, 0, 0, 0));
    document.SetAppointmentEndTime(EncodeTime(10, 30, 0, 0));
    AddContact(document, "AB", "Anna Berg", "anna@example.org", "Moderation");
    AddContact(document, "CD", "Carl Dorn", "");
    Page->RestoreData(&document);
    // The second row becomes blanks and spaces only.
    for (int column = 0; column < 5; ++column)
        Grid()->item(1, column)->setText(QStringLiteral("  "));

    // StoreData writes into a fresh document, so every value found below must have come from the
    // page.
    TMinutesData stored;
    Page->StoreData(&stored);
    EXPECT_EQ(stored.Topic(), QStringLiteral("Jour fixe"));
    EXPECT_EQ(stored.Ort(), QStringLiteral("Raum 3"));
    EXPECT_EQ(stored.Description(), QStringLiteral("Beschreibung\nzweite Zeile"));
    EXPECT_EQ(stored.Summary(), QStringLiteral("Ergebnis"));
    EXPECT_DOUBLE_EQ(stored.AppointmentDate(), EncodeDate(2031, 3, 14));
    // Times are fractions of a day, 9:00 being 0.375 and 10:30 being 0.4375. The tolerance of 1e-9
    // days, less than a tenth of a millisecond, allows for rounding in the time field.
    EXPECT_NEAR(stored.AppointmentStartTime(), EncodeTime(9, 0, 0, 0), 1e-9);
    EXPECT_NEAR(stored.AppointmentEndTime(), EncodeTime(10, 30, 0, 0), 1e-9);
    // The row with nothing but spaces is gone, and so is the empty row at the end.
    ASSERT_EQ(stored.Contacts()->Count(), 1);
    EXPECT_EQ(stored.Contacts()->Items(0)->ExtraText(), QStringLiteral("Moderation"));
}

TEST_F(BackstageInformationTest, NoDateLeavesTheFieldEmptyAndTheTimesDisabled)
{
    // Both 0 and 1 mean that there is no date, and either is stored as 0, so a 1 doesn't survive
    // the round trip.
    for (TDate date : {0.0, 1.0}) {
        TMinutesData document;
        document.SetAppointmentDate(date);
        document.SetAppointmentStartTime(EncodeTime(9, 0, 0, 0));
        Page->RestoreData(&document);
        EXPECT_TRUE(Page->edDate->IsEmpty());
        EXPECT_FALSE(Page->edTime1->isEnabled());
        EXPECT_FALSE(Page->lblBis->isEnabled());
        TMinutesData stored;
        Page->StoreData(&stored);
        EXPECT_EQ(stored.AppointmentDate(), 0.0);
    }
    Page->edDate->SetDate(EncodeDate(2031, 1, 2));
    // Setting a date is enough to enable the times; no new restore is needed.
    EXPECT_TRUE(Page->edTime1->isEnabled());
    EXPECT_GT(Changes, 0);
}

TEST_F(BackstageInformationTest, DownInTheLastRowAppendsARowUnlessReadOnly)
{
    TMinutesData document;
    AddContact(document, "AB", "Anna Berg", "anna@example.org");
    Page->RestoreData(&document);
    Grid()->setFocus();
    // Row 1 is the empty last row behind the single participant. Down adds row 2 and keeps column
    // 2.
    Grid()->setCurrentCell(1, 2);
    QTest::keyClick(KeyTarget(), Qt::Key_Down);
    EXPECT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(Grid()->currentColumn(), 2);
    // Tab in the last column starts the new row at its first cell.
    Grid()->setCurrentCell(2, 4);
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(Grid()->rowCount(), 4);
    EXPECT_EQ(Grid()->currentRow(), 3);
    EXPECT_EQ(Grid()->currentColumn(), 0);
    EXPECT_GT(Changes, 0);

    document.SetIsProtected(true);
    Page->RestoreData(&document);
    Grid()->setFocus();
    Grid()->setCurrentCell(1, 0);
    QTest::keyClick(KeyTarget(), Qt::Key_Down);
    // The protected document is back to one participant and the empty row, and the key adds none.
    EXPECT_EQ(Grid()->rowCount(), 2);
    EXPECT_FALSE(Page->actUserAdd->isEnabled());
    EXPECT_FALSE(Page->actRowDelete->isEnabled());
    EXPECT_TRUE(Page->edTopic->isReadOnly());
    EXPECT_EQ(Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(BackstageInformationTest, TheViewerModeAndAProtectedWindowMakeThePageReadOnly)
{
    TMinutesData document;
    Page->RestoreData(&document);
    Page->ShowPart();
    EXPECT_FALSE(Page->IsReadOnly());
    // The document itself isn't protected, so the read-only state comes from the window, which is
    // asked when the page is shown again.
    Main.Protected = true;
    Page->ShowPart();
    EXPECT_TRUE(Page->IsReadOnly());
    EXPECT_TRUE(Page->edTopicSummary->isReadOnly());
}

TEST_F(BackstageInformationTest, DeletingTheOnlyRowEmptiesItAndDeletingAnotherRemovesIt)
{
    TMinutesData document;
    AddContact(document, "AB", "Anna Berg", "anna@example.org");
    Page->RestoreData(&document);
    Grid()->setCurrentCell(0, 1);
    Page->actRowDelete->trigger();
    // The participant's row is removed and the empty one is left.
    EXPECT_EQ(Grid()->rowCount(), 1);
    Grid()->setCurrentCell(0, 1);
    // The grid keeps at least one row, so deleting the last one merely clears it.
    Page->actRowDelete->trigger();
    ASSERT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), QString());
    EXPECT_EQ(Cell(0, 1), QString());
}

TEST_F(BackstageInformationTest, KnownInitialsFillTheRowButKeepItsRole)
{
    StoreContact("XY", "Xaver Ypsilon", "xaver@example.org", "Ypsilon AG");
    TMinutesData document;
    Page->RestoreData(&document);
    // The role is typed before the lookup, which fills the name, address and company but must
    // leave the role alone.
    Type(0, 4, QStringLiteral("Protokoll"));
    // Lower case on purpose: "xy" has to find the contact stored as "XY".
    Type(0, 0, QStringLiteral("xy"));
    // Leaving the initials starts the lookup; setting the text alone isn't relied on.
    Grid()->setCurrentCell(0, 1);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Xaver Ypsilon"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("xaver@example.org"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Ypsilon AG"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("Protokoll"));
}

TEST_F(BackstageInformationTest, LeavingAFilledRowStoresTheContactWithItsRoleUnderEscapedInitials)
{
    TMinutesData document;
    Page->RestoreData(&document);
    // Gives the grid a second row, so the current cell can leave row 0.
    Page->actRowAdd->trigger();
    // Initials that would be a path or a group in the settings file.
    Type(0, 0, QStringLiteral("A/B]"));
    Type(0, 1, QStringLiteral("Anna Berg"));
    Type(0, 4, QStringLiteral("Gast"));
    // The move from row 0 to row 1 stores the contact.
    Grid()->setCurrentCell(1, 4);
    TMinutesContact stored;
    ASSERT_TRUE(Find("A/B]", stored));
    EXPECT_EQ(stored.FullName(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(stored.ExtraText(), QStringLiteral("Gast"));
    // The contact is found under the initials as typed, yet no section name contains them in that
    // form, so they are escaped on the way to the settings.
    EXPECT_EQ(SettingsStore()->ReadSections().filter(QStringLiteral("A/B")).size(), 0);

    // A row of initials and a role only is no one to remember.
    Type(1, 0, QStringLiteral("QQ"));
    Type(1, 4, QStringLiteral("Rolle"));
    // Leaves row 1, which would store QQ if initials and a role were enough.
    Grid()->setCurrentCell(0, 4);
    EXPECT_FALSE(Exists("QQ"));
}

TEST_F(BackstageInformationTest, AReadOnlyPageNeitherLooksUpNorStoresContacts)
{
    StoreContact("XY", "Xaver Ypsilon", "xaver@example.org", "Ypsilon AG");
    TMinutesData document;
    document.SetIsProtected(true);
    AddContact(document, "XY", "Anderer Name", "");
    AddContact(document, "ZZ", "Zora Zett", "zora@example.org");
    Page->RestoreData(&document);
    // On an editable page these moves would look up XY, whose stored name differs from the one in
    // the row, and store ZZ when its row is left. Neither may happen here.
    Grid()->setCurrentCell(0, 0);
    Grid()->setCurrentCell(1, 0);
    Grid()->setCurrentCell(0, 1);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Anderer Name"));
    EXPECT_FALSE(Exists("ZZ"));
}

TEST_F(BackstageInformationTest, TheAddDialogStoresThePersonWithoutTheRoleAndFillsARow)
{
    StoreContact("XY", "Xaver Ypsilon", "xaver@example.org", "Ypsilon AG");
    TMinutesData document;
    AddContact(document, "AB", "Anna Berg", "anna@example.org");
    Page->RestoreData(&document);
    Grid()->setCurrentCell(0, 1);
    OnModal<TFormContactAdd>([](TFormContactAdd *dialog) {
        EXPECT_FALSE(dialog->btnLookup->isEnabled());
        dialog->edKuerzel->setText(QStringLiteral("XY"));
        // The lookup button depends on the initials and becomes enabled as soon as some are
        // entered.
        EXPECT_TRUE(dialog->btnLookup->isEnabled());
        dialog->btnLookup->click();
        EXPECT_EQ(dialog->edName->text(), QStringLiteral("Xaver Ypsilon"));
        dialog->edZusatz->setText(QStringLiteral("Gast"));
        // Changes the address after the lookup, so the stored contact shows whether the dialog's
        // text replaces the older one.
        dialog->edEMail->setText(QStringLiteral("x.y@example.org"));
        dialog->btnOK->click();
    });
    Page->actUserAdd->trigger();
    // The current row held a participant: the new one comes below.
    ASSERT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Cell(2, 0), QStringLiteral("XY"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("Gast"));
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(Grid()->currentColumn(), 0);
    TMinutesContact stored;
    ASSERT_TRUE(Find("XY", stored));
    EXPECT_EQ(stored.EMail(), QStringLiteral("x.y@example.org"));
    // The role stays with this document's row, in contrast to a row left in the grid, which stores
    // its role too.
    EXPECT_EQ(stored.ExtraText(), QString());
    EXPECT_GT(Changes, 0);

    // Cancel changes nothing.
    OnModal<TFormContactAdd>([](TFormContactAdd *dialog) {
        dialog->edKuerzel->setText(QStringLiteral("NN"));
        dialog->btnCancel->click();
    });
    Page->actUserAdd->trigger();
    // Three rows as before, and NN reached neither the grid nor the provider.
    EXPECT_EQ(Grid()->rowCount(), 3);
    EXPECT_FALSE(Exists("NN"));
}

TEST_F(BackstageInformationTest, TheMailToAllTakesEveryAddressOfThePageAsItStands)
{
    TMinutesData document;
    document.SetTopic(QStringLiteral("Jour fixe"));
    AddContact(document, "AB", "Anna Berg", "anna@example.org");
    AddContact(document, "CD", "Carl Dorn", "");
    Page->RestoreData(&document);
    // Typed into the empty row and never stored in the document, like the new topic below. The
    // mail must therefore be built from the page. Carl Dorn has no address and is left out of the
    // recipients.
    Type(2, 0, QStringLiteral("EF"));
    Type(2, 2, QStringLiteral("eva@example.org"));
    Page->edTopic->setText(QStringLiteral("Jour fixe 2"));
    EXPECT_TRUE(Page->actMailToAll->isEnabled());
    Page->actMailToAll->trigger();
    ASSERT_EQ(Outlook->DisplayedMails().size(), 1);
    const TOutlookMailRecord mail = Outlook->DisplayedMails().first();
    EXPECT_EQ(mail.Recipients, (QStringList {QStringLiteral("anna@example.org"), QStringLiteral("eva@example.org")}));
    EXPECT_EQ(mail.Subject, QStringLiteral("Jour fixe 2"));

    Grid()->setCurrentCell(1, 0);
    // Brings the actions up to date for row 1, which has no address. After the move to row 0 the
    // single mail is enabled without another call.
    Page->ShowPart();
    EXPECT_FALSE(Page->actMailTo->isEnabled());
    Grid()->setCurrentCell(0, 0);
    EXPECT_TRUE(Page->actMailTo->isEnabled());
    Page->actMailTo->trigger();
    ASSERT_EQ(Outlook->DisplayedMails().size(), 2);
    // The store keeps the earlier mail at index 0, so the new one is at index 1.
    EXPECT_EQ(Outlook->DisplayedMails().at(1).Recipients, QStringList {QStringLiteral("anna@example.org")});
}

TEST_F(BackstageInformationTest, OutlookOutOfReachIsToldOnce)
{
    TMinutesData document;
    AddContact(document, "AB", "Anna Berg", "anna@example.org");
    Page->RestoreData(&document);
    // Set before the action runs, so that opening Outlook raises an error. The page has to turn it
    // into a message and display no mail.
    Outlook->InjectFault(TOutlookCall::Open, TOutlookFault::Raise);
    Page->actMailToAll->trigger();
    // Compares the whole list, so a second message would fail the test as well.
    EXPECT_EQ(Messages, QStringList {QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")});
    EXPECT_TRUE(Outlook->DisplayedMails().isEmpty());
}

} // namespace

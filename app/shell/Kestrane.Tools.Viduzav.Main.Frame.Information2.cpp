/*
 * Edits the meeting's header data and its list of participants, and moves both between the widgets
 * and a document. RestoreData fills the page and StoreData reads it back, while edits in between
 * run through Changed, which refreshes the enabled states and then tells the registered handler.
 * FRestoring is raised while the code itself fills or removes cells, so that this does not count
 * as the user's edit. Leaving a grid cell leads to CellLeft, which completes a participant from
 * the contact store or saves one there. FIsReadOnly is set by RestoreData and ShowPart and checked
 * wherever participants could change.
 */
#include "Kestrane.Tools.Viduzav.Main.Frame.Information2.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Backstage.OpenSave.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.ContactAdd.Form.h"
#include "Kestrane.Tools.Viduzav.ContactProvider.Viduzav.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Outlook.Mail.h"
#include "SmartComps.h"
#include "outlook/OutlookObjectModel.h"
#include "ui/DateTimeEdits.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int TitleRowHeight = 25;
constexpr int RowHeight = 21;
constexpr int TextLimit = 1000;

// clang-format off
struct TColumnDef { const char *Caption; int Width; };
// Entry i holds the caption and the starting width of grid column i, so the order here is the
// order on screen. The last column is stretched to fill the grid, whatever its width says.
const TColumnDef kColumns[TFrameBackstageInformation2::ColumnCount] = {
    {"Kürzel", 50},
    {"Name", 150},
    {"E-Mail", 200},
    {"Unternehmen", 155},
    {"Rolle/Zusatz in diesem Protokoll", 200},
};
// clang-format on

// A plain text edit that takes no more than its limit of characters.
void LimitText(QPlainTextEdit *edit, int limit)
{
    // Setting the text fires textChanged again from inside this handler. The nested call finds the
    // text within the limit and returns, which ends the recursion. The edit is also the context
    // object, so the connection ends with it.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor cursor = edit->textCursor();
        // setPlainText puts the cursor at the start, so its place is remembered and limited to the
        // new length. With a limit of 1000, a cursor at 1003 after pasting ends at 1000, while one
        // at 400 stays there and the text loses its end.
        const int position = std::min(cursor.position(), limit);
        edit->setPlainText(text.left(limit));
        cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    });
}

} // namespace

// The grid's keys reach the page first, also while a cell's editor has
// them, so that the page decides where Tab, Enter and Down go.
class TFrameBackstageInformation2::TGridDelegate : public QStyledItemDelegate
{
public:
    // The page is the parent because a view does not take ownership of its delegate.
    TGridDelegate(TFrameBackstageInformation2 *page) : QStyledItemDelegate(page), FPage(page) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Limits what is typed: 5 characters for the initials, 50 in the other columns. Text
        // written through SetCell does not pass through an editor here.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(index.column() == colKuerzel ? 5 : 50);
        return editor;
    }

protected:
    // While a cell is being edited its editor has the focus, and the grid's own event filter sees
    // no keys. A key that GridKey takes stops here; the others get Qt's usual treatment, such as
    // Escape closing the editor.
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (FPage->GridKey(key->key(), key->modifiers()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TFrameBackstageInformation2 *FPage;
};

TFrameBackstageInformation2::TFrameBackstageInformation2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameBackstageInformation2"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->addWidget(BackstageHeading(QStringLiteral("Besprechung"), this));

    auto *header = new QGridLayout;
    header->setContentsMargins(0, 8, 0, 8);
    auto label = [this](const char *text) { return new QLabel(Translate(QString::fromUtf8(text)), this); };
    edTopic = new QLineEdit(this);
    edTopic->setObjectName(QStringLiteral("edTopic"));
    edTopic->setMaxLength(100);
    header->addWidget(label("Thema:"), 0, 0);
    header->addWidget(edTopic, 0, 1, 1, 5);
    edOrt = new QLineEdit(this);
    edOrt->setObjectName(QStringLiteral("edOrt"));
    edOrt->setMaxLength(50);
    header->addWidget(label("Ort / Raum:"), 1, 0);
    header->addWidget(edOrt, 1, 1, 1, 5);
    edDate = new TDateEditEx(this);
    edDate->setObjectName(QStringLiteral("edDate"));
    edTime1 = new TTimeEditEx(this);
    edTime1->setObjectName(QStringLiteral("edTime1"));
    edTime2 = new TTimeEditEx(this);
    edTime2->setObjectName(QStringLiteral("edTime2"));
    lblBis = label("bis");
    header->addWidget(label("Datum:"), 2, 0);
    header->addWidget(edDate, 2, 1);
    header->addWidget(edTime1, 2, 2);
    header->addWidget(lblBis, 2, 3);
    header->addWidget(edTime2, 2, 4);
    edDate->setFixedWidth(140);
    edTime1->setFixedWidth(80);
    edTime2->setFixedWidth(80);
    header->setColumnStretch(5, 1);
    page->addLayout(header);

    // Description and summary share the width in equal halves.
    auto *texts = new QHBoxLayout;
    auto textBox = [this, texts](const char *caption, const char *name) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(Translate(QString::fromUtf8(caption)), this));
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // Tab moves on to the next field instead of being typed into the text.
        edit->setTabChangesFocus(true);
        LimitText(edit, TextLimit);
        box->addWidget(edit);
        texts->addLayout(box, 1);
        return edit;
    };
    edTopicDescription = textBox("Beschreibung:", "edTopicDescription");
    edTopicSummary = textBox("Zusammenfassung:", "edTopicSummary");
    page->addLayout(texts, 2);

    // Makes the actions children of the page and connects them to its methods. The menu and the
    // link buttons share them, so enabling or disabling happens in one place, UpdateActions.
    auto action = [this](const char *name, const char *caption, void (TFrameBackstageInformation2::*run)()) {
        auto *a = new QAction(Translate(QString::fromUtf8(caption)), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    actUserAdd = action("actUserAdd", "Teilnehmer hinzufügen...", &TFrameBackstageInformation2::AddParticipant);
    actRowAdd = action("actRowAdd", "Zeile hinzufügen...", &TFrameBackstageInformation2::AddRow);
    actRowDelete = action("actRowDelete", "Zeile löschen...", &TFrameBackstageInformation2::DeleteRow);
    actMailTo = action("actMailTo", "E-Mail schreiben...", &TFrameBackstageInformation2::MailToCurrent);
    actMailToAll =
        action("actMailToAll", "E-Mail an alle Teilnehmer schreiben...", &TFrameBackstageInformation2::MailToAll);

    auto *usersBar = new QHBoxLayout;
    usersBar->addWidget(label("Teilnehmer:"));
    usersBar->addStretch(1);
    // A QPushButton does not follow a QAction by itself, so a click triggers the action and the
    // action's changed signal carries the enabled state back. The button's name replaces the "act"
    // prefix: "actUserAdd" gives "btnUserAdd".
    for (QAction *a : {actUserAdd, actRowDelete, actMailToAll}) {
        auto *link = new QPushButton(a->text(), this);
        link->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, link, [link, a] { link->setEnabled(a->isEnabled()); });
        usersBar->addWidget(link);
    }
    page->addLayout(usersBar);

    // Starts with one blank row, so there is a place to type before a document is loaded.
    gridUsers = new QTableWidget(1, ColumnCount, this);
    gridUsers->setObjectName(QStringLiteral("gridUsers"));
    gridUsers->verticalHeader()->hide();
    gridUsers->verticalHeader()->setDefaultSectionSize(RowHeight);
    gridUsers->verticalHeader()->setMinimumSectionSize(RowHeight);
    gridUsers->horizontalHeader()->setFixedHeight(TitleRowHeight);
    gridUsers->horizontalHeader()->setHighlightSections(false);
    gridUsers->horizontalHeader()->setStretchLastSection(true);
    gridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    gridUsers->setTabKeyNavigation(true);
    gridUsers->setItemDelegate(new TGridDelegate(this));
    // Catches the keys while the grid itself has the focus; TGridDelegate does the same for an
    // open editor. Both end in GridKey.
    gridUsers->installEventFilter(this);
    gridUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridUsers, &QTableWidget::customContextMenuRequested, this, &TFrameBackstageInformation2::ShowUsersMenu);
    connect(gridUsers, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int previousColumn) {
                // The previous position is -1 when there was no current cell. During a restore or
                // a deletion the change of cell is not the user leaving it, so CellLeft must not
                // run.
                if (!FRestoring && previousRow >= 0 && previousColumn >= 0)
                    CellLeft(previousRow, previousColumn, row);
                UpdateActions();
            });
    // This signal also fires when the code writes a cell. Without the flag, loading a document
    // would mark it as changed.
    connect(gridUsers, &QTableWidget::itemChanged, this, [this] {
        if (!FRestoring)
            Changed();
    });
    page->addWidget(gridUsers, 3);

    pmUsers = new QMenu(this);
    pmUsers->setObjectName(QStringLiteral("pmUsers"));
    pmUsers->addAction(actMailTo);
    pmUsers->addAction(actMailToAll);
    pmUsers->addSeparator();
    pmUsers->addAction(actRowAdd);
    pmUsers->addAction(actRowDelete);

    // textEdited reports typing only, so setText in RestoreData does not set it off and no flag is
    // needed. The textChanged of the larger fields fires for both and needs the check.
    for (QLineEdit *edit : {edTopic, edOrt})
        connect(edit, &QLineEdit::textEdited, this, &TFrameBackstageInformation2::Changed);
    for (QPlainTextEdit *edit : {edTopicDescription, edTopicSummary})
        connect(edit, &QPlainTextEdit::textChanged, this, [this] {
            if (!FRestoring)
                Changed();
        });
    edDate->OnChange = [this] {
        if (!FRestoring)
            Changed();
    };
    edTime1->OnChange = edDate->OnChange;
    edTime2->OnChange = edDate->OnChange;
    ApplyDateRule();
}

// The edits are child widgets and are destroyed by the QWidget destructor, after this class's own
// members. Their handlers capture the page, so they are cut here before a late change could call
// into it.
TFrameBackstageInformation2::~TFrameBackstageInformation2()
{
    FOnChange = nullptr;
    edDate->OnChange = nullptr;
    edTime1->OnChange = nullptr;
    edTime2->OnChange = nullptr;
}

// The contact provider is looked up once and may be absent; FindContact and StoreContact check for
// that. The column widths are only starting values.
void TFrameBackstageInformation2::InitPart(IFormMainInterface *owner)
{
    FOwner = owner;
    FRegistryContactProvider = ContactProviderByClass<TRegistryContactProviderMinutes>();
    QStringList captions;
    for (int i = 0; i < ColumnCount; ++i) {
        captions << Translate(QString::fromUtf8(kColumns[i].Caption));
        gridUsers->setColumnWidth(i, kColumns[i].Width);
    }
    gridUsers->setHorizontalHeaderLabels(captions);
}

void TFrameBackstageInformation2::ShowPart()
{
    ApplyDateRule();
    // Worked out anew each time the page is shown: a protected document or the viewer mode makes
    // it read-only. The null checks let the page be shown without an owner or data module.
    FIsReadOnly = (FOwner && FOwner->GetProtected()) ||
        (KestraneMinutesDataModule && KestraneMinutesDataModule->AppMode() == amViewer);
    ApplyReadOnlyRule();
}

void TFrameBackstageInformation2::RegisterChangeHandler(std::function<void()> handler)
{
    FOnChange = std::move(handler);
}

// Fills the widgets with FRestoring raised, so that neither the change handler nor the contact
// store is involved. The flag must be lowered again before the end, or later edits would go
// unreported. The two rules are applied last because they depend on the new date and protection.
void TFrameBackstageInformation2::RestoreData(TMinutesData *document)
{
    FRestoring = true;
    FIsReadOnly = document->IsProtected();
    edTopic->setText(document->Topic());
    edTopicDescription->setPlainText(document->Description());
    edTopicSummary->setPlainText(document->Summary());
    edOrt->setText(document->Ort());
    // A date value of 1.0 or less counts as no date and is passed on as 0.0.
    edDate->SetDate(document->AppointmentDate() > 1.0 ? document->AppointmentDate() : 0.0);
    edTime1->SetTime(document->AppointmentStartTime());
    edTime2->SetTime(document->AppointmentEndTime());
    const TMinutesContactList *contacts = document->Contacts();
    gridUsers->clearContents();
    // One row more than there are contacts: three participants give four rows, the last one blank
    // for the next entry. StoreData leaves blank rows out again.
    gridUsers->setRowCount(contacts->Count() + 1);
    for (int i = 0; i < contacts->Count(); ++i)
        WriteRow(i, *contacts->Items(i));
    FRestoring = false;
    ApplyDateRule();
    ApplyReadOnlyRule();
}

// Writes the page into the document and rebuilds its contact list from the grid, row by row. Rows
// that are blank are skipped, so the spare row at the end never becomes a participant.
void TFrameBackstageInformation2::StoreData(TMinutesData *document)
{
    // An editor still open holds the text the user sees.
    for (QLineEdit *editor : gridUsers->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            QMetaObject::invokeMethod(gridUsers, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    document->SetTopic(edTopic->text());
    document->SetDescription(edTopicDescription->toPlainText());
    document->SetSummary(edTopicSummary->toPlainText());
    document->SetOrt(edOrt->text());
    document->SetAppointmentDate(edDate->Date());
    document->SetAppointmentStartTime(edTime1->Time());
    document->SetAppointmentEndTime(edTime2->Time());
    TMinutesContactList *contacts = document->Contacts();
    // The old contacts are dropped first, otherwise each store would add the participants again.
    // The list takes over ownership of the new ones.
    contacts->Clear();
    for (int row = 0; row < gridUsers->rowCount(); ++row) {
        if (RowIsBlank(row))
            continue;
        auto contact = std::make_unique<TMinutesContact>();
        ReadRow(row, *contact);
        contacts->Add(std::move(contact));
    }
}

// Brings the page's own states up to date before the handler runs, so whoever is told of the
// change finds them current. Without a registered handler only the page is refreshed.
void TFrameBackstageInformation2::Changed()
{
    ApplyDateRule();
    UpdateActions();
    if (FOnChange)
        FOnChange();
}

// A time means nothing without a day, so both times and the word between them can be used only
// while a date is entered.
void TFrameBackstageInformation2::ApplyDateRule()
{
    const bool dated = !edDate->IsEmpty();
    edTime1->setEnabled(dated);
    edTime2->setEnabled(dated);
    lblBis->setEnabled(dated);
}

void TFrameBackstageInformation2::ApplyReadOnlyRule()
{
    for (QLineEdit *edit : {edTopic, edOrt})
        edit->setReadOnly(FIsReadOnly);
    for (QPlainTextEdit *edit : {edTopicDescription, edTopicSummary})
        edit->setReadOnly(FIsReadOnly);
    edDate->setReadOnly(FIsReadOnly);
    edTime1->setReadOnly(FIsReadOnly);
    edTime2->setReadOnly(FIsReadOnly);
    // An editor open when the page turns read-only keeps no edits.
    if (FIsReadOnly)
        for (QLineEdit *editor : gridUsers->viewport()->findChildren<QLineEdit *>())
            editor->setReadOnly(true);
    // AllEditTriggers includes the change of the current cell, so moving to a cell opens its
    // editor at once. EditCurrentCell takes this into account.
    gridUsers->setEditTriggers(FIsReadOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    UpdateActions();
}

// Writing mail changes nothing in the document and stays available when the page is read-only; the
// other actions do not. With no current row, row is -1, and the test before Cell keeps it from
// being used.
void TFrameBackstageInformation2::UpdateActions()
{
    const int row = gridUsers->currentRow();
    actUserAdd->setEnabled(!FIsReadOnly);
    actRowAdd->setEnabled(!FIsReadOnly);
    actRowDelete->setEnabled(!FIsReadOnly && gridUsers->rowCount() > 0 && row >= 0);
    actMailTo->setEnabled(row >= 0 && !Cell(row, colEMail).trimmed().isEmpty());
    bool anyAddress = false;
    for (int r = 0; r < gridUsers->rowCount() && !anyAddress; ++r)
        anyAddress = !Cell(r, colEMail).trimmed().isEmpty();
    actMailToAll->setEnabled(anyAddress);
}

bool TFrameBackstageInformation2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gridUsers && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (GridKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter moves down a row, and on the last row Enter, Down, or Tab in the last column adds a row.
// With four rows and the cell at row 3, column 2, Down leads to row 4, column 2, but Enter to row
// 4, column 0; from row 1, Enter goes to row 2 in the same column. Returns true when the key was
// used; otherwise Qt handles it, including Tab between cells. A read-only page gets no new row.
bool TFrameBackstageInformation2::GridKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = gridUsers->currentRow();
    const int column = gridUsers->currentColumn();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool tabOut = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier) && column == ColumnCount - 1;
    bool taken = false;
    if ((key == Qt::Key_Down || enter || tabOut) && row == gridUsers->rowCount() - 1 && !FIsReadOnly) {
        AppendRow(key == Qt::Key_Down ? column : 0);
        taken = true;
    } else if (enter && row + 1 < gridUsers->rowCount()) {
        gridUsers->setCurrentCell(row + 1, column);
        taken = true;
    }
    if (taken) {
        EditCurrentCell();
        Changed();
    }
    return taken;
}

// Does two things with different conditions. Leaving the initials, even within the same row, looks
// up the contact store and fills in name, address and company; without a match the cells stay as
// typed. Leaving the row saves the participant to the store, provided that the cell just left
// holds text and that a name, address or company is known.
void TFrameBackstageInformation2::CellLeft(int row, int column, int newRow)
{
    // A protected document's participants stay as they are, and nothing of
    // them goes into the contact store.
    if (FIsReadOnly || row >= gridUsers->rowCount())
        return;
    TMinutesContact contact;
    if (column == colKuerzel && !Cell(row, column).trimmed().isEmpty()) {
        ReadRow(row, contact);
        TMinutesContact stored;
        if (FindContact(contact.Kuerzel(), stored)) {
            // The role is this meeting's and stays.
            SetCell(row, colName, stored.FullName());
            SetCell(row, colEMail, stored.EMail());
            SetCell(row, colCompany, stored.CompanyName());
        }
    }
    if (newRow != row && !Cell(row, column).trimmed().isEmpty()) {
        // Read again, because the lookup above may have changed the row's cells since the first
        // reading.
        ReadRow(row, contact);
        if (contact.EMail().trimmed().isEmpty() && contact.FullName().trimmed().isEmpty() &&
            contact.CompanyName().trimmed().isEmpty())
            return;
        StoreContact(contact);
    }
}

void TFrameBackstageInformation2::ShowUsersMenu(const QPoint &pos)
{
    const QModelIndex index = gridUsers->indexAt(pos);
    if (!index.isValid())
        return;
    // The menu's actions work on the current row, so the row under the mouse has to become current
    // first. If it already is, no signal fires, which is why UpdateActions is called directly.
    gridUsers->setCurrentCell(index.row(), index.column());
    UpdateActions();
    pmUsers->popup(gridUsers->viewport()->mapToGlobal(pos));
}

// False without a provider as well as without a match, so callers need no check of their own. The
// contact is to be used only after true.
bool TFrameBackstageInformation2::FindContact(const QString &initials, TMinutesContact &contact) const
{
    return FRegistryContactProvider && FRegistryContactProvider->SearchFor(cfsInitials, initials, contact);
}

// The initials are the key in the store, so a participant without them is not saved. It runs from
// a grid signal, so errors are shown here and not thrown on through Qt.
void TFrameBackstageInformation2::StoreContact(const TMinutesContact &contact)
{
    if (!FRegistryContactProvider || contact.Kuerzel().isEmpty())
        return;
    try {
        FRegistryContactProvider->StoreContact(contact.Kuerzel(), contact);
    } catch (const std::exception &e) {
        MsgDlg(e);
    }
}

// A row that was just added has no item objects yet; such a cell reads as empty text.
QString TFrameBackstageInformation2::Cell(int row, int column) const
{
    const QTableWidgetItem *item = gridUsers->item(row, column);
    return item ? item->text() : QString();
}

// Creates the item on the first write, and the grid then owns it. Each write can fire itemChanged,
// so code that fills several cells raises FRestoring around it.
void TFrameBackstageInformation2::SetCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = gridUsers->item(row, column))
        item->setText(text);
    else
        gridUsers->setItem(row, column, new QTableWidgetItem(text));
}

// Joins the cells and trims the result, so a row with nothing but spaces is blank too.
bool TFrameBackstageInformation2::RowIsBlank(int row) const
{
    QString all;
    for (int column = 0; column < ColumnCount; ++column)
        all += Cell(row, column);
    return all.trimmed().isEmpty();
}

void TFrameBackstageInformation2::ReadRow(int row, TMinutesContact &contact) const
{
    // Cleared first because CellLeft reads into the same contact twice. Initials and address are
    // trimmed, since one is a search key and the other goes into a mail; the other texts stay as
    // typed.
    contact.Clear();
    contact.SetKuerzel(Cell(row, colKuerzel).trimmed());
    contact.SetFullName(Cell(row, colName));
    contact.SetEMail(Cell(row, colEMail).trimmed());
    contact.SetCompanyName(Cell(row, colCompany));
    contact.SetExtraText(Cell(row, colZusatz));
}

void TFrameBackstageInformation2::WriteRow(int row, const TMinutesContact &contact)
{
    SetCell(row, colKuerzel, contact.Kuerzel());
    SetCell(row, colName, contact.FullName());
    SetCell(row, colEMail, contact.EMail());
    SetCell(row, colCompany, contact.CompanyName());
    SetCell(row, colZusatz, contact.ExtraText());
}

void TFrameBackstageInformation2::AppendRow(int column)
{
    gridUsers->setRowCount(gridUsers->rowCount() + 1);
    // Moving the current cell fires currentCellChanged, so the row being left still passes through
    // CellLeft before editing goes on in the new one.
    gridUsers->setCurrentCell(gridUsers->rowCount() - 1, column);
}

void TFrameBackstageInformation2::EditCurrentCell()
{
    gridUsers->setFocus();
    // editItem works on an item, and a fresh cell has none, so an empty one is put in first.
    if (!FIsReadOnly && gridUsers->currentItem() == nullptr)
        gridUsers->setItem(gridUsers->currentRow(), gridUsers->currentColumn(), new QTableWidgetItem);
    // Moving the current cell opens its editor already.
    if (FIsReadOnly)
        return;
    // A visible line edit in the viewport means that the cell is already being edited, and opening
    // it again is not needed.
    for (const QLineEdit *editor : gridUsers->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return;
    gridUsers->editItem(gridUsers->currentItem());
}

void TFrameBackstageInformation2::AddParticipant()
{
    if (FIsReadOnly)
        return;
    TMinutesContact contact;
    if (!ShowContactAddDialog(this, contact))
        return;
    const int current = gridUsers->currentRow();
    int row = current;
    // Uses the current row when it is blank and otherwise adds one at the end: with three rows and
    // a filled row 1 current, the contact goes into row 3. Participants already entered are not
    // overwritten.
    if (row < 0 || !RowIsBlank(row)) {
        gridUsers->setRowCount(gridUsers->rowCount() + 1);
        row = gridUsers->rowCount() - 1;
    }
    // The flag holds back the reports of the separate cell writes; the Changed call at the end
    // covers them together.
    FRestoring = true;
    WriteRow(row, contact);
    FRestoring = false;
    gridUsers->setCurrentCell(row, colKuerzel);
    EditCurrentCell();
    Changed();
}

// The new row always goes to the end of the grid, wherever the current cell is.
void TFrameBackstageInformation2::AddRow()
{
    if (FIsReadOnly)
        return;
    AppendRow(colKuerzel);
    Changed();
}

void TFrameBackstageInformation2::DeleteRow()
{
    const int row = gridUsers->currentRow();
    if (FIsReadOnly || row < 0 || gridUsers->rowCount() == 0)
        return;
    // Removing a row moves the current cell. Without the flag CellLeft would run with the old row
    // number, which may by then belong to another participant.
    FRestoring = true;
    // The last remaining row is emptied instead of removed, so the grid always keeps a row to type
    // in.
    if (gridUsers->rowCount() == 1) {
        for (int column = 0; column < ColumnCount; ++column)
            SetCell(row, column, QString());
    } else {
        gridUsers->removeRow(row);
    }
    FRestoring = false;
    gridUsers->viewport()->update();
    EditCurrentCell();
    Changed();
}

// Opens a mail with the meeting's topic as subject. A row without an address gives an empty
// recipient list, not a list with an empty entry.
void TFrameBackstageInformation2::MailToCurrent()
{
    const int row = gridUsers->currentRow();
    const QString address = row >= 0 ? Cell(row, colEMail).trimmed() : QString();
    OutlookMail::ShowMail(address.isEmpty() ? QStringList() : QStringList {address}, edTopic->text());
}

void TFrameBackstageInformation2::MailToAll()
{
    // The page as it stands, unsaved edits too.
    TMinutesData document;
    // StoreData also commits an open cell editor, so an address still being typed is included. The
    // document is a local one, and the window's own is not touched.
    StoreData(&document);
    OutlookMail::ShowMail(OutlookMail::ParticipantAddresses(document), document.Topic());
}

/*
 * Lets the user edit a list of responsible persons in a grid dialog. The constructor fills the
 * grid with copies of the given persons, CellText and AfterEditCell carry texts between a row's
 * contact and the cell editor, and AddPerson and RemovePersons change the rows. The caller's list
 * stays untouched until OK runs StoreValues, which replaces its contents with copies of the rows,
 * so cancelling has nothing to undo. FCellSkin supplies the font to drawing, row height and editor
 * alike, which keeps a cell's look in one place.
 */
#include "Kestrane.Tools.Viduzav.TaskManagement.Export.OwnerEdit.Form.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Grid.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"
#include "SmartGraphics.h"
#include "SmartSkins.h"
#include "rtl/Canvas.h"
#include "ui/HeaderControl.h"
#include "ui/PopupMenu.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Drawing and the cell editor share this value, so both scale the skin's font and padding alike.
constexpr int ScreenPPI = 96;
// DT_NOPREFIX draws an ampersand as it is, so "A & B" keeps it; DT_END_ELLIPSIS shortens a text
// too long for its column.
constexpr unsigned CellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

} // namespace

bool ExecuteOwnerEdit(QWidget *owner, TContactRecommendations &recommendations)
{
    // The form keeps a pointer to the list, which must live until exec returns. True means the
    // list was replaced.
    TFormMinutesTaskManagementOwnerEdit form(owner, &recommendations);
    return form.exec() == QDialog::Accepted;
}

TFormMinutesTaskManagementOwnerEdit::TFormMinutesTaskManagementOwnerEdit(QWidget *owner,
                                                                         TContactRecommendations *recommendations)
    : TLocForm(owner)
    , FRecommendations(recommendations)
{
    setObjectName(QStringLiteral("FormMinutesTaskManagementOwnerEdit"));
    setWindowTitle(Translate(QStringLiteral("Verantwortung angeben")));
    resize(600, 360);
    FCellSkin = new TSmartSkinItem(this);
    FCellSkin->SetColor(0xFFFFFF);
    FCellSkin->Font().Name = QStringLiteral("Segoe UI");
    FCellSkin->Font().Size = 9;
    FCellSkin->SetPadding(TSmartSkinRect {4, 1, 4, 1});

    auto *layout = new QVBoxLayout(this);
    auto *title = new QWidget(this);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x9a));
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    auto *titleLayout = new QVBoxLayout(title);
    auto *caption = new QLabel(Translate(QStringLiteral("Verantwortung angeben")), title);
    QFont font = caption->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    caption->setFont(font);
    lblDescription = new QLabel(recommendations->ContactText(), title);
    titleLayout->addWidget(caption);
    titleLayout->addWidget(lblDescription);
    layout->addWidget(title);
    DragWindowByTitle(title);

    FHeader = new THeaderControl(this);
    FHeader->SetSectionSizing(false);
    FHeader->setEnabled(false);
    layout->addWidget(FHeader);
    FGrid = new TSmartGrid(this);
    FGrid->setObjectName(QStringLiteral("gridPersons"));
    FGrid->SetColCount(ColumnCount);
    FGrid->SetFixedColCount(1);
    // clang-format off
    const struct { const char *Caption; int Width; } columns[] = {
        {"", 10}, {"Kürzel", 50}, {"Name", 150}, {"E-Mail", 200}, {"Unternehmen", 150}};
    // clang-format on
    for (int c = 0; c < ColumnCount; ++c) {
        // The table above is indexed by column number, so its entries must stay in column order
        // and cover ColumnCount. fromUtf8 keeps the umlaut in "Kürzel".
        FGrid->SetHeaderCaptions(c, c == 0 ? QString() : Translate(QString::fromUtf8(columns[c].Caption)));
        FGrid->SetColWidths(c, columns[c].Width);
    }
    FGrid->SetColor(0xFFFFFF);
    FGrid->AssignHeader(FHeader);
    FGrid->OnGetRowHeight = [this](int) {
        // The font is set first because the height is measured on the canvas that drawing uses
        // too. "Yg" reaches above and below the small letters; a text height of 15 gives rows of
        // 17.
        TCanvas *canvas = FGrid->Canvas();
        canvas->Font.Assign(FCellSkin->Font());
        return canvas->TextHeight(QStringLiteral("Yg")) + 2;
    };
    FGrid->OnDrawCell = [this](TCustomSmartGrid *, int row, int col, const TRect &rect) { DrawCell(row, col, rect); };
    FGrid->OnBeforeEditCell = [this](TCustomSmartGrid *, int row, int col, TRect &rect) {
        BeforeEditCell(row, col, rect);
    };
    FGrid->OnAfterEditCell = [this](QObject *, int row, int col, bool &) { AfterEditCell(row, col); };
    FGrid->OnCreateRow = [](TCustomSmartGrid *) { return TRowObject(std::make_unique<TContactInfoItem>()); };
    layout->addWidget(FGrid, 1);

    FMenu = new TPopupMenu(FGrid);
    QAction *add = FMenu->addAction(Translate(QStringLiteral("Hinzufügen")));
    QAction *remove = FMenu->addAction(Translate(QStringLiteral("Entfernen")));
    connect(add, &QAction::triggered, this, &TFormMinutesTaskManagementOwnerEdit::AddPerson);
    connect(remove, &QAction::triggered, this, &TFormMinutesTaskManagementOwnerEdit::RemovePersons);
    const auto popup = [this](QObject *, const TPoint &pos, bool &handled) {
        // One handler serves the grid and its open editor; in both cases the position is read as
        // viewport coordinates and mapped to the screen.
        FMenu->PopupAt(FGrid->viewport()->mapToGlobal(QPoint(pos.X, pos.Y)));
        handled = true;
    };
    FGrid->OnContextPopup = popup;
    FGrid->OnEditContextPopup = popup;

    auto *buttons = new QHBoxLayout;
    FAdd = new QPushButton(Translate(QStringLiteral("Hinzufügen")), this);
    FRemove = new QPushButton(Translate(QStringLiteral("Entfernen")), this);
    FOK = new QPushButton(Translate(QStringLiteral("&OK")), this);
    FOK->setDefault(true);
    FCancelButton = new QPushButton(Translate(QStringLiteral("Abbrechen")), this);
    buttons->addWidget(FAdd);
    buttons->addWidget(FRemove);
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    connect(FAdd, &QPushButton::clicked, this, &TFormMinutesTaskManagementOwnerEdit::AddPerson);
    connect(FRemove, &QPushButton::clicked, this, &TFormMinutesTaskManagementOwnerEdit::RemovePersons);
    connect(FOK, &QPushButton::clicked, this, [this] {
        // Must come before accept, so that the list is complete when exec returns to the caller.
        StoreValues();
        accept();
    });
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    FGrid->BeginUpdate();
    for (const TContactInfoItem *person : recommendations->Items()) {
        auto copy = std::make_unique<TContactInfoItem>();
        copy->Assign(person);
        // The cells show the contact's fields, so a person that has only its own Kuerzel needs it
        // copied into the empty contact, or the row would look blank.
        if (copy->MinutesContact()->IsEmpty())
            copy->MinutesContact()->SetKuerzel(person->Kuerzel());
        FGrid->AddRow(std::move(copy));
    }
    FGrid->EndUpdate();
    FGrid->SetGridMode(gmEdit);
    // An empty list starts with a blank person ready for typing, so the grid opens with a row in
    // either case.
    if (FGrid->RowCount() == 0)
        AddPerson();
    else
        FGrid->SelectCell(0, colKuerzel);
    DoCreate();
}

TFormMinutesTaskManagementOwnerEdit::~TFormMinutesTaskManagementOwnerEdit() = default;

TContactInfoItem *TFormMinutesTaskManagementOwnerEdit::Person(int row) const
{
    // Null for a row outside the grid, which the callers have to test for.
    return row >= 0 && row < FGrid->RowCount() ? FGrid->RowObjects(row).As<TContactInfoItem>() : nullptr;
}

QString TFormMinutesTaskManagementOwnerEdit::CellText(int row, int col) const
{
    const TContactInfoItem *person = Person(row);
    if (!person)
        return QString();
    const TMinutesContact *contact = person->MinutesContact();
    switch (col) {
    case colKuerzel: return contact->Kuerzel();
    case colName: return contact->FullName();
    case colEMail: return contact->EMail();
    case colCompany: return contact->CompanyName();
    default: return QString();
    }
}

void TFormMinutesTaskManagementOwnerEdit::DrawCell(int row, int col, const TRect &rect)
{
    TCanvas *canvas = FGrid->Canvas();
    // The skin paints the cell first; line and content go on top of it, so this order must stay.
    FCellSkin->Draw(canvas, rect, ScreenPPI);
    canvas->Pen.Color = 0xE0E0E0;
    canvas->MoveTo(rect.Left, rect.Bottom - 1);
    canvas->LineTo(rect.Right, rect.Bottom - 1);
    if (col == colIndicator) {
        // The current row, and whether its person is known.
        const TContactInfoItem *person = Person(row);
        // Being the current row wins over the state of its person, and a missing person counts as
        // unknown. TColor keeps blue in the high byte, so 0x9A572B is the title's 0x2b, 0x57,
        // 0x9a.
        canvas->Brush.Color = row == FGrid->Row() ? TColor(0x9A572B)
            : person && person->Valid()           ? TColor(0x1CC19E)
                                                  : TColor(0xC0C0C0);
        canvas->FillRect(TRect(rect.Left + 2, rect.Top + 3, rect.Right - 2, rect.Bottom - 3));
        return;
    }
    FCellSkin->TextRect(canvas, rect, CellText(row, col), CellFormat, ScreenPPI);
}

void TFormMinutesTaskManagementOwnerEdit::BeforeEditCell(int row, int col, TRect &rect)
{
    TInplaceEdit *editor = FGrid->InplaceEditor();
    editor->SetText(CellText(row, col));
    // rect is a reference, so the editor's area shrinks by the skin's padding and leaves the
    // cell's margin free.
    rect = FCellSkin->PaddingDecreased(rect, ScreenPPI);
    // A copy, so normalising the size leaves the skin's own font as it is.
    TFont font = FCellSkin->Font();
    SmartGraphics::NormalizeFontSize(font, ScreenPPI);
    editor->SetEditFont(font);
    editor->SetEditColor(FCellSkin->Color());
}

void TFormMinutesTaskManagementOwnerEdit::AfterEditCell(int row, int col)
{
    TContactInfoItem *person = Person(row);
    if (!person)
        return;
    TMinutesContact *contact = person->MinutesContact();
    const QString text = FGrid->InplaceEditor()->Text();
    // An edit changes the row's copy, then Valid is worked out again from the whole contact: "AB"
    // as Kuerzel alone leaves the person unknown, an e-mail makes it known, and clearing the last
    // of name and address takes that back.
    switch (col) {
    case colKuerzel: contact->SetKuerzel(text); break;
    case colName: contact->SetFullName(text); break;
    case colEMail: contact->SetEMail(text); break;
    case colCompany: contact->SetCompanyName(text); break;
    default: return;
    }
    // A name or an address makes the person known; initials alone do not.
    person->SetValid(!QString(contact->FullName() + contact->EMail()).trimmed().isEmpty());
}

void TFormMinutesTaskManagementOwnerEdit::AddPerson()
{
    // Text still being typed belongs to the row edited so far, so it is stored before the
    // selection moves.
    FGrid->StoreEditor();
    FGrid->AddRow(std::make_unique<TContactInfoItem>());
    FGrid->SelectCell(FGrid->RowCount() - 1, colKuerzel);
    FGrid->ShowEditor();
    FGrid->setFocus();
}

void TFormMinutesTaskManagementOwnerEdit::RemovePersons()
{
    if (FGrid->RowCount() == 0)
        return;
    if (FGrid->GridMode() == gmEdit) {
        // The editor is closed before its row is deleted; its text is not stored, since the row
        // goes.
        FGrid->HideEditor();
        FGrid->DeleteRow(std::clamp(FGrid->Row(), 0, FGrid->RowCount() - 1));
    } else {
        bool wasLastRow = false;
        FGrid->DeleteSelectedRows(wasLastRow, true);
    }
    // Removing the last person puts a blank one in its place, as when the dialog opens with an
    // empty list.
    if (FGrid->RowCount() == 0) {
        AddPerson();
        return;
    }
    // After row 2 of rows 0 to 2 is deleted, a current row still at 2 is brought to 1, the new
    // last row.
    FGrid->SelectCell(std::clamp(FGrid->Row(), 0, FGrid->RowCount() - 1), colKuerzel);
}

void TFormMinutesTaskManagementOwnerEdit::StoreValues()
{
    // OK can be pressed while a cell is open; its text must reach the row before the rows are
    // copied.
    FGrid->StoreEditor();
    // Emptied before the rows are added, so removed persons vanish. The rows are copies of their
    // own and are not touched by it.
    FRecommendations->Clear();
    for (int row = 0; row < FGrid->RowCount(); ++row) {
        const TContactInfoItem *person = Person(row);
        if (!person)
            continue;
        auto copy = std::make_unique<TContactInfoItem>();
        copy->Assign(person);
        // The reverse of the constructor's step: a Kuerzel typed into the contact is carried to
        // the person as well. An empty one leaves the person's own as it is after Assign.
        if (!copy->MinutesContact()->Kuerzel().isEmpty())
            copy->SetKuerzel(copy->MinutesContact()->Kuerzel());
        FRecommendations->Add(std::move(copy));
    }
}

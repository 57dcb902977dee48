/*
 * Edits the parts of a print design in a dialog with a tree of parts on the left and one panel per
 * aspect on the right. The constructor builds all panels hidden; PrepareDialog fills the tree, and
 * PartSelected shows the panels the chosen part's aspects allow. The widgets are shared by all
 * parts: before another part is loaded with LoadPart, StorePart writes them back to the one shown.
 * Edits go straight into the design object, and the last part is written by StoreValues or
 * ShowPreview. FInitialiazing keeps signals raised during filling from being taken for the user's
 * actions.
 */
#include "KV.Viduzav.Design.Edit.Form.h"

#include "GnuGetTextEx.h"
#include "ImagePnls.h"
#include "KV.Viduzav.Design.Classes.h"
#include "KV.Viduzav.Design.Preview.Form.h"
#include "Kestrane.Tools.Viduzav.Renderer.Print.h"
#include "SmartComps.h"
#include "SmartControllerTrees.h"
#include "SmartFramework.h"
#include "rtl/FormatSettings.h"
#include "ui/AlignLayout.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The ID of a tree item that stands for a part: its index plus one; the
// folders that only group parts keep 0.
int PartItemID(int index) { return index + 1; }

// The range has to cover the values designs use, because QSpinBox clamps: with a minimum of 0 a
// height of -5 would show as 0, and StorePart would write that 0 back.
QSpinBox *NewSpin(QWidget *parent, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setFixedWidth(72);
    return spin;
}

// A row of widgets with a stretch at the end.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) {
        w->setParent(row);
        layout->addWidget(w);
    }
    layout->addStretch(1);
    return row;
}

// Draws the icon of a colour button; clNone is no real colour and is shown as a hatched white
// field.
QPixmap Swatch(TColor color)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.setBrush(color == clNone ? QBrush(Qt::white, Qt::BDiagPattern) : QBrush(ToQColor(color)));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so 27 by 13
    // fills the 28 by 14 pixmap exactly.
    painter.drawRect(0, 0, 27, 13);
    return pixmap;
}

} // namespace

TDesignColorButton::TDesignColorButton(QWidget *parent) : QPushButton(parent)
{
    // In a dialog a push button is otherwise an auto-default button, and Enter could open the
    // colour dialog instead of confirming.
    setAutoDefault(false);
    SetColor(clBlack);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(FColor == clNone ? QColor(Qt::white) : ToQColor(FColor), this);
        // An invalid colour means the user cancelled; the old colour stays and OnChange is not
        // called.
        if (!chosen.isValid())
            return;
        SetColor(FromQColor(chosen));
        if (OnChange)
            OnChange();
    });
}

// Does not call OnChange, so LoadPart can set colours without the dialog taking it for a choice of
// the user.
void TDesignColorButton::SetColor(TColor color)
{
    FColor = color;
    setIcon(QIcon(Swatch(color)));
    setIconSize(QSize(28, 14));
}

// ---------------------------------------------------------------------------

TFormDesignEdit::TFormDesignEdit(QWidget *owner, TMinutesData *minutesData, TMinutesDataRenderDesign *design)
    : TKVFormDialogTemplate(owner)
    , FMinutesData(minutesData)
    , FDesignTemplate(design)
{
    // The assertion is gone in release builds, and the design is used right below, so a null
    // design is not allowed there either.
    Q_ASSERT(design); // the callers edit a design they made
    setObjectName(QStringLiteral("FormDesignEdit"));
    SetBorderStyle(bsSizeable);
    resize(940, 640);
    FDesignID = design->ClassID();

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    TAlignLayout::Of(this)->AddControl(client, alClient);
    TAlignLayout::Of(this)->SetControlMargins(client, {8, 8, 8, 8});
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(0, 0, 0, 0);

    // The tree controller is registered before SetControllerType asks for it by name further down.
    RegisterSmartControllerTree();
    FTreeHost = new TSmartControl(client);
    FTreeHost->setObjectName(QStringLiteral("scParts"));
    FTreeHost->SetPropertiesText(QStringLiteral("Tree.Expanded=1"));
    FTreeHost->SetControllerType(QStringLiteral("Tree"));
    FTreeHost->OnChange = [this](QObject *) { PartSelected(); };
    FTreeHost->setFixedWidth(250);
    columns->addWidget(FTreeHost);

    FScroll = new QScrollArea(client);
    columns->addWidget(FScroll, 1);
    FScroll->setObjectName(QStringLiteral("sbAspects"));
    FScroll->setWidgetResizable(true);
    FScroll->setFrameShape(QFrame::NoFrame);
    FPanels = new QWidget(FScroll);
    FPanels->setObjectName(QStringLiteral("pnlAspects"));
    auto *stack = new QVBoxLayout(FPanels);
    stack->setContentsMargins(12, 4, 4, 4);
    stack->setSpacing(6);
    FScroll->setWidget(FPanels);
    FScroll->setMinimumWidth(460);

    QWidget *p = FPanels;
    cbVisible = new QCheckBox(Translate(QStringLiteral("Sichtbar")), p);
    // The order of the AddPanel calls is the order of the panels on screen; the table in
    // PartSelected has no say in it.
    AddPanel(QStringLiteral("Visible"), QString(), cbVisible);

    edText = new QLineEdit(p);
    AddPanel(QStringLiteral("Text"), Translate(QStringLiteral("Text:")), edText);

    cbxList = new QComboBox(p);
    cbxList->setMinimumWidth(200);
    QWidget *list = AddPanel(QStringLiteral("List"), QString(), Row(p, {cbxList}));
    // Kept because the caption of this panel changes with the part; LoadPart sets it from the
    // part's list caption.
    lblList = list->findChild<QLabel *>(QStringLiteral("lblCaption"));

    imgPicture = new QLabel(p);
    imgPicture->setFixedSize(120, 80);
    imgPicture->setFrameShape(QFrame::StyledPanel);
    imgPicture->setAlignment(Qt::AlignCenter);
    btnPictureLoad = new QPushButton(Translate(QStringLiteral("Laden...")), p);
    btnPictureSave = new QPushButton(Translate(QStringLiteral("Speichern...")), p);
    btnPictureClear = new QPushButton(Translate(QStringLiteral("Löschen...")), p);
    auto *pictureButtons = new QWidget(p);
    auto *pictureColumn = new QVBoxLayout(pictureButtons);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnPictureLoad, btnPictureSave, btnPictureClear}) {
        b->setParent(pictureButtons);
        b->setAutoDefault(false);
        pictureColumn->addWidget(b);
    }
    AddPanel(QStringLiteral("Image"), Translate(QStringLiteral("Grafik:")), Row(p, {imgPicture, pictureButtons}));
    // The picture is loaded into the dialog's own FPicture and reaches the part with the next
    // StorePart. After a failed load the message is followed by ShowPicture, so the view matches
    // what FPicture then holds.
    connect(btnPictureLoad, &QPushButton::clicked, this, [this] {
        QString fileName;
        if (!OpenPictureFileDialog(fileName, Translate(QStringLiteral("Bild auswählen..."))))
            return;
        try {
            FPicture.LoadFromFile(fileName);
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
        ShowPicture();
    });
    connect(btnPictureSave, &QPushButton::clicked, this, [this] {
        QString fileName;
        // The height is tested first, so without a picture the file dialog does not open.
        if (FPicture.Height() <= 0 ||
            !SavePictureFileDialog(fileName, Translate(QStringLiteral("Bild speichern unter..."))))
            return;
        try {
            FPicture.SaveToFile(fileName);
        } catch (const std::exception &e) {
            MsgDlg(e);
        }
    });
    connect(btnPictureClear, &QPushButton::clicked, this, [this] {
        FPicture.Clear();
        ShowPicture();
    });

    lblFontExample = new QLabel(Translate(QStringLiteral("Beispieltext AaBbYyZz")), p);
    lblFontExample->setObjectName(QStringLiteral("lblFontExample"));
    lblFontExample->setFixedSize(240, 48);
    lblFontExample->setFrameShape(QFrame::StyledPanel);
    // A label does not paint its background by default; without this the white that ShowFont sets
    // in the palette would not appear.
    lblFontExample->setAutoFillBackground(true);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release that opens the
    // font choice.
    lblFontExample->installEventFilter(this);
    btnFont = new QPushButton(Translate(QStringLiteral("Ändern...")), p);
    btnFont->setAutoDefault(false);
    btnFontColor = new TDesignColorButton(p);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    AddPanel(QStringLiteral("Font"), Translate(QStringLiteral("Schrift:")),
             Row(p, {lblFontExample, btnFont, btnFontColor}));
    connect(btnFont, &QPushButton::clicked, this, [this] { ChangeFont(); });
    // The colour lives in FExampleFont, not in the button, because StorePart writes that font as a
    // whole.
    btnFontColor->OnChange = [this] {
        if (FInitialiazing)
            return;
        FExampleFont.Color = btnFontColor->Color();
        ShowFont(FExampleFont);
    };

    edHeight = NewSpin(p, 0, 100000);
    AddPanel(QStringLiteral("Height"), Translate(QStringLiteral("Höhe:")), Row(p, {edHeight}));
    edWidth = NewSpin(p, 0, 100000);
    AddPanel(QStringLiteral("Width"), Translate(QStringLiteral("Breite:")), Row(p, {edWidth}));
    btnColor = new TDesignColorButton(p);
    btnColor->setObjectName(QStringLiteral("btnColor"));
    AddPanel(QStringLiteral("Color"), Translate(QStringLiteral("Farbe:")), Row(p, {btnColor}));
    btnBackground = new TDesignColorButton(p);
    btnBackground->setObjectName(QStringLiteral("btnBackground"));
    cbNoBackground = new QCheckBox(Translate(QStringLiteral("Ohne")), p);
    AddPanel(QStringLiteral("BackgroundColor"), Translate(QStringLiteral("Hintergrund:")),
             Row(p, {btnBackground, cbNoBackground}));
    // Follows the box when it changes; LoadPart sets the button's state itself for the case where
    // the box keeps its value.
    connect(cbNoBackground, &QCheckBox::toggled, this, [this](bool none) { btnBackground->setEnabled(!none); });
    btnBackground->OnChange = [this] { cbNoBackground->setChecked(false); };

    auto *borders = new QWidget(p);
    auto *grid = new QGridLayout(borders);
    grid->setContentsMargins(0, 0, 0, 0);
    // The index is also the ordinal: LoadPart and StorePart cast i to TRenderItemBorder, so these
    // captions must follow the order of that enumeration. In the grid, index 4, "Vertikal", lands
    // in row 1, column 1.
    const char *const edges[6] = {"Links", "Oben", "Rechts", "Unten", "Vertikal", "Horizontal"};
    for (int i = 0; i < 6; ++i) {
        cbBorders[i] = new QCheckBox(Translate(QString::fromLatin1(edges[i])), borders);
        grid->addWidget(cbBorders[i], i / 3, i % 3);
    }
    btnBorderColor = new TDesignColorButton(borders);
    btnBorderColor->setObjectName(QStringLiteral("btnBorderColor"));
    edBorderWidth = NewSpin(borders, 0, 100);
    grid->addWidget(btnBorderColor, 2, 0, Qt::AlignLeft);
    grid->addWidget(edBorderWidth, 2, 1, Qt::AlignLeft);
    AddPanel(QStringLiteral("Borders"), Translate(QStringLiteral("Rahmen:")), borders);

    edSeparator = NewSpin(p, 0, 10000);
    AddPanel(QStringLiteral("Separator"), Translate(QStringLiteral("Abschluß:")),
             Row(p, {edSeparator, new QLabel(Translate(QStringLiteral("(1/10 mm)")), p)}));

    const char *const sides[4] = {"Links", "Oben", "Rechts", "Unten"};
    // Takes the member array by reference and fills it in the order left, top, right, bottom, on
    // which LoadPart and StorePart rely for their indices.
    auto fourSides = [&](QSpinBox *(&spins)[4]) {
        auto *box = new QWidget(p);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            // Designs pull parts outwards with negative lengths.
            spins[i] = NewSpin(box, -10000, 10000);
            spins[i]->setToolTip(Translate(QString::fromLatin1(sides[i])));
            row->addWidget(spins[i]);
        }
        row->addStretch(1);
        return box;
    };
    AddPanel(QStringLiteral("Margins"), Translate(QStringLiteral("Abstände:")), fourSides(edMargins));
    AddPanel(QStringLiteral("Padding"), Translate(QStringLiteral("Ränder:")), fourSides(edPadding));

    cbxAlignment = new QComboBox(p);
    // Each entry carries its enum value as ID, so the order shown to the user need not be that of
    // the enumeration. Reading back goes through the ID, not the position.
    ItemsExAdd(cbxAlignment, Translate(QStringLiteral("Links")), riaLeft);
    ItemsExAdd(cbxAlignment, Translate(QStringLiteral("Zentriert")), riaCenter);
    ItemsExAdd(cbxAlignment, Translate(QStringLiteral("Rechts")), riaRight);
    AddPanel(QStringLiteral("Alignment"), Translate(QStringLiteral("Ausrichtung:")), Row(p, {cbxAlignment}));
    cbxVerticalAlignment = new QComboBox(p);
    ItemsExAdd(cbxVerticalAlignment, Translate(QStringLiteral("Oben")), rivTop);
    ItemsExAdd(cbxVerticalAlignment, Translate(QStringLiteral("Mitte")), rivMiddle);
    ItemsExAdd(cbxVerticalAlignment, Translate(QStringLiteral("Unten")), rivBottom);
    AddPanel(QStringLiteral("VerticalAlignment"), Translate(QStringLiteral("Ausrichtung (vertikal):")),
             Row(p, {cbxVerticalAlignment}));
    cbPageBreak = new QCheckBox(Translate(QStringLiteral("Seitenumbruch oberhalb")), p);
    AddPanel(QStringLiteral("Pagebreak"), Translate(QStringLiteral("Umbruch:")), cbPageBreak);

    lblNothing = new QLabel(Translate(QStringLiteral("Dieses Element kann nicht verändert werden.")), p);
    lblNothing->setObjectName(QStringLiteral("lblNothing"));
    lblNothing->hide();
    stack->addWidget(lblNothing);
    stack->addStretch(1);

    // Sits in the button bar at a fixed place, outside the column of aspect panels.
    btnPreview = new QPushButton(Translate(QStringLiteral("&VORSCHAU...")), pnlButtons);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setAutoDefault(false);
    btnPreview->setGeometry(12, 14, 110, 23);
    connect(btnPreview, &QPushButton::clicked, this, [this] { ShowPreview(); });
}

TFormDesignEdit::~TFormDesignEdit() = default;

// Wraps a control in a captioned row at the end of the column and files it under its name.
// PartSelected looks panels up by the same name, so a new aspect needs the same spelling in both
// places.
QWidget *TFormDesignEdit::AddPanel(const QString &name, const QString &caption, QWidget *content)
{
    auto *panel = new QWidget(FPanels);
    panel->setObjectName(QStringLiteral("pnl") + name);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setFixedWidth(130);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label);
    content->setParent(panel);
    layout->addWidget(content, 1);
    // The cast holds because the constructor gives FPanels a QVBoxLayout before the first call.
    static_cast<QVBoxLayout *>(FPanels->layout())->addWidget(panel);
    // Panels start hidden; PartSelected shows those the part's aspects call for.
    panel->hide();
    FPanelOf[name] = panel;
    FPanelOrder.push_back(panel);
    return panel;
}

// Gives null for an unknown name. AspectShown copes with that, but PartSelected uses the result
// unchecked.
QWidget *TFormDesignEdit::AspectPanel(const QString &name) const
{
    const auto it = FPanelOf.find(name);
    return it == FPanelOf.end() ? nullptr : it->second;
}

bool TFormDesignEdit::AspectShown(const QString &name) const
{
    const QWidget *panel = name == QLatin1String("Nothing") ? lblNothing : AspectPanel(name);
    // Asks isHidden rather than isVisible, because a panel also counts as not visible while the
    // dialog itself is not on screen.
    return panel && !panel->isHidden();
}

// Gives null if the host has a controller of another type; the callers here use it unchecked and
// count on the "Tree" type set in the constructor.
TSmartControllerTree *TFormDesignEdit::PartTree() const
{
    return dynamic_cast<TSmartControllerTree *>(FTreeHost->Controller());
}

void TFormDesignEdit::PrepareDialog()
{
    // Changes to the tree can report a selection through OnChange; with the flag set PartSelected
    // returns at once, so no part is loaded while the tree is half built.
    FInitialiazing = true;
    const QString title = windowTitle();
    pnlTitle->SetCaption(title);
    TSmartControllerTree *tree = PartTree();
    tree->BeginUpdate();
    tree->Clear();
    TGenericDesignTemplate *design = FDesignTemplate->Design();
    for (int i = 0; i < design->Count(); ++i) {
        TGenericDesignPart *part = design->Items(i);
        if (part->Hidden())
            continue;
        // The dots in a part's name give its place in the tree: "Page.Title" is split into "Page"
        // and "Title".
        TKVTreeItem *item = tree->Items()->AddSubTreeByNames(part->Name(), QLatin1Char('.'));
        if (!item)
            continue;
        item->SetCaption(part->Caption());
        // The index counts hidden parts too, so the ID minus one is still the right index for
        // Items when parts in between have no item.
        item->SetID(PartItemID(i));
    }
    tree->EndUpdate();
    tree->Update();
    FInitialiazing = false;
    // Has to come after the flag is cleared, or the call would do nothing.
    PartSelected();
}

bool TFormDesignEdit::SelectPart(const QString &name)
{
    TGenericDesignTemplate *design = FDesignTemplate->Design();
    for (int i = 0; i < design->Count(); ++i)
        if (design->Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            TKVTreeItem *item = PartTree()->Items()->ItemByID(PartItemID(i));
            // A hidden part has no item in the tree and cannot be selected.
            if (!item)
                return false;
            PartTree()->SetSelected(item);
            // Called directly so that the result does not hang on the tree reporting the change.
            // If it has done so already, this call finds the same part and returns.
            PartSelected();
            return FSelectedPart == design->Items(i);
        }
    return false;
}

// Moves the widgets from the part shown to the one now selected: store, hide, load, then show the
// matching panels.
void TFormDesignEdit::PartSelected()
{
    if (FInitialiazing)
        return;
    TKVTreeItem *item = PartTree()->Selected();
    TGenericDesignTemplate *design = FDesignTemplate->Design();
    // Undoes PartItemID: ID 1 is part 0, while a folder's 0 gives -1 and so no part.
    const int index = item ? item->ID() - 1 : -1;
    TGenericDesignPart *part = index >= 0 && index < design->Count() ? design->Items(index) : nullptr;
    // Loading the same part again would overwrite edits that so far exist only in the widgets.
    if (part == FSelectedPart)
        return;
    // Must happen before LoadPart, which puts the new part's values into the same widgets.
    if (FSelectedPart)
        StorePart(FSelectedPart);
    for (QWidget *panel : FPanelOrder)
        panel->hide();
    lblNothing->hide();
    FSelectedPart = part;
    // For a folder or an empty selection the right side stays blank; lblNothing is kept for a part
    // without aspects.
    if (!part)
        return;
    FInitialiazing = true;
    LoadPart(part);
    FInitialiazing = false;
    // clang-format off
    const std::pair<TDesignAspect, const char *> panels[] = {
        {daVisible, "Visible"}, {daText, "Text"}, {daList, "List"}, {daImage, "Image"}, {daFont, "Font"},
        {daHeight, "Height"}, {daWidth, "Width"}, {daColor, "Color"}, {daBackgroundColor, "BackgroundColor"},
        {daBorders, "Borders"}, {daSeparator, "Separator"}, {daMargins, "Margins"}, {daPadding, "Padding"},
        {daAlignment, "Alignment"}, {daVerticalAlignment, "VerticalAlignment"}, {daPagebreak, "Pagebreak"},
    };
    // clang-format on
    const TDesignAspects aspects = part->DesignAspects();
    for (const auto &[aspect, name] : panels)
        if (aspects.Contains(aspect))
            AspectPanel(QString::fromLatin1(name))->show();
    lblNothing->setVisible(aspects.IsEmpty());
    UpdateControls();
}

// Fills all widgets, including those of panels that stay hidden, because StorePart later writes
// them all back; a widget left out here would pass the previous part's value on to this one.
void TFormDesignEdit::LoadPart(const TGenericDesignPart *part)
{
    cbVisible->setChecked(part->Visible());
    edText->setText(part->Text());
    // A part without a list caption gets the general "Auswahl:".
    lblList->setText((part->ListCaption().isEmpty() ? Translate(QStringLiteral("Auswahl")) : part->ListCaption()) +
                     QLatin1Char(':'));
    cbxList->clear();
    for (int i = 0; i < part->ListCount(); ++i)
        ItemsExAdd(cbxList, part->ListCaptions(i), part->ListIDs(i));
    cbxList->setCurrentIndex(ItemsExIndex(cbxList, part->ListID()));
    FPicture.Assign(part->Picture());
    ShowPicture();
    // A working copy: ChangeFont and the colour button alter it, and the part gets it only from
    // StorePart.
    FExampleFont = part->Font();
    btnFontColor->SetColor(FExampleFont.Color);
    ShowFont(FExampleFont);
    edHeight->setValue(part->Height());
    edWidth->setValue(part->Width());
    btnColor->SetColor(part->Color());
    const bool noBackground = part->BackgroundColor() == clNone;
    // With no background the button gets white to start from; the checked box, not the colour,
    // stands for clNone.
    btnBackground->SetColor(noBackground ? clWhite : part->BackgroundColor());
    cbNoBackground->setChecked(noBackground);
    // Set directly because toggled is emitted only when the box changes; from one part without
    // background to the next it stays silent.
    btnBackground->setEnabled(!noBackground);
    for (int i = 0; i < 6; ++i)
        cbBorders[i]->setChecked(part->BorderEdges().Contains(TRenderItemBorder(i)));
    btnBorderColor->SetColor(part->Border().Color);
    edBorderWidth->setValue(part->Border().Width);
    edSeparator->setValue(part->SeparatorHeight());
    const TMarginsEx &m = part->Margins();
    const TMarginsEx &pd = part->Padding();
    const int margins[4] = {m.Left(), m.Top(), m.Right(), m.Bottom()};
    const int padding[4] = {pd.Left(), pd.Top(), pd.Right(), pd.Bottom()};
    for (int i = 0; i < 4; ++i) {
        edMargins[i]->setValue(margins[i]);
        edPadding[i]->setValue(padding[i]);
    }
    cbxAlignment->setCurrentIndex(ItemsExIndex(cbxAlignment, part->Alignment()));
    cbxVerticalAlignment->setCurrentIndex(ItemsExIndex(cbxVerticalAlignment, part->VerticalAlignment()));
    cbPageBreak->setChecked(part->PageBreakBefore());
}

// The counterpart of LoadPart: it writes the values whatever the part's aspects are, so a field
// added to one method belongs in the other as well.
void TFormDesignEdit::StorePart(TGenericDesignPart *part) const
{
    part->SetVisible(cbVisible->isChecked());
    // A part without choices has nothing selected here and keeps its list ID.
    if (cbxList->currentIndex() >= 0)
        part->SetListID(ItemsExID(cbxList, cbxList->currentIndex()));
    part->SetPicture(FPicture);
    part->SetFont(FExampleFont);
    part->SetHeight(edHeight->value());
    part->SetWidth(edWidth->value());
    part->SetText(edText->text());
    part->SetBackgroundColor(cbNoBackground->isChecked() ? clNone : btnBackground->Color());
    part->SetColor(btnColor->Color());
    TBorderEdges edges;
    for (int i = 0; i < 6; ++i)
        edges.Set(TRenderItemBorder(i), cbBorders[i]->isChecked());
    part->SetBorderEdges(edges);
    // Starts from the part's own pen, so pen settings this dialog does not offer survive.
    TPen border = part->Border();
    border.Color = btnBorderColor->Color();
    border.Width = edBorderWidth->value();
    part->SetBorder(border);
    if (cbxAlignment->currentIndex() >= 0)
        part->SetAlignment(TRenderItemAlignment(ItemsExID(cbxAlignment, cbxAlignment->currentIndex())));
    if (cbxVerticalAlignment->currentIndex() >= 0)
        part->SetVerticalAlignment(
            TRenderItemVerticalAlignment(ItemsExID(cbxVerticalAlignment, cbxVerticalAlignment->currentIndex())));
    // The indices 0 to 3 stand for left, top, right and bottom, as LoadPart filled them.
    part->Padding().SetBounds(edPadding[0]->value(), edPadding[1]->value(), edPadding[2]->value(),
                              edPadding[3]->value());
    part->Margins().SetBounds(edMargins[0]->value(), edMargins[1]->value(), edMargins[2]->value(),
                              edMargins[3]->value());
    part->SetPageBreakBefore(cbPageBreak->isChecked());
    part->SetSeparatorHeight(edSeparator->value());
}

// A QFont carries no colour, so the font's colour goes into the label's palette, on a white
// ground.
void TFormDesignEdit::ShowFont(const TFont &font)
{
    lblFontExample->setFont(ToQFont(font));
    QPalette pal = lblFontExample->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font.Color));
    pal.setColor(QPalette::Window, Qt::white);
    lblFontExample->setPalette(pal);
}

void TFormDesignEdit::ShowPicture()
{
    const TGraphic *graphic = FPicture.Graphic();
    // The picture is scaled to fit the 120 by 80 label less 4 pixels each way, so 116 by 76: a
    // picture of 232 by 76 comes out as 116 by 38.
    if (graphic && FPicture.Height() > 0)
        imgPicture->setPixmap(
            QPixmap::fromImage(graphic->Image())
                .scaled(imgPicture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgPicture->clear();
    // Keeps the save and clear buttons in step, since each change of the picture ends in this
    // method.
    UpdateControls();
}

void TFormDesignEdit::ChangeFont()
{
    // The choice is made on a copy, so cancelling leaves the example font as it was.
    TFont font = FExampleFont;
    bool chosen;
    // If OnChooseFont is set it takes the place of the font dialog; it changes the font it is
    // given and returns whether one was chosen.
    if (OnChooseFont) {
        chosen = OnChooseFont(font);
    } else {
        QFontDialog dialog(ToQFont(font), this);
        chosen = dialog.exec() == QDialog::Accepted;
        if (chosen) {
            const QFont picked = dialog.selectedFont();
            font.Name = picked.family();
            // pointSize gives -1 for a font sized in pixels; the old size is kept then.
            font.Size = picked.pointSize() > 0 ? picked.pointSize() : font.Size;
            // The style is rebuilt from the four flags, so one the user switched off is dropped.
            // The colour is not touched here, as it has its own button.
            font.Style = (picked.bold() ? fsBold : 0) | (picked.italic() ? fsItalic : 0) |
                (picked.underline() ? fsUnderline : 0) | (picked.strikeOut() ? fsStrikeOut : 0);
        }
    }
    if (!chosen)
        return;
    FExampleFont = font;
    btnFontColor->SetColor(font.Color);
    ShowFont(FExampleFont);
}

bool TFormDesignEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblFontExample && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ChangeFont();
        // Returning true ends the event here; everything else goes on to the base class.
        return true;
    }
    return TKVFormDialogTemplate::eventFilter(watched, event);
}

void TFormDesignEdit::ShowPreview()
{
    // The preview draws from the design object, so the edits still in the widgets have to be
    // written there first. They stay in it when the preview closes.
    if (FSelectedPart)
        StorePart(FSelectedPart);
    ExecuteDesignPreview(this, FMinutesData, FDesignTemplate);
}

// Saving and clearing need a picture with a height above 0, the same test by which ShowPicture
// decides whether to draw one.
void TFormDesignEdit::UpdateControls()
{
    const bool picture = FPicture.Graphic() && FPicture.Height() > 0;
    btnPictureSave->setEnabled(picture);
    btnPictureClear->setEnabled(picture);
}

// Only the part on show can have edits pending, since PartSelected stores the others when the
// selection moves on.
bool TFormDesignEdit::StoreValues()
{
    if (FSelectedPart)
        StorePart(FSelectedPart);
    return true;
}

bool ExecuteDesignEdit(QWidget *owner, const QString &caption, TMinutesData *minutesData,
                       TMinutesDataRenderDesign *design)
{
    // A design without parts leaves nothing to edit: the user gets a message, and the result is
    // true although no dialog was shown.
    if (design->Design()->Count() == 0) {
        MsgDlg(Translate(QStringLiteral("Diese Druckvorlage enthält keine Anpassungsmöglichkeiten.")), mtInformation);
        return true;
    }
    auto dialog = TCustomDialogTemplate::Create<TFormDesignEdit>(owner, minutesData, design);
    dialog->setWindowTitle(Format(Translate(QStringLiteral("Druckvorlage \"%s\" bearbeiten")), caption));
    // After false the design may still hold changes, because switching parts and previewing write
    // into it. A caller that wants to drop them must edit an object it can throw away.
    return dialog->ShowModal() == QDialog::Accepted;
}

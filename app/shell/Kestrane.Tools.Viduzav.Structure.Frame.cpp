/*
 * Shows a document's headlines as a searchable two-level tree and tells the owner, through
 * OnItemSelected, when the user wants to go to one. SetMinutesData copies the headlines into a
 * pending list, while MinutesDataChanged on a hidden frame only notes that the source must be
 * asked again. FillPendingTree turns either into the shown list and is reached from showEvent,
 * Tree and SetMinutesData, so a hidden frame puts off the work. FillTree rebuilds the rows from
 * the shown list, for a new document as well as for a search, and Prune then removes what does not
 * match.
 */
#include "Kestrane.Tools.Viduzav.Structure.Frame.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Resources.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Trimmed, with the ASCII letters upper-cased and every other character as
// it is, so that "ä" matches only "ä".
QString MatchText(const QString &text)
{
    // Row texts and the search text both pass through here, so " Top 1a " and "TOP 1A" compare
    // equal.
    QString result = text.trimmed();
    for (QChar &c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

} // namespace

TFrameSelectChapter::TFrameSelectChapter(QWidget *owner)
    : QWidget(owner)
    , FHeadlines(std::make_unique<TMinutesItemsList>())
{
    setObjectName(QStringLiteral("frameSelectChapter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    edSearchText = new QLineEdit(this);
    edSearchText->setObjectName(QStringLiteral("edSearchText"));
    edSearchText->setPlaceholderText(Translate(QStringLiteral("Struktur durchsuchen")));
    edSearchText->setToolTip(edSearchText->placeholderText());
    edSearchText->installEventFilter(this);
    layout->addWidget(edSearchText);

    FModel = new QStandardItemModel(this);
    vstItems = new QTreeView(this);
    vstItems->setObjectName(QStringLiteral("vstItems"));
    vstItems->setModel(FModel);
    vstItems->setHeaderHidden(true);
    vstItems->setRootIsDecorated(true);
    vstItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstItems->setUniformRowHeights(true);
    // The tree looks focused all the time: the selection keeps the highlight
    // colours while the user works in the grid.
    QPalette palette = vstItems->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    vstItems->setPalette(palette);
    vstItems->installEventFilter(this);
    connect(vstItems, &QTreeView::clicked, this, [this] {
        if (vstItems->currentIndex().isValid())
            ItemSelected();
    });
    layout->addWidget(vstItems, 1);

    btnGoto = new QPushButton(Translate(QStringLiteral("&Gehe zu")), this);
    btnGoto->setObjectName(QStringLiteral("btnGoto"));
    // Unlike a click in the tree, the button reports without a current row too, so the handler
    // must expect SelectedItem to be null and SelectedGUID to be empty.
    connect(btnGoto, &QPushButton::clicked, this, [this] { ItemSelected(); });
    layout->addWidget(btnGoto);
}

TFrameSelectChapter::~TFrameSelectChapter() { OnItemSelected = nullptr; }

namespace {

std::unique_ptr<TMinutesItemsList> HeadlinesOf(const TMinutesData *data)
{
    // Without a document the list is empty, not null: FillPendingTree reads null as nothing
    // waiting, while an empty list clears the tree.
    auto headlines = std::make_unique<TMinutesItemsList>();
    if (data) {
        const TMinutesItemsList *items = data->Items();
        for (int i = 0; i < items->Count(); ++i) {
            const TMinutesItem *entry = items->Items(i);
            if (entry->Kind() == ikHeadline1 || entry->Kind() == ikHeadline2)
                headlines->Add()->Assign(*entry);
        }
    }
    return headlines;
}

} // namespace

void TFrameSelectChapter::SetMinutesData(const TMinutesData *data)
{
    // Until the tree is filled again it goes on with the headlines it shows,
    // so that a chosen row still names its own headline.
    FPendingHeadlines = HeadlinesOf(data);
    FSourceChanged = false;
    // isVisibleTo looks only at hiding below the window, so the tree is filled even before the
    // window itself is shown. A frame that is its own window is filled at once.
    if (isWindow() || isVisibleTo(window()))
        FillPendingTree();
}

void TFrameSelectChapter::SetMinutesDataSource(TMinutesDataSource source)
{
    FSource = std::move(source);
    MinutesDataChanged();
}

void TFrameSelectChapter::MinutesDataChanged()
{
    if (!FSource)
        return;
    if (isWindow() || isVisibleTo(window())) {
        SetMinutesData(FSource());
        return;
    }
    // Copies still waiting are older than this change. The source is asked once, when the tree is
    // next needed, however many changes come before that.
    FPendingHeadlines.reset();
    FSourceChanged = true;
}

void TFrameSelectChapter::FillPendingTree()
{
    if (FSourceChanged) {
        FSourceChanged = false;
        FPendingHeadlines = HeadlinesOf(FSource());
    }
    if (!FPendingHeadlines)
        return;
    // The move leaves FPendingHeadlines null, which marks the tree as up to date. FillTree must
    // follow at once, because the old rows carry indexes into the list just replaced.
    FHeadlines = std::move(FPendingHeadlines);
    FillTree(QString());
}

QTreeView *TFrameSelectChapter::Tree()
{
    FillPendingTree();
    return vstItems;
}

void TFrameSelectChapter::showEvent(QShowEvent *event)
{
    FillPendingTree();
    QWidget::showEvent(event);
}

QString TFrameSelectChapter::SelectedGUID() const { return vstItems->currentIndex().data(GuidRole).toString(); }

const TMinutesItem *TFrameSelectChapter::SelectedItem() const
{
    // The index counts in the whole FHeadlines, not in the visible rows, so it still fits after a
    // search has removed rows. The returned pointer is good only until FHeadlines is next
    // replaced.
    const QVariant index = vstItems->currentIndex().data(HeadlineRole);
    return index.isValid() ? FHeadlines->Items(index.toInt()) : nullptr;
}

void TFrameSelectChapter::ItemSelected()
{
    if (OnItemSelected)
        OnItemSelected();
}

bool TFrameSelectChapter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // On release the edit has already taken the key, so its text is the new one.
        if (watched == edSearchText)
            FillTree(edSearchText->text());
        else if (watched == vstItems && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            ItemSelected();
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameSelectChapter::FillTree(const QString &filter)
{
    // The headline the user had chosen stays chosen when it is still there.
    const QString chosen = SelectedGUID();
    vstItems->setUpdatesEnabled(false);
    FModel->clear();
    const QIcon level1 = ShellIcon(QStringLiteral("kind1"));
    const QIcon level2 = ShellIcon(QStringLiteral("kind2"));
    QStandardItem *parent = nullptr;
    for (int i = 0; i < FHeadlines->Count(); ++i) {
        const TMinutesItem *entry = FHeadlines->Items(i);
        const bool first = entry->Kind() == ikHeadline1;
        auto *row = new QStandardItem(first ? level1 : level2, entry->Text());
        row->setData(entry->GUID(), GuidRole);
        row->setData(i, HeadlineRole);
        row->setEditable(false);
        // A second-level headline with no top-level one before it goes to the top itself: levels
        // 2, 1, 2 give two top rows, the second with a child.
        if (first) {
            FModel->appendRow(row);
            parent = row;
        } else if (parent) {
            parent->appendRow(row);
        } else {
            FModel->appendRow(row);
        }
    }
    // One or two characters leave the whole tree standing.
    if (filter.size() > 2)
        Prune(FModel->invisibleRootItem(), MatchText(filter));
    vstItems->expandAll();
    if (!chosen.isEmpty()) {
        // Searched recursively, as the chosen row may sit below another. Setting the current index
        // emits no clicked signal, so the owner is not told to jump.
        const QModelIndexList found =
            FModel->match(FModel->index(0, 0), GuidRole, chosen, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            vstItems->setCurrentIndex(found.first());
    }
    vstItems->setUpdatesEnabled(true);
}

bool TFrameSelectChapter::Prune(QStandardItem *parent, const QString &filter)
{
    bool anyKept = false;
    // From the last row up, because removeRow shifts the rows after it. Children are judged first:
    // searching "bud" keeps "Finance" for its child "Budget" but drops its child "Staff". A
    // matching parent still loses the children that do not match.
    for (int i = parent->rowCount() - 1; i >= 0; --i) {
        QStandardItem *row = parent->child(i);
        const bool below = Prune(row, filter);
        if (below || MatchText(row->text()).contains(filter))
            anyKept = true;
        else
            parent->removeRow(i);
    }
    return anyKept;
}

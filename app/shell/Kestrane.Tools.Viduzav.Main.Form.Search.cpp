// The main window's document search: every field of every entry that holds
// the search text, listed with a snippet around the hit, and the grid taken
// to the chosen one.

#include "Kestrane.Tools.Viduzav.Main.Form.h"

#include "Kestrane.Tools.Viduzav.Classes.h"
#include "Kestrane.Tools.Viduzav.Global.h"
#include "Kestrane.Tools.Viduzav.Main.Grid.h"
#include "Kestrane.Tools.Viduzav.Main.SearchResult.h"
#include "Kestrane.UI.SmartController.Lists.h"
#include "LocUtils.h"
#include "SmartComps.h"
#include "SmartFramework.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringMatcher>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Searches the open minutes and lists the hits in a side page. CreateSearchPage builds an input
// line and a result list; Return in the line runs SearchDocument, which walks the grid's rows and
// adds one result for each field that contains the text. Each result carries the GUID of its entry
// and the grid column of the field, and choosing one hands both to SearchResultChosen, which looks
// the row up again and moves the grid there. The page must have been created before the other
// methods run, as they use its controls unchecked.
constexpr int SearchTextLength = 50;
constexpr int SnippetContext = 40;
constexpr int SnippetLength = 250;

// The field around the hit, "..." where text was left out.
QString SearchSnippet(const QString &field, qsizetype hit, qsizetype length)
{
    const qsizetype start = qMax<qsizetype>(0, hit - SnippetContext);
    // The window is 40 characters either side of the hit, cut at the field's ends and at 250 from
    // its start. A hit of 5 characters at position 100 in a field of 400 gives start 60 and end
    // 145, so 85 characters with "..." on both sides.
    const qsizetype end = qMin(field.size(), qMin(hit + length + SnippetContext, start + SnippetLength));
    QString snippet = field.mid(start, end - start);
    if (start > 0)
        snippet.prepend(QStringLiteral("..."));
    if (end < field.size())
        snippet.append(QStringLiteral("..."));
    return snippet;
}

} // namespace

void TFormMain::CreateSearchPage()
{
    RegisterSmartControllerExList();
    tsSearchText = new QWidget(pcSearch);
    tsSearchText->setObjectName(QStringLiteral("tsSearchText"));
    auto *layout = new QVBoxLayout(tsSearchText);
    layout->setContentsMargins(4, 4, 4, 4);
    edSearchText = new QLineEdit(tsSearchText);
    edSearchText->setObjectName(QStringLiteral("edSearchText"));
    edSearchText->setMaxLength(SearchTextLength);
    edSearchText->setClearButtonEnabled(true);
    connect(edSearchText, &QLineEdit::returnPressed, this, [this] { SearchDocument(); });
    layout->addWidget(edSearchText);
    scPanelFindResults = new TSmartControl(tsSearchText);
    scPanelFindResults->setObjectName(QStringLiteral("scPanelFindResults"));
    scPanelFindResults->SetPropertiesText(QStringLiteral("List.AutoSelect=false"));
    scPanelFindResults->SetControllerType(QStringLiteral("List.Item.Draw"));
    scPanelFindResults->OnChange = [this](QObject *) { SearchResultChosen(); };
    layout->addWidget(scPanelFindResults, 1);
    pcSearch->insertTab(0, tsSearchText, Translate(QStringLiteral("Suchbegriff")));
}

// Null when the control has no controller or one of another type, so callers check the result
// before use.
TSmartControllerExList *TFormMain::SearchResultList() const
{
    return dynamic_cast<TSmartControllerExList *>(scPanelFindResults->Controller());
}

void TFormMain::ShowSearchPage()
{
    edSearchText->clear();
    // The panel is shown and its page brought forward before setFocus, because a hidden widget
    // does not receive the focus until it is shown.
    pnlSearch->show();
    StoreMinutesData(FMinutesData.get());
    pcSearch->setCurrentWidget(tsSearchText);
    edSearchText->setFocus();
}

void TFormMain::SearchDocument()
{
    const QString needle = edSearchText->text();
    // An empty text would be found at position 0 of every field and list the whole document.
    if (needle.isEmpty())
        return;
    TSmartControllerExList *list = SearchResultList();
    if (!list)
        return;
    FSearchResults = false;
    // The rows are what the window shows, each change of a cell written into
    // its entry at once: searched where they are, the document needs no
    // copy of the whole window first.
    if (FGrid->GridMode() == gmEdit)
        FGrid->StoreEditor();
    // Started only after the early returns, so that each Begin meets its End; a new return further
    // down would have to end the cursor too.
    BeginHourglassCursor();
    list->Clear();
    const QString captions[] = {QStringLiteral("#/!"), Translate(QStringLiteral("WAS?")),
                                Translate(QStringLiteral("WER?")), Translate(QStringLiteral("WANN?")),
                                Translate(QStringLiteral("STATUS/KOMMENTAR"))};
    // Searched as written: a position taken on an upper-cased copy would be
    // off wherever the upper case has another length ("ß").
    const QStringMatcher matcher(needle, Qt::CaseInsensitive);
    for (int row = 0; row < FGrid->RowCount(); ++row) {
        const TMinutesItem *entry = FGridBinding->Item(row);
        if (!entry)
            continue;
        // Same order as the captions, and the index plus one is the grid column: a hit in Owner
        // has f = 2, is marked "WER?" and leads to column 3.
        const QString *fields[] = {&entry->Number(), &entry->Text(), &entry->Owner(), &entry->DueDate(),
                                   &entry->Status()};
        for (int f = 0; f < 5; ++f) {
            // Only the first hit in a field counts, so an entry yields at most five results.
            const qsizetype hit = matcher.indexIn(*fields[f]);
            if (hit < 0)
                continue;
            auto result = std::make_unique<TKVListItemResult>();
            result->SetSkinItem(FDataModule->skinitemSearchResult);
            result->SetText(SearchSnippet(*fields[f], hit, needle.size()) + QStringLiteral(" [") + captions[f] + u']');
            // The GUID and not the row number is kept, since rows may be inserted, moved or
            // deleted while the list is showing.
            result->SetGUID(entry->GUID());
            result->SetCol(f + 1);
            list->Items().Add(std::move(result));
            FSearchResults = true;
        }
    }
    // This row is given no GUID, which is how SearchResultChosen knows to ignore it. The flag is
    // set here as well, so it says that the list has rows, not that something was found.
    if (!FSearchResults) {
        auto none = std::make_unique<TKVListItemResult>();
        none->SetSkinItem(FDataModule->skinitemSearchResult);
        none->SetText(Translate(QStringLiteral("Suchbegriff wurde nicht gefunden...")));
        list->Items().Add(std::move(none));
        FSearchResults = true;
    }
    list->Update();
    EndHourglassCursor();
}

void TFormMain::SearchResultChosen()
{
    TSmartControllerExList *list = SearchResultList();
    const auto *result = list ? dynamic_cast<const TKVListItemResult *>(list->Selected()) : nullptr;
    if (!result || result->GUID().isEmpty())
        return;
    const int row = RowOfGUID(result->GUID());
    // A negative row means that the entry is no longer in the grid; the click then does nothing.
    if (row >= 0)
        GoToCell(row, result->Col());
}

void TFormMain::DropSearchResults()
{
    FSearchResults = false;
    if (TSmartControllerExList *list = SearchResultList())
        list->Clear();
    pnlSearch->hide();
}

#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TMinutesData;
class TMinutesItem;
class TMinutesItemsList;

// The "Struktur" page of the search panel: the document's headlines as a
// two-level tree, narrowed to those that contain a search text, and the
// owner told which headline the user wants to go to.
//
// The frame keeps copies of the headlines it was given, never the document:
// the window frees its entries (and its document) with every save, undo,
// open or new document. A row knows its headline by GUID, and the owner
// looks the entry up by that GUID when the user jumps.
class TFrameSelectChapter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GuidRole = Qt::UserRole + 1;
    static constexpr int HeadlineRole = Qt::UserRole + 2; // index in FHeadlines

    explicit TFrameSelectChapter(QWidget *owner = nullptr);
    ~TFrameSelectChapter() override;

    // Takes copies of the document's headlines and fills the tree without
    // filter; none empties it. A frame that its window hides (the panel is
    // closed, another page is in front) fills the tree when it is shown:
    // a long document has thousands of headlines, and the window hands every
    // opened, saved and undone document over.
    void SetMinutesData(const TMinutesData *data);
    // For an owner whose document outlives the frame (the window's own,
    // which it replaces on every open): the frame asks the source for the
    // document when it fills its tree, and the owner says when the document
    // changed instead of handing it over. A hidden frame then copies
    // nothing until it is shown.
    using TMinutesDataSource = std::function<const TMinutesData *()>;
    void SetMinutesDataSource(TMinutesDataSource source);
    void MinutesDataChanged();
    // The frame's copy of the focused row's headline, or none.
    const TMinutesItem *SelectedItem() const;
    // The GUID of the focused row's headline; empty without one.
    QString SelectedGUID() const;

    std::function<void()> OnItemSelected;

    QLineEdit *SearchEdit() const { return edSearchText; }
    // The tree, filled with the newest headlines first when it waits for
    // them.
    QTreeView *Tree();
    QPushButton *GoButton() const { return btnGoto; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FillTree(const QString &filter);
    // Takes the headlines handed over while hidden, and shows them.
    void FillPendingTree();
    // Deletes the rows below the parent whose headline does not contain the
    // filter, keeping a row with a kept row below it; true when any stays.
    bool Prune(QStandardItem *parent, const QString &filter);
    void ItemSelected();

    // Copies of the headlines in document order, as the tree shows them.
    std::unique_ptr<TMinutesItemsList> FHeadlines;
    // Those of the newest document while the tree still shows the ones
    // before; none when the tree is up to date.
    std::unique_ptr<TMinutesItemsList> FPendingHeadlines;
    TMinutesDataSource FSource;
    // The source's document changed since the frame took its headlines.
    bool FSourceChanged = false;
    QLineEdit *edSearchText = nullptr;
    QTreeView *vstItems = nullptr;
    QStandardItemModel *FModel = nullptr;
    QPushButton *btnGoto = nullptr;
};

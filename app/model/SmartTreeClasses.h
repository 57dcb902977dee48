#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TKVTreeItem;

// Makes an item of a derived class for a tree; an empty one makes a plain
// TKVTreeItem.
using TKVTreeItemClass = std::function<std::unique_ptr<TKVTreeItem>(TKVTreeItem *owner)>;

// An object that says where it belongs in a tree and what it is called.
class IKVTreeObjectInterface
{
public:
    virtual ~IKVTreeObjectInterface() = default;
    virtual QString GetTreeCaptionText() = 0;
    // Dotted: each step names an item below the previous one.
    virtual QString GetTreePathText() = 0;
    virtual QObject *GetTreeObject() = 0;
};

// A small named tree. Each item carries a caption, pictures, a sort text, a
// data string, an object and a numeric ID. The root (the item without owner)
// is never shown; its children are the top-level rows. An item owns its
// children, so freeing an item frees its subtree.
class TKVTreeItem
{
public:
    // Only records the owner; Add puts an item into its owner's list.
    explicit TKVTreeItem(TKVTreeItem *owner = nullptr);
    virtual ~TKVTreeItem();
    TKVTreeItem(const TKVTreeItem &) = delete;
    TKVTreeItem &operator=(const TKVTreeItem &) = delete;

    virtual int ImageIndex() const { return FImageIndex; }
    // The caption, or the name when the caption is empty.
    virtual QString Caption() const;
    virtual QString StaticText() const { return FStaticText; }
    virtual void SetChecked(bool value) { FChecked = value; }

    // Takes the item over, makes this item its owner and gives it this
    // item's folder picture.
    TKVTreeItem *Add(std::unique_ptr<TKVTreeItem> item);
    // The item at the object's dotted path below this one, found or made,
    // with the object's caption, the object and the picture.
    TKVTreeItem *Add(IKVTreeObjectInterface *object, int imageIndex, const TKVTreeItemClass &itemClass = {});
    TKVTreeItem *AddNew(const TKVTreeItemClass &itemClass = {});
    TKVTreeItem *AddNew(const QString &caption, int imageIndex, const TKVTreeItemClass &itemClass = {});
    // Finds or makes the items named by the delimited text, one below the
    // other, and answers the last; none for an empty text or an empty name.
    TKVTreeItem *AddSubTreeByNames(const QString &names, QChar Delimiter, const TKVTreeItemClass &itemClass = {});
    void Clear();
    int Count() const { return int(FItems.size()); }
    // This item and all below it.
    int CountAll() const;
    // A bad index raises the list index error.
    TKVTreeItem *GetItems(int Index) const;
    int Level() const;
    bool Root() const { return FOwner == nullptr; }
    QString Path(QChar Delimiter) const;
    TKVTreeItem *ItemByName(const QString &name) const;
    TKVTreeItem *ItemByPath(const QString &path, QChar Delimiter);
    TKVTreeItem *ItemByObj(const QObject *obj);
    // Never the item itself: the root's ID means nothing.
    TKVTreeItem *ItemByID(int id);
    // The children by sort text, and theirs, without regard to case.
    void SortItems();
    // The position among the owner's children; -1 for the root.
    int IndexInOwner() const;

    const QString &Name() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    // The sort text, or the caption when it is empty.
    QString SortText() const;
    void SetSortText(const QString &value) { FSortText = value; }
    void SetCaption(const QString &value) { FCaption = value; }
    void SetStaticText(const QString &value) { FStaticText = value; }
    void SetImageIndex(int value) { FImageIndex = value; }
    const QString &Icon() const { return FIcon; }
    void SetIcon(const QString &value) { FIcon = value; }
    int DefaultImageIndex() const { return FDefaultImageIndex; }
    void SetDefaultImageIndex(int value) { FDefaultImageIndex = value; }
    int DefaultFolderImageIndex() const { return FDefaultFolderImageIndex; }
    void SetDefaultFolderImageIndex(int value) { FDefaultFolderImageIndex = value; }
    bool GroupStyle() const { return FGroupStyle; }
    void SetGroupStyle(bool value) { FGroupStyle = value; }
    bool CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(bool value) { FCheckStyle = value; }
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool value) { FIsBold = value; }
    bool Checked() const { return FChecked; }
    int ID() const { return FID; }
    void SetID(int value) { FID = value; }
    const QString &Data() const { return FData; }
    void SetData(const QString &value) { FData = value; }
    QObject *Obj() const { return FObj.data(); }
    void SetObj(QObject *value) { FObj = value; }
    TKVTreeItem *Owner() const { return FOwner; }

private:
    std::vector<std::unique_ptr<TKVTreeItem>> FItems;
    TKVTreeItem *FOwner;
    QString FName;
    QPointer<QObject> FObj; // not owned
    int FID = 0;
    QString FCaption;
    QString FData;
    int FImageIndex = -1;
    bool FGroupStyle = false;
    bool FCheckStyle = false;
    bool FIsBold = false;
    bool FChecked = false;
    QString FStaticText;
    QString FIcon;
    int FDefaultImageIndex = -1;
    int FDefaultFolderImageIndex = -1;
    QString FSortText;
};

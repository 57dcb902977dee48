/*
 * Provides typed lists of object pointers that can own their elements, plus a holder that makes
 * one list on first use. TSmartList and TKVObjectList both leave storage, index checks and freeing
 * to TOwningObjects, and each has an untyped base so that code can handle a list without knowing
 * its element type. TListEnumerator walks either list through Count and GetItem.
 * TSmartSingletonManager keeps its list behind a store and creates it under a lock.
 */
#pragma once

#include "SmartClasses.h"
#include "rtl/SysUtils.h"

#include <QList>
#include <QMutex>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

// Compare result of two elements: negative when the first goes first.
template<typename T>
using TListComparer = std::function<int(const T *Left, const T *Right)>;

namespace KVUtilsLists {
[[noreturn]] void RaiseIndexError(int index);
} // namespace KVUtilsLists

// Walks a list for a for-each loop: starts before the first element.
template<typename List, typename T>
class TListEnumerator
{
public:
    explicit TListEnumerator(const List *list) : FList(list) {}
    // Must be called before the first Current, because the index starts at -1 and GetItem raises
    // there. For two elements the index runs 0, 1, 2; at 2 the result is false and further calls
    // leave it there.
    bool MoveNext()
    {
        if (FIndex >= FList->Count())
            return false;
        ++FIndex;
        return FIndex < FList->Count();
    }
    T *Current() const { return FList->GetItem(FIndex); }
    void Reset() { FIndex = -1; }

private:
    // Borrowed, so the list must outlive the enumerator.
    const List *FList;
    int FIndex = -1;
};

// The element storage shared by both list families: pointers in order, freed
// on Delete, Remove, Clear and destruction while the list owns them, never
// on Extract.
template<typename T>
class TOwningObjects
{
public:
    explicit TOwningObjects(bool owns) : FOwnsObjects(owns) {}
    ~TOwningObjects() { Clear(); }
    // A copy would hold the same pointers and free them a second time.
    TOwningObjects(const TOwningObjects &) = delete;
    TOwningObjects &operator=(const TOwningObjects &) = delete;

    // Read at the moment of freeing, so a change also applies to elements already in the list.
    bool FOwnsObjects;
    QList<T *> FItems;

    T *At(int index) const
    {
        if (index < 0 || index >= FItems.size())
            KVUtilsLists::RaiseIndexError(index);
        return FItems.at(index);
    }
    void Delete(int index)
    {
        // At raises on a bad index before anything changes. The pointer is taken out of the list
        // before it is freed, so a destructor that looks at the list no longer finds it.
        T *item = At(index);
        FItems.removeAt(index);
        if (FOwnsObjects)
            delete item;
    }
    void Clear()
    {
        // The list is emptied first and the objects freed afterwards, so destructors that reach
        // back see an empty list and not half-freed elements.
        const QList<T *> items = std::exchange(FItems, {});
        if (FOwnsObjects)
            qDeleteAll(items);
    }
    int Remove(T *value)
    {
        // Finds the first entry with this pointer and returns its former index, or -1 when it is
        // not held. An owning list must hold a pointer just once, because a second entry would
        // still point to the freed object.
        const int index = int(FItems.indexOf(value));
        if (index >= 0)
            Delete(index);
        return index;
    }
    // Hands the object back without freeing it, so the caller has to take care of it from here on.
    // A pointer that is not in the list gives null.
    T *Extract(T *value)
    {
        const int index = int(FItems.indexOf(value));
        if (index < 0)
            return nullptr;
        FItems.removeAt(index);
        return value;
    }
    void Sort(const TListComparer<T> &comparer)
    {
        // The order of elements that compare equal is not kept. The comparer must be consistent,
        // with a before b and b before c implying a before c, as std::sort relies on it.
        std::sort(FItems.begin(), FItems.end(), [&](T *a, T *b) { return comparer(a, b) < 0; });
    }
};

// ---- TSmartList -------------------------------------------------------------

template<typename T = void>
class TSmartList;

// The untyped base of the program's owning lists; it owns its objects from
// creation on.
template<>
class TSmartList<void> : public TObjectEx
{
public:
    // Virtual because lists are freed through this base, as in TSmartSingletonStore.
    virtual ~TSmartList() = default;
    virtual int Count() const = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual bool OwnsObjects() const = 0;
    virtual void SetOwnsObjects(bool value) = 0;
};

template<typename T>
class TSmartList : public TSmartList<void>
{
    static_assert(std::is_class_v<T>, "a list of objects");

public:
    using TEnumerator = TListEnumerator<TSmartList<T>, T>;

    TSmartList() : FItems(true) {}

    int Count() const override { return int(FItems.FItems.size()); }
    void Delete(int index) override { FItems.Delete(index); }
    void Clear() override { FItems.Clear(); }
    bool OwnsObjects() const override { return FItems.FOwnsObjects; }
    void SetOwnsObjects(bool value) override { FItems.FOwnsObjects = value; }

    T *ObjectByIndex(int index) const { return FItems.At(index); }
    T *GetItem(int index) const { return FItems.At(index); }
    T *operator[](int index) const { return GetItem(index); }
    // Takes the object over (when owning) and gives it back.
    virtual T *Add(T *value)
    {
        FItems.FItems.append(value);
        return value;
    }
    // Goes through the virtual Add, so an override in a derived list sees these objects too. While
    // ownership is switched off the list will not free them.
    T *Add(std::unique_ptr<T> value) { return Add(value.release()); }
    // The cast just matches the stored pointer type for the search; the object itself is not
    // touched.
    int IndexOf(const T *value) const { return int(FItems.FItems.indexOf(const_cast<T *>(value))); }
    int Remove(T *value) { return FItems.Remove(value); }
    T *Extract(T *value) { return FItems.Extract(value); }
    std::unique_ptr<TEnumerator> GetEnumerator() const { return std::make_unique<TEnumerator>(this); }
    void Sort(const TListComparer<T> &comparer) { FItems.Sort(comparer); }

    // For range-based loops.
    auto begin() const { return FItems.FItems.cbegin(); }
    auto end() const { return FItems.FItems.cend(); }

private:
    TOwningObjects<T> FItems;
};

// ---- TKVObjectList ----------------------------------------------------------

template<typename T = void>
class TKVObjectList;

// The untyped base of the lists whose ownership is chosen at creation.
template<>
class TKVObjectList<void>
{
public:
    virtual ~TKVObjectList() = default;
    virtual int Count() const = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int Index1, int Index2) = 0;
    virtual void Move(int CurIndex, int NewIndex) = 0;
    virtual bool OwnsObjects() const = 0;
    virtual void SetOwnsObjects(bool value) = 0;
};

template<typename T>
class TKVObjectList : public TKVObjectList<void>
{
    static_assert(std::is_class_v<T>, "a list of objects");

public:
    using TEnumerator = TListEnumerator<TKVObjectList<T>, T>;

    // With false the list merely refers to its objects, and someone else must free them.
    explicit TKVObjectList(bool ownsObjects = true) : FItems(ownsObjects) {}
    TKVObjectList(const TKVObjectList &) = delete;
    TKVObjectList &operator=(const TKVObjectList &) = delete;

    int Count() const override { return int(FItems.FItems.size()); }
    void Delete(int index) override { FItems.Delete(index); }
    void Clear() override { FItems.Clear(); }
    void Exchange(int Index1, int Index2) override
    {
        // Called for their range check alone: a bad index raises here before the list is touched,
        // where QList itself would at most assert.
        FItems.At(Index1);
        FItems.At(Index2);
        FItems.FItems.swapItemsAt(Index1, Index2);
    }
    void Move(int CurIndex, int NewIndex) override
    {
        // Both positions must exist already. Moving 0 to 2 in a, b, c gives b, c, a, so the
        // element ends up at NewIndex.
        FItems.At(CurIndex);
        FItems.At(NewIndex);
        FItems.FItems.move(CurIndex, NewIndex);
    }
    bool OwnsObjects() const override { return FItems.FOwnsObjects; }
    void SetOwnsObjects(bool value) override { FItems.FOwnsObjects = value; }

    T *GetItem(int index) const { return FItems.At(index); }
    T *operator[](int index) const { return GetItem(index); }
    // The index of the new entry.
    int Add(T *value)
    {
        FItems.FItems.append(value);
        return Count() - 1;
    }
    int Add(std::unique_ptr<T> value) { return Add(value.release()); }
    void Insert(int index, T *value)
    {
        // An index equal to Count is allowed and appends: a list of three takes 0 to 3.
        if (index < 0 || index > Count())
            KVUtilsLists::RaiseIndexError(index);
        FItems.FItems.insert(index, value);
    }
    int IndexOf(const T *value) const { return int(FItems.FItems.indexOf(const_cast<T *>(value))); }
    bool Contains(const T *value) const { return IndexOf(value) >= 0; }
    int Remove(T *value) { return FItems.Remove(value); }
    T *Extract(T *value) { return FItems.Extract(value); }
    void Sort(const TListComparer<T> &comparer) { FItems.Sort(comparer); }
    std::unique_ptr<TEnumerator> GetEnumerator() const { return std::make_unique<TEnumerator>(this); }

    // These are plain QList iterators, so the list must not be changed during the loop.
    auto begin() const { return FItems.FItems.cbegin(); }
    auto end() const { return FItems.FItems.cend(); }

private:
    TOwningObjects<T> FItems;
};

// ---- Program-wide lists -----------------------------------------------------

// Holds one object and frees it with itself.
class ISmartSingletonStore
{
public:
    virtual ~ISmartSingletonStore() = default;
    virtual TSmartList<> *GetInstance() const = 0;
    virtual void SetInstance(std::unique_ptr<TSmartList<>> value) = 0;
};

class TSmartSingletonStore : public ISmartSingletonStore
{
public:
    TSmartList<> *GetInstance() const override { return FInstance.get(); }
    // A list held before is freed when the new one takes its place.
    void SetInstance(std::unique_ptr<TSmartList<>> value) override { FInstance = std::move(value); }

private:
    std::unique_ptr<TSmartList<>> FInstance;
};

// A program-wide list created on first use; it lives as long as the record,
// for the program-wide records until the program ends.
template<typename T>
class TSmartSingletonManager
{
public:
    TSmartList<T> &Manager()
    {
        // First uses may come from a worker too; creation happens once.
        QMutexLocker lock(&FLock);
        // The lock covers creation and lookup, not later work on the list; threads that share the
        // returned list must guard its use themselves.
        if (!FStore) {
            FStore = std::make_shared<TSmartSingletonStore>();
            FStore->SetInstance(std::make_unique<TSmartList<T>>());
        }
        // The cast holds because the store is filled just above, with a list of this same T.
        return *static_cast<TSmartList<T> *>(FStore->GetInstance());
    }

private:
    QMutex FLock;
    std::shared_ptr<ISmartSingletonStore> FStore;
};

#pragma once

#include "PendralGlobal.h"
#include "SmartClasses.h"

#include <QMap>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TStream;
class TStreamObject;

// What the registry keeps of a stream class: its stream name and how to make
// an empty instance of it, the part of a class a reader needs to bring back
// an object whose class it learns only from the stream.
struct TStreamObjectClassInfo
{
    QString (*SubStreamName)();
    std::unique_ptr<TStreamObject> (*Create)();
};
using TStreamObjectClass = const TStreamObjectClassInfo *;

// An object that writes itself to a tagged value stream and reads itself
// back. Every class has a stream name of its own, under which lists write
// their elements; derived classes write and read this base part first.
class PENDRAL_EXPORT TStreamObject : public TObjectEx
{
public:
    TStreamObject() = default;
    ~TStreamObject() override;

    // The stream name of the object's class, as every class answers it.
    virtual QString SubStreamName() const = 0;
    // The stream object header and the base version 0.
    virtual void SaveToStream(TStream *stream);
    // Checks the header; the base version is read and not looked at.
    virtual void LoadFromStream(TStream *stream);
};

// The class record of T, for T with a static ClassSubStreamName() and a
// constructor without arguments.
template<typename T>
TStreamObjectClass StreamObjectClass()
{
    static const TStreamObjectClassInfo info {&T::ClassSubStreamName,
                                              []() -> std::unique_ptr<TStreamObject> { return std::make_unique<T>(); }};
    return &info;
}

// The registry of stream classes by stream name, compared without regard to
// case; one instance serves the whole program (StreamObjectAdapter).
class PENDRAL_EXPORT TStreamObjectAdapter
{
public:
    TStreamObjectAdapter();
    ~TStreamObjectAdapter();
    TStreamObjectAdapter(const TStreamObjectAdapter &) = delete;
    TStreamObjectAdapter &operator=(const TStreamObjectAdapter &) = delete;

    // Raises EListError when a class of the same stream name is registered.
    void RegisterClass(TStreamObjectClass cls);
    bool Registered(const QString &className) const;
    bool Registered(TStreamObjectClass cls) const;
    void UnregisterClass(TStreamObjectClass cls);
    TStreamObjectClass GetClass(const QString &name) const;
    // A new instance of the class registered under the name; none when none is.
    std::unique_ptr<TStreamObject> GetObject(const QString &name) const;

    // The object's stream name, then the object.
    void WriteToStream(TStream *stream, TStreamObject *object) const;
    // Reads a stream name and the object of the class registered under it;
    // an unknown name raises EStreamError and leaves obj empty.
    void ReadFromStream(TStream *stream, std::unique_ptr<TStreamObject> &obj) const;

private:
    QMap<QString, TStreamObjectClass> FClassList; // keyed by the lower-case name
    // The same classes under the names as they were registered: streams
    // mostly hold them so, and an exact look-up spares folding the case of
    // every name read.
    std::vector<std::pair<QString, TStreamObjectClass>> FExactNames;
    // The class whose name, exactly as registered, is the next value of the
    // stream, which is then passed; none when it is not at hand so.
    TStreamObjectClass TakeExactName(TStream *stream) const;
};

// The program-wide registry, made on first use.
PENDRAL_EXPORT TStreamObjectAdapter &StreamObjectAdapter();

// An owning list of stream objects of any registered class, written with each
// element's stream name before it.
class PENDRAL_EXPORT TStreamObjectList
{
public:
    TStreamObjectList();
    virtual ~TStreamObjectList();
    TStreamObjectList(const TStreamObjectList &) = delete;
    TStreamObjectList &operator=(const TStreamObjectList &) = delete;

    int Count() const { return int(FItems.size()); }
    TStreamObject *Items(int index) const { return FItems[size_t(index)].get(); }
    int Add(std::unique_ptr<TStreamObject> item);
    void Insert(int index, std::unique_ptr<TStreamObject> item);
    void Delete(int index);
    // Takes the element out of the list without freeing it.
    std::unique_ptr<TStreamObject> Extract(int index);
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Clear();
    int IndexOf(const TStreamObject *item) const;
    void Swap(TStreamObjectList &other) noexcept { FItems.swap(other.FItems); }
    // Raises EStreamError unless every element is a T: a reader that trusts
    // the class a stream names must check it is the kind it holds.
    template<typename T>
    void CheckElements() const
    {
        for (const auto &item : FItems)
            if (!dynamic_cast<const T *>(item.get()))
                RaiseUnexpectedObject(item->SubStreamName());
    }
    [[noreturn]] static void RaiseUnexpectedObject(const QString &name);

    // Version 0, the count, then every element through the registry.
    virtual void SaveToStream(TStream *stream);
    // Frees the elements, then reads the stored ones; a failure keeps the
    // elements read so far.
    virtual void LoadFromStream(TStream *stream);

private:
    std::vector<std::unique_ptr<TStreamObject>> FItems;
};

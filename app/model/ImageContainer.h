#pragma once

#include "rtl/Classes.h"
#include "rtl/Imaging.h"

#include <QString>

#include <memory>
#include <vector>

// A named picture with name=value attributes telling the program how to use
// it (banner rotation, tutor topics).
class TImageContainer
{
public:
    TImageContainer();
    TImageContainer(const TImageContainer &) = delete;
    TImageContainer &operator=(const TImageContainer &) = delete;
    virtual ~TImageContainer();

    // From a container: picture, attributes and name, not the description.
    virtual void AssignObj(const TImageContainer *Source);
    // From a picture: only the picture.
    void AssignObj(const TPicture *Source);

    const QString &Name() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    const TPicture &Picture() const { return FPicture; }
    TPicture &Picture() { return FPicture; }
    void SetPicture(const TPicture &value) { FPicture.Assign(value); }
    const TStringList &Attributes() const { return FAttributes; }
    TStringList &Attributes() { return FAttributes; }

    // True when an attribute line has that name (without regard to case).
    bool HasAttribute(const QString &name) const;

    // The container record.
    void SaveToStream(TStream *Stream) const;
    void LoadFromStream(TStream *Stream);

private:
    TPicture FPicture;
    TStringList FAttributes;
    QString FName;
    QString FDescription;
};

// The containers of a layout picture file.
class TImageContainerList
{
public:
    TImageContainerList();
    TImageContainerList(const TImageContainerList &) = delete;
    TImageContainerList &operator=(const TImageContainerList &) = delete;
    virtual ~TImageContainerList();

    int Count() const { return int(FItems.size()); }
    TImageContainer *GetItems(int index) const { return FItems.at(size_t(index)).get(); }
    TImageContainer *Items(int index) const { return GetItems(index); }
    // The list takes ownership.
    int Add(std::unique_ptr<TImageContainer> container);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    int IndexOf(const TImageContainer *container) const;
    // The first container of that name, compared without regard to case.
    TImageContainer *ItemByName(const QString &name) const;
    // Empties the list and appends a copy of every container of the source
    // (without descriptions).
    virtual void AssignObj(const TImageContainerList *Source);
    void Sort();

    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool value) { FCompressed = value; }

    // The layout picture file. A file that cannot be read raises and leaves
    // the list as it was.
    void LoadFromStream(TStream *Stream);
    void SaveToStream(TStream *Stream) const;
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;

private:
    std::vector<std::unique_ptr<TImageContainer>> FItems;
    bool FCompressed = false;
};

namespace ImageContainer {

extern const char *const LayoutSignature;
constexpr int FileVersion = 0;
constexpr int LayoutVersion = 1;
constexpr int ContainerVersion = 1;

} // namespace ImageContainer

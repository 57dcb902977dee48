#pragma once

// A renderer that walks a document's entries once, for outputs that need no
// layout (the HTML page of a mail body).

#include <QString>

class TMinutesData;
class TMinutesItem;

class TMinutesDataRenderer
{
public:
    explicit TMinutesDataRenderer(TMinutesData *minutesData);
    virtual ~TMinutesDataRenderer();
    TMinutesDataRenderer(const TMinutesDataRenderer &) = delete;
    TMinutesDataRenderer &operator=(const TMinutesDataRenderer &) = delete;

    // DoBegin, the header, every entry in document order and the footer;
    // DoEnd comes also after a failure.
    void Render();
    virtual void SaveToFile(const QString &fileName) = 0;

    TMinutesData *MinutesData() const { return FMinutesData; }

protected:
    virtual void DoBegin() {}
    virtual void DoHeader() {}
    virtual void DoBeforeItems() {}
    virtual void DoItem(const TMinutesItem *item) { (void)item; }
    virtual void DoAfterItems() {}
    virtual void DoFooter() {}
    virtual void DoEnd() {}

    TMinutesData *FMinutesData;
};

#pragma once

// The Metro design: participants and entries as coloured tiles in a grid
// whose column count follows the page width. Its look is fixed in code but
// for a small colour scheme.

#include "KV.Viduzav.Renderer.Design.Generic.h"

#include <QStringList>

class TRenderRow;
class TRenderTableEx;

class TMinutesDataRenderDesignMetroBase : public TMinutesDataRenderDesignGeneric
{
public:
    void InitDesign() override;

    // Tile columns across a content width: one per 600 units, and at least
    // one, so that a narrow page still gets a column.
    static int TileColumns(int width);

    TColor Color1 = clNone; // tile colour
    TColor Color2 = clBlack; // text colour

protected:
    explicit TMinutesDataRenderDesignMetroBase(int id);

    // A page of its own for the participants: a separator of 300, the
    // heading and the tiles, then a page skip.
    virtual void AddContactsPage();

    // Takes the colour scheme and sets the renderer's fonts.
    void PrepareLook();
    int ContentWidth() const;
    int Columns() const { return TileColumns(ContentWidth()); }
    void AddHeading(const QString &text);
    // A text on the tile colour over the whole width.
    TRenderText *AddTileText(const QString &text);
    // A row of texts.size() tiles in font: the label kind stays close to
    // the row below it, the value kind ends with the gap below the tiles.
    TRenderRow *AddTileRow(TRenderTableEx *table, const QStringList &texts, bool valueRow, const TFont &font);
    // The participants in value rows of as many tiles as the columns allow.
    void AddContactTiles();

private:
    TColor GapColor() const;
};

class TMinutesDataRenderDesignMetroProtocol : public TMinutesDataRenderDesignMetroBase
{
public:
    TMinutesDataRenderDesignMetroProtocol();

    static QString Caption() { return QStringLiteral("Metro"); }
    static int ID() { return 20; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }

    void DoInitRenderer() override;
    bool IsEmpty(QString &reference) override;

private:
    void AddAppointment();
    void AddEntries();
    // "WER: …", "WANN: …", "STATUS: …" for the values an entry has.
    QString InfoLines(const TMinutesItem *item) const;
};

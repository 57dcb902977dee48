#pragma once

// The Standard design: title, appointment, participants (short list or
// signature list), description, summary, table of contents, the entries as a
// table with configurable columns and a legend of the kind symbols, a task
// list and the idea store. Nearly every section and column is a part the user
// can restyle, hide or reconfigure.

#include "KV.Viduzav.Renderer.Design.Generic.h"

class TMinutesItem;
class TRenderRow;

class TMinutesDataRenderDesignStandard : public TMinutesDataRenderDesignGeneric
{
public:
    TMinutesDataRenderDesignStandard();

    static QString Caption();
    static int ID() { return 10; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }

    void InitDesign() override;
    void DoInitRenderer() override;
    bool IsEmpty(QString &reference) override;

    // The entry part that styles an entry of kind: the kind's own, or for
    // kinds without one (the audit kinds) the headline part of their level.
    QString ItemPartName(const TMinutesItem *item) const;

private:
    TRenderRow *AddHeaderRow(TRenderTableEx *table, const QString &prefix);
    // Cells of an entry row, one per visible header column.
    void AddItemCells(TRenderRow *row, const QString &headerPrefix, const QString &columnPrefix,
                      const TMinutesItem *item);
    QString ItemContent(const TGenericDesignPart *column, const TMinutesItem *item) const;

    void AddAppointment();
    void AddContacts();
    void AddContactsAsList();
    void AddTableOfContent();
    void AddProtocol();
    void AddLegend();
    void AddTasklist();
};

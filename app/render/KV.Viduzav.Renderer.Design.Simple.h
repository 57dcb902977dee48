#pragma once

// The Modern design: a vertical list of sections and entries with coloured
// bands, styled wholly by its parts.

#include "KV.Viduzav.Renderer.Design.Generic.h"

class TMinutesDataRenderDesignSimple : public TMinutesDataRenderDesignGeneric
{
public:
    TMinutesDataRenderDesignSimple();

    static QString Caption() { return QStringLiteral("Modern"); }
    static int ID() { return 21; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }

    void InitDesign() override;
    void DoInitRenderer() override;
    bool IsEmpty(QString &reference) override;

private:
    void AddAppointment();
    void AddContacts();
    void AddProtocol();
    void AddListSeparator();
};

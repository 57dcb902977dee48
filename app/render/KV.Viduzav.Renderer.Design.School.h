#pragma once

// The school-notebook design: the Classic layout in a handwriting font on
// lined or squared paper, after a title page of its own.

#include "Kestrane.Tools.Viduzav.Renderer.Design.Classic.h"

class TMinutesDataRenderDesignSchool : public TMinutesDataRenderDesignClassicBase
{
public:
    TMinutesDataRenderDesignSchool();

    static QString Caption();
    static int ID() { return 70; }
    QString ClassCaption() const override { return Caption(); }
    int ClassID() const override { return ID(); }

    void InitDesign() override;
    void DrawHeader(int id, int typeID, const TRect &rect, TRenderObject object, TCanvas *canvas) override;

protected:
    void AddTitleBlock() override;
    void AddEntries() override;
    TColor TextColor() const override;

private:
    // Rules the paper: lines every 90 units, or squares of 60.
    void DrawPaper(const TRect &page, TCanvas *canvas) const;
};

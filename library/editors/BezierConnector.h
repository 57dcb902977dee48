#pragma once

#include "PendralGlobal.h"
#include "SmartDrawEditor.h"

#include <QStringList>

// A connector drawn as one cubic curve from the source anchor to the
// destination anchor, leaving and entering perpendicular to the anchored
// sides; its extra points are not used. It also writes itself as SVG path
// elements.
class PENDRAL_EXPORT TBezierConnector : public TConnector
{
public:
    using TConnector::TConnector;
    static QString ClassSubStreamName() { return QStringLiteral("Kestrane.BezierConnector.TBezierConnector"); }
    QString SubStreamName() const override { return ClassSubStreamName(); }
    void Draw(TShapeDrawHelper *drawInfo) override;
    // Appends the line and the arrow head as two path elements, in the
    // helper's coordinates.
    virtual void GetSVGPath(TShapeDrawHelper *drawInfo, QStringList &svg);
};

// What the curve's control points are made of.
namespace TShapeHelper {
// The outward unit normal of the anchored side; (0, 0) for any other anchor.
PENDRAL_EXPORT TPoint GetAnchorNormVektor(const TShape *shape, TAnchorHandle anchor);
// The length of the anchored side: the width for top and bottom, the height
// for right and left, else 0.
PENDRAL_EXPORT int GetAnchorSize(const TShape *shape, TAnchorHandle anchor);
} // namespace TShapeHelper

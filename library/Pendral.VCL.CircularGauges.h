#pragma once

#include "PendralGlobal.h"

#include "rtl/Graphics.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;
class TCanvas;

// How a gauge's arc grows to its value: at a fixed speed, or over the
// animation's duration along a curve.
enum TCircularAnimation { caAbsolute, caRelative, caCubic, caSmart, caSmarter, caEaseOut };

// A ring whose coloured arc shows a value against a maximum, with the value
// as large text in the middle and a caption below it.
class PENDRAL_EXPORT TSmartCircularGauge : public QWidget
{
    Q_OBJECT
public:
    explicit TSmartCircularGauge(QWidget *parent = nullptr);
    ~TSmartCircularGauge() override;

    int Value() const { return FValue; }
    // Taken only when it is not above the maximum.
    void SetValue(int value);
    int ValueMax() const { return FValueMax; }
    // Lowers the value to it where needed; 0 is stored as 1.
    void SetValueMax(int value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    const QString &UnitText() const { return FUnit; }
    void SetUnitText(const QString &value);
    const TPen &CircularPen() const { return FCircularPen; }
    void SetCircularPen(const TPen &value);
    const TPen &ValuePen() const { return FValuePen; }
    void SetValuePen(const TPen &value);
    const TFont &ValueFont() const { return FValueFont; }
    void SetValueFont(const TFont &value);
    // The caption's font.
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TCircularAnimation AnimationMode() const { return FAnimationMode; }
    void SetAnimationMode(TCircularAnimation value) { FAnimationMode = value; }
    int AnimationDuration() const { return FAnimationDuration; }
    void SetAnimationDuration(int milliseconds) { FAnimationDuration = milliseconds; }
    bool AnimationIsRunning() const { return FAnimationisRunning; }

    // The next animation starts at the angle of that value (the current
    // value when negative); nothing while one runs.
    void PrepareAnimation(int value);
    void StartAnimation();
    void StopAnimation();

    // The arc's angle in whole degrees as it is drawn now; an animation
    // that has reached its end stops here.
    int CurrentAngle();
    void PaintTo(TCanvas &canvas);

    // Milliseconds of a clock that never goes back; tests set their own.
    std::function<quint64()> TickCount;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int TargetAngle() const;
    void Changed() { update(); }

    TFont FValueFont;
    int FValue = 75;
    int FValueMax = 100;
    QString FCaption;
    TPen FValuePen;
    TPen FCircularPen;
    QString FUnit;
    TCircularAnimation FAnimationMode = caAbsolute;
    bool FAnimationisRunning = false;
    double FAnimationStartAngle = 0;
    quint64 FAnimationTickCount = 0;
    int FAnimationDuration = 1000;
    QPointer<QTimer> FTimer; // a child of the gauge while an animation runs
    TFont FFont;
    TColor FColor = clWhite;
};

namespace CircularGauges {
// The share of the way from the start to the target angle that an eased
// animation has made at t (0 to 1 of its duration).
PENDRAL_EXPORT double Ease(TCircularAnimation mode, double t);
} // namespace CircularGauges

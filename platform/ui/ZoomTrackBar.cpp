/*
 * Sets up a slider that moves in steps of one and calls OnChange whenever its value changes,
 * whether by the user or SetPosition.
 */
#include "ui/ZoomTrackBar.h"

TZoomTrackBar::TZoomTrackBar(int minimum, int maximum, QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(1);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBothSides);
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(110);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

TZoomTrackBar::~TZoomTrackBar() { OnChange = nullptr; }

#pragma once

#include "KVPlatformGlobal.h"

#include <QSlider>

#include <functional>

// The zoom control of the status bar: a horizontal track bar with ticks on
// both sides that never takes the focus from the document.
class KVPLATFORM_EXPORT TZoomTrackBar : public QSlider
{
    Q_OBJECT
public:
    TZoomTrackBar(int minimum, int maximum, QWidget *parent = nullptr);
    ~TZoomTrackBar() override;

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }

    std::function<void()> OnChange;
};

// The live output level meter of the sound panel: the lit meter (bitmap
// 341) with its lower part hidden under the unlit one (bitmap 340), so that
// a louder output leaves more of the lit meter showing. Silence shows the
// unlit meter; without a bound mixer meter the window paints nothing.
//
// Its timer 100 runs as often as the timer set allows and repaints when the
// level shown would change.
#pragma once

#include "CMixerPeakMeter.h"
#include "CTimerSet.h"

#include <QPixmap>
#include <QWidget>

class IMixerDevice;

class CPeakMeter : public QWidget {
    Q_OBJECT
public:
    CPeakMeter(IMixerDevice* device, QWidget* parent);
    ~CPeakMeter() override;

    // Starts the repaint timer (timer 100, interval 0).
    void StartRefresh();
    // Timer 100: reads the level and repaints when the picture changes.
    void Refresh();

    bool IsBound() const { return m_nBound != 0; }
    std::int32_t Peak() const { return m_meter.Peak(); }
    // The first row (0..height) covered by the unlit meter for a peak value.
    static int CoverTop(std::int32_t peak, int height);
    int ShownCoverTop() const { return m_nShownCoverTop; }
    int Repaints() const { return m_nRepaints; }
    CTimerSet* Timers() { return &m_timers; }
    CMixerPeakMeter* Meter() { return &m_meter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_lit;
    QPixmap m_cover;
    CMixerPeakMeter m_meter;
    int m_nBound = 0;
    CTimerSet m_timers;
    int m_nShownCoverTop = 0;
    int m_nRepaints = 0;
};

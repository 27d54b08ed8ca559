// The peak meter of a line (destination and source types), read for a
// display window: the window is disabled while binding and enabled when the
// first read succeeds; from then on the binding refreshes its value every
// 100 ms (timer 345), and Peak() is the current level, 0..32767.
//
// The binding works for the display window it is given (the meter's own
// window), which owns the refresh timer; it is not a window itself.
#pragma once

#include "CMixerBase.h"
#include "CTimerSet.h"

class QWidget;

class CMixerPeakMeter : public CMixerBase {
public:
    explicit CMixerPeakMeter(IMixerDevice* device);
    ~CMixerPeakMeter() override;

    // 1 on success.
    int Init(QWidget* window, std::uint32_t destinationType, std::uint32_t sourceType);
    std::int32_t Peak() const { return IsBound() ? Values()[0] : 0; }
    // The refresh timer's id while it runs, 0 before.
    int TimerId() const { return m_nTimerId; }
    CTimerSet* Timers() { return &m_timers; }

private:
    CTimerSet m_timers;
    int m_nTimerId = 0;
};

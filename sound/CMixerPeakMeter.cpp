/*
 * Binds a line's peak-meter control for a display window and keeps its value current by rereading
 * it on each tick of the refresh timer.
 */
#include "CMixerPeakMeter.h"

#include "SoundIds.h"

#include <QWidget>

CMixerPeakMeter::CMixerPeakMeter(IMixerDevice* device) : CMixerBase(device) {
    m_timers.SetHandler([this](int id) {
        if (id == TIMER_MIXER_PEAK) GetControlValue();
    });
}

// Kills the timers first, since their handler captures this.
CMixerPeakMeter::~CMixerPeakMeter() { m_timers.KillAll(); }

int CMixerPeakMeter::Init(QWidget* window, std::uint32_t destinationType, std::uint32_t sourceType) {
    if (!window) return 0;
    window->setEnabled(false);
    if (!CMixerBase::Init(destinationType, sourceType, kMixerCtPeakMeter, nullptr)) return 0;
    // A failed first read still counts as bound and returns 1, but the window stays disabled and
    // no timer runs.
    if (GetControlValue()) {
        window->setEnabled(true);
        m_timers.Set(TIMER_MIXER_PEAK, kMixerPeakMs);
        m_nTimerId = TIMER_MIXER_PEAK;
    }
    return 1;
}

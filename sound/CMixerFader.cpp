/*
 * Ties a Qt slider to a fader-class mixer control, acting as left, right, main volume or balance.
 * Init binds the control with the slider itself as the listener, works out the steps and the value
 * per step, and shows the current values. SetFaderValue turns one value into left and right
 * channel values and writes them, and device notifications reread the values and move the thumb.
 * The slider stays disabled whenever the control is unbound or its values could not be read.
 */
#include "CMixerFader.h"

#include "SoundIds.h"

#include <algorithm>
#include <cmath>

CMixerFader::CMixerFader(IMixerDevice* device, Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), CMixerBase(device) {
    // Position 0 is at the top of a vertical slider, and the wheel and the
    // keys move it the way they point.
    if (orientation == Qt::Vertical) {
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    // Stays disabled until Init has both bound the control and read its values.
    setEnabled(false);
}

int CMixerFader::Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType,
                      int subType) {
    // Rejects non-fader controls and sub-types outside kFaderLeft..kFaderBalance before touching
    // the device.
    if ((controlType & kMixerCtClassMask) != kMixerCtClassFader || subType < kFaderLeft || subType > kFaderBalance) {
        Diagnose("CMixerFader::Init", "Wrong control type or sub-type for a fader.");
        return 0;
    }
    if (!CMixerBase::Init(destinationType, sourceType, controlType, this)) return 0;
    const MixerControlInfo& control = Control();
    m_nSubType = subType;
    m_nRange = control.maximum - control.minimum;
    m_nSteps = control.steps;
    if (m_nSteps < 1 || m_nRange < 1) {
        Close();
        Diagnose("CMixerFader::Init", "The control has no steps.");
        return 0;
    }
    // For example, a range of 65535 in 50 steps gives 1310 per step; the minimum of 1 keeps the
    // divisions below from dividing by zero.
    m_nValuePerStep = std::max<std::int32_t>(1, m_nRange / m_nSteps);
    // The slider moves in steps from 0 to m_nSteps, not in raw control values.
    setRange(0, m_nSteps);
    if (LineChannels() < 2 && subType != kFaderMain) {
        Close();
        Diagnose("CMixerFader::Init", "A mono line has only a main volume.");
        return 0;
    }
    // If this first read fails, Init still returns 1 and leaves the slider disabled until a
    // notification reads successfully.
    if (GetControlValue()) {
        setEnabled(true);
        SetHVSliderPos();
    }
    return 1;
}

void CMixerFader::SetHVSliderPos() {
    // Leaves the thumb alone while the user is dragging it.
    if (!IsBound() || isSliderDown()) return;
    const auto& values = Values();
    std::int32_t v = values[0];
    if (values.size() >= 2) {
        v = std::max(values[0], values[1]);
        // Balance runs from -1 (left only) to 1 (right only): left 100 and right 50 give -0.5.
        // With both at 0, the last balance is kept.
        if (v > 0) m_fBalance = static_cast<float>(values[1] - values[0]) / static_cast<float>(v);
    }
    int position = 0;
    switch (m_nSubType) {
    case kFaderLeft: position = values[0] / m_nValuePerStep; break;
    case kFaderRight: position = values[values.size() >= 2 ? 1 : 0] / m_nValuePerStep; break;
    case kFaderMain: position = v / m_nValuePerStep; break;
    case kFaderBalance:
        if (v <= 0) return;
        // For example, a balance of -0.5 with 50 steps gives position 12.
        position = static_cast<int>((m_fBalance + 1.0f) * static_cast<float>(m_nSteps) * 0.5f);
        break;
    default: return;
    }
    if (orientation() == Qt::Vertical) position = m_nSteps - position;
    setValue(std::clamp(position, 0, m_nSteps));
}

void CMixerFader::SetFaderValue(std::int32_t a) {
    if (!IsBound()) return;
    auto& values = Values();
    // a is a raw control value, clamped to 0..m_nRange.
    a = std::clamp(a, 0, m_nRange);
    const bool stereo = values.size() >= 2;
    const std::int32_t m = stereo ? std::max(values[0], values[1]) : values[0];
    std::int32_t left = values[0];
    std::int32_t right = stereo ? values[1] : values[0];
    switch (m_nSubType) {
    case kFaderLeft: left = a; break;
    case kFaderRight: right = a; break;
    case kFaderMain:
        if (!stereo) left = a;
        else if (m_fBalance > 0) {
            right = a;
            left = static_cast<std::int32_t>((1.0f - m_fBalance) * static_cast<float>(a));
        } else {
            left = a;
            right = static_cast<std::int32_t>(static_cast<float>(a) * (m_fBalance + 1.0f));
        }
        break;
    case kFaderBalance:
        // Balance keeps the louder level m on one side and scales the other: with range 65535, a =
        // 49151 and m = 40000, right stays 40000 and left becomes about 20000.
        if (a > m_nRange / 2) {
            right = m;
            left = static_cast<std::int32_t>((1.0 - static_cast<double>(a) / m_nRange) * 2.0 * m);
        } else {
            right = static_cast<std::int32_t>(static_cast<std::int64_t>(a) * 2 * m / m_nRange);
            left = m;
        }
        break;
    default: return;
    }
    const std::int32_t lo = Control().minimum, hi = Control().maximum;
    values[0] = std::clamp(left, lo, hi);
    if (stereo) {
        values[1] = std::clamp(right, lo, hi);
        // Channels beyond the first two follow the louder of them.
        for (std::size_t c = 2; c < values.size(); ++c) values[c] = std::max(values[0], values[1]);
    }
    // Writes the whole buffer, all channels at once.
    SetControlValue();
}

void CMixerFader::OnMixerControlChange(int handle, std::uint32_t controlId) {
    // Notifications for other controls or handles are ignored.
    if (!IsOwnChange(handle, controlId)) return;
    if (!GetControlValue()) {
        // A line whose channels changed (another output device) is bound anew.
        const bool bound = Rebind() && (LineChannels() >= 2 || m_nSubType == kFaderMain) && GetControlValue();
        // If the rebound line can no longer carry this sub-type, or its values cannot be read, the
        // slider is unbound and disabled.
        if (!bound) {
            Close();
            setEnabled(false);
            return;
        }
    }
    setEnabled(true);
    SetHVSliderPos();
}

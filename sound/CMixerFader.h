// A slider bound to a volume-like mixer control. The sub-type says what the
// slider stands for: the left or the right channel, the main volume (the
// louder channel, keeping the balance between the two), or the balance.
//
// The slider follows the mixer: it is placed when bound and moved again
// whenever the control changes (by this program or anybody else), except
// while the user holds it. It never writes to the mixer by itself: whoever
// owns it decides the value and calls SetFaderValue.
#pragma once

#include "CMixerBase.h"
#include "SoundIds.h"

#include <QSlider>

class CMixerFader : public QSlider, public CMixerBase, private IMixerListener {
    Q_OBJECT
public:
    CMixerFader(IMixerDevice* device, Qt::Orientation orientation, QWidget* parent = nullptr);

    // Binds the control; 1 on success. The slider's range becomes
    // 0..steps; it is enabled and placed when the first read succeeds.
    int Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType, int subType);
    // Writes value a (0..range) through the sub-type's rule.
    void SetFaderValue(std::int32_t a);
    // Moves the slider to match the buffer.
    void SetHVSliderPos();

    int SubType() const { return m_nSubType; }
    float BalanceFactor() const { return m_fBalance; }
    std::int32_t Range() const { return m_nRange; }
    int Steps() const { return m_nSteps; }
    std::int32_t ValuePerStep() const { return m_nValuePerStep; }

private:
    void OnMixerControlChange(int handle, std::uint32_t controlId) override;

    int m_nSubType = kFaderMain;
    std::int32_t m_nRange = 0;
    int m_nSteps = 0;
    std::int32_t m_nValuePerStep = 1;
    float m_fBalance = 0.0f;
};

// A check button bound to an on/off mixer control (a switch such as mute,
// or one item of a list control). A click flips the value and writes it at
// once; a change made elsewhere sets the check state.
#pragma once

#include "CMixerBase.h"

#include <QPushButton>

class CMixerSwitch : public QPushButton, public CMixerBase, private IMixerListener {
    Q_OBJECT
public:
    explicit CMixerSwitch(IMixerDevice* device, QWidget* parent = nullptr);

    // 1 on success: the button is then enabled and checked per the value.
    int Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType, int itemIndex);
    // Flips the value at the item index, sets the check state and writes it.
    void Toggle();
    bool State() const { return isChecked(); }

protected:
    void nextCheckState() override { Toggle(); }

private:
    void OnMixerControlChange(int handle, std::uint32_t controlId) override;
    void ShowValue();

    int m_nItem = 0;
};

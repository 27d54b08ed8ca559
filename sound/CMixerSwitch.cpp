/*
 * Binds a check button to one item of an on/off mixer control. Init checks the control type and
 * item, Toggle flips the cached value, shows it and writes it, and change notices for this binding
 * reread and redisplay it.
 */
#include "CMixerSwitch.h"

#include "SoundIds.h"

CMixerSwitch::CMixerSwitch(IMixerDevice* device, QWidget* parent) : QPushButton(parent), CMixerBase(device) {
    setCheckable(true);
    setEnabled(false);
}

int CMixerSwitch::Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType,
                       int itemIndex) {
    // A plain switch is accepted only at item 0; a control whose type is at or above the list
    // class takes any non-negative item.
    const bool isSwitch = (controlType & kMixerCtClassMask) == kMixerCtClassSwitch && itemIndex == 0;
    const bool isList = controlType >= kMixerCtClassList && itemIndex >= 0;
    if (!isSwitch && !isList) {
        Diagnose("CMixerSwitch::Init", "Wrong control type or item for a switch.");
        return 0;
    }
    if (!CMixerBase::Init(destinationType, sourceType, controlType, this)) return 0;
    // The item count is known only after binding, so a bad index closes the binding again.
    if (itemIndex >= DetailItems()) {
        Close();
        Diagnose("CMixerSwitch::Init", "The item index lies beyond the control's items.");
        return 0;
    }
    m_nItem = itemIndex;
    // An unread value still counts as bound, but the button stays disabled.
    if (!GetControlValue()) return 1;
    setEnabled(true);
    ShowValue();
    return 1;
}

void CMixerSwitch::Toggle() {
    if (!IsBound()) return;
    auto& values = Values();
    auto& value = values[static_cast<std::size_t>(m_nItem)];
    value = value ? 0 : 1;
    ShowValue();
    SetControlValue();
}

void CMixerSwitch::ShowValue() { setChecked(Values()[static_cast<std::size_t>(m_nItem)] != 0); }

void CMixerSwitch::OnMixerControlChange(int handle, std::uint32_t controlId) {
    if (!IsOwnChange(handle, controlId)) return;
    if (GetControlValue()) {
        setEnabled(true);
        ShowValue();
    }
}

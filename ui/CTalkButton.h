// The talk button: holding the mouse on it works like holding the space bar.
// A left press gives the parent a space key-down, the release a space
// key-up; the click itself still happens. Keys are passed on to the parent
// and also handled by the button.
//
// A press whose release cannot arrive (the button is hidden or disabled
// while held) still ends with a key-up, so that talking never sticks on.
#pragma once

#include "CParloBitmapButton.h"

class CTalkButton : public CParloBitmapButton {
    Q_OBJECT
public:
    explicit CTalkButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void PostSpace(bool down);

    bool m_bSpaceHeld = false;
};

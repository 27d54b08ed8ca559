// The sound panel docked beside the main window: the speaker volume slider,
// which a click on the level switch swaps with the live output level meter,
// the microphone volume slider, shown or hidden by the microphone switch, a
// mute switch and a close strip. Every mouse action hands the keyboard focus
// back to the main window, and so does the space bar, so that push-to-talk
// keeps working.
//
// Slider position p (0 at the top) stands for the mixer value
// (50 - p) x 1310. A control whose binding failed stays disabled and does
// nothing; without a sound server every control is disabled.
#pragma once

#include "CMixerFader.h"
#include "CMixerSwitch.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <array>

class CPeakMeter;
class IMixerDevice;

class CSoundDlg : public QDialog {
    Q_OBJECT
public:
    enum Area { MuteArea = 0, LevelArea = 1, MicArea = 2, CloseArea = 3, kAreaCount = 4 };

    // owner: the main window, which gets the focus back and the close message.
    CSoundDlg(IMixerDevice* device, QWidget* owner);
    ~CSoundDlg() override;

    // The area whose rectangle holds p strictly inside its edges, or -1.
    int AreaAt(QPoint p) const;
    QRect AreaRect(int area) const { return m_areas[static_cast<std::size_t>(area)]; }
    bool Flag(int area) const { return m_flags[static_cast<std::size_t>(area)]; }

    // The value scale between slider positions and mixer values.
    static std::int32_t PositionToValue(int position);
    static int ValueToPosition(std::int32_t value);

    CMixerFader* SpeakerSlider() { return &m_speaker; }
    CMixerFader* MicSlider() { return &m_mic; }
    CMixerSwitch* MuteSwitch() { return &m_mute; }
    CPeakMeter* Meter() { return m_pMeter; }
    bool SpeakerBound() const { return m_nSpeakerBound != 0; }
    bool MicBound() const { return m_nMicBound != 0; }
    bool MuteBound() const { return m_nMuteBound != 0; }

    // The process's sound server mixer.
    static IMixerDevice* SystemMixer();

public slots:
    // Enter does nothing; Escape (or the window manager's close) closes the
    // panel as its close area does.
    void accept() override {}
    void reject() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void BindSlider(CMixerFader& slider, std::uint32_t sourceType, int& bound);
    void OnSliderScroll();
    void HandFocusBack();
    void RepaintArea(int area);

    QPointer<QWidget> m_pOwner;
    std::array<QRect, kAreaCount> m_areas;
    std::array<bool, kAreaCount> m_flags{};
    std::array<QPixmap, kAreaCount> m_areaBitmaps;
    QPixmap m_background;
    CPeakMeter* m_pMeter = nullptr;
    CMixerFader m_speaker;
    CMixerFader m_mic;
    CMixerSwitch m_mute;
    int m_nSpeakerBound = 0;
    int m_nMicBound = 0;
    int m_nMuteBound = 0;
};

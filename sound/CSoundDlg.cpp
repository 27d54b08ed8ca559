/*
 * Builds the frameless sound panel: a skin background with four click areas (mute, level mode,
 * microphone, close), a level meter, and speaker and microphone sliders hidden until their areas
 * are switched on. Clicks toggle area flags whose bitmaps are painted over the background; the
 * mute area drives a hidden mixer switch, and slider actions write volumes through the faders.
 * After nearly every interaction the focus goes back to the owner window, and closing is only
 * reported to it by a posted message.
 */
#include "CSoundDlg.h"

#include "CPeakMeter.h"
#include "CPulseMixerDevice.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "SoundIds.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// QRect's right and bottom are inclusive, so the exclusive edges lose one: {0, 0, 10, 10} becomes
// a 10 x 10 rectangle from (0, 0) to (9, 9).
QRect EdgesOf(const SoundRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The area rectangles with a bitmap: left-top corner, right and bottom given
// by the bitmap's size plus the fixed amounts.
QRect AreaFromBitmap(const SoundRect& r, const QPixmap& bitmap) {
    const QSize size = CSkin::LogicalSize(bitmap);
    // E.g. a 20 x 12 bitmap with r {5, 6, 1, 2} gives a rectangle from (5, 6) to (20, 13).
    return EdgesOf({r.left, r.top, size.width() + r.right, size.height() + r.bottom});
}

const char kSliderStyle[] =
    "QSlider::groove:vertical { background: rgb(16,52,70); width: 5px; border-radius: 2px; margin: 2px 0; }"
    "QSlider::handle:vertical { background: rgb(250,214,92); border: 1px solid rgb(40,60,70);"
    " height: 7px; margin: 0 -4px; border-radius: 3px; }"
    "QSlider::handle:vertical:disabled { background: rgb(120,140,150); }"
    "QSlider::groove:vertical:disabled { background: rgb(60,80,90); }";
}  // namespace

CSoundDlg::CSoundDlg(IMixerDevice* device, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint),
      m_pOwner(owner),
      m_speaker(device, Qt::Vertical, this),
      m_mic(device, Qt::Vertical, this),
      m_mute(device, this) {
    setWindowTitle(QStringLiteral("Sound"));
    setModal(false);
    m_background = CSkin::Pixmap(IDB_SOUND_BACKGROUND);
    setFixedSize(m_background.isNull() ? QSize(118, 150) : CSkin::LogicalSize(m_background));

    // 1. The level meter, refreshed as often as the system allows.
    m_pMeter = new CPeakMeter(device, this);
    // The meter is what shows in place of the speaker slider while the level area is off.
    m_pMeter->StartRefresh();

    // 2. The click areas; no flag set.
    m_areaBitmaps[MuteArea] = CSkin::Pixmap(IDB_SOUND_MUTED);
    m_areaBitmaps[LevelArea] = CSkin::Pixmap(IDB_SOUND_SLIDER_MODE);
    m_areaBitmaps[MicArea] = CSkin::Pixmap(IDB_SOUND_MIC_ON);
    m_areas[MuteArea] = AreaFromBitmap(kSoundMuteArea, m_areaBitmaps[MuteArea]);
    m_areas[LevelArea] = AreaFromBitmap(kSoundLevelArea, m_areaBitmaps[LevelArea]);
    m_areas[MicArea] = AreaFromBitmap(kSoundMicArea, m_areaBitmaps[MicArea]);
    m_areas[CloseArea] = EdgesOf(kSoundCloseArea);

    // 3. The panel's outline.
#ifdef QUILLO_HAVE_SKIN_DATA
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::SoundPanel));
#endif

    // 4, 5. The two sliders, hidden until their switches show them.
    m_speaker.setGeometry(EdgesOf(kSpeakerSliderRect));
    m_speaker.setObjectName(QString::number(IDC_SOUND_SPEAKER_SLIDER));
    m_mic.setGeometry(EdgesOf(kMicSliderRect));
    m_mic.setObjectName(QString::number(IDC_SOUND_MIC_SLIDER));
    BindSlider(m_speaker, kMixerSrcWaveOut, m_nSpeakerBound);
    BindSlider(m_mic, kMixerSrcMicrophone, m_nMicBound);

    // 6. Mute; the switch itself is never seen, its area is.
    m_mute.hide();
    // Connected before Init, so the check state set while binding already updates the mute flag.
    connect(&m_mute, &QAbstractButton::toggled, this, [this](bool muted) {
        m_flags[MuteArea] = muted;
        RepaintArea(MuteArea);
    });
    m_nMuteBound = m_mute.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtMute, 0);
    if (m_nMuteBound) m_flags[MuteArea] = m_mute.State();
}

CSoundDlg::~CSoundDlg() = default;

void CSoundDlg::BindSlider(CMixerFader& slider, std::uint32_t sourceType, int& bound) {
    slider.setFocusPolicy(Qt::NoFocus);
    slider.setStyleSheet(QString::fromLatin1(kSliderStyle));
    slider.setRange(0, kSoundSliderMax);
    slider.setValue(kSoundSliderMax);
    slider.hide();
    // Init gives the slider the mixer's range, so the panel's range is set again afterwards.
    bound = slider.Init(kMixerDstSpeakers, sourceType, kMixerCtVolume, kFaderMain);
    if (bound) {
        // The panel's own scale decides the slider (the mixer's may differ).
        slider.setRange(0, kSoundSliderMax);
        const auto& values = slider.Values();
        // The louder channel sets the position; the scale is inverted, so value 0 puts the slider
        // at kSoundSliderMax.
        slider.setValue(ValueToPosition(*std::max_element(values.begin(), values.end())));
    }
    // actionTriggered fires with sliderPosition already moved but before the value is applied, and
    // OnSliderScroll reads that position.
    connect(&slider, &QAbstractSlider::actionTriggered, this, [this] { OnSliderScroll(); });
    connect(&slider, &QAbstractSlider::sliderReleased, this, [this] { HandFocusBack(); });
}

std::int32_t CSoundDlg::PositionToValue(int position) {
    // Inverted scale: position kSoundSliderMax gives 0 and position 0 the loudest value; positions
    // outside the range are clamped first.
    return (kSoundSliderMax - std::clamp(position, 0, kSoundSliderMax)) * kSoundValuePerPosition;
}

int CSoundDlg::ValueToPosition(std::int32_t value) {
    // Inverse of PositionToValue, rounding down to whole positions; negatives count as 0, and
    // values beyond the scale clamp to position 0.
    return std::clamp(kSoundSliderMax - std::max<std::int32_t>(value, 0) / kSoundValuePerPosition, 0,
                      kSoundSliderMax);
}

int CSoundDlg::AreaAt(QPoint p) const {
    for (int a = 0; a < kAreaCount; ++a) {
        const QRect& r = m_areas[static_cast<std::size_t>(a)];
        // Strictly inside: a point on an edge hits nothing.
        if (r.left() < p.x() && p.x() < r.right() + 1 && r.top() < p.y() && p.y() < r.bottom() + 1) return a;
    }
    // Areas are tried in order, so the first containing one wins; -1 means no area.
    return -1;
}

void CSoundDlg::OnSliderScroll() {
    for (CMixerFader* fader : {&m_speaker, &m_mic})
        if (fader->IsBound()) fader->SetFaderValue(PositionToValue(fader->sliderPosition()));
    HandFocusBack();
}

void CSoundDlg::HandFocusBack() {
    if (!m_pOwner) return;
    m_pOwner->activateWindow();
    m_pOwner->setFocus(Qt::OtherFocusReason);
}

void CSoundDlg::RepaintArea(int area) { update(m_areas[static_cast<std::size_t>(area)]); }

void CSoundDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    for (int a = 0; a < kAreaCount; ++a)
        if (m_flags[static_cast<std::size_t>(a)] && !m_areaBitmaps[static_cast<std::size_t>(a)].isNull())
            painter.drawPixmap(m_areas[static_cast<std::size_t>(a)].topLeft(),
                               m_areaBitmaps[static_cast<std::size_t>(a)]);
}

void CSoundDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    switch (AreaAt(e->position().toPoint())) {
    case MuteArea:
        // An unbound mute area does nothing, but the focus still goes back.
        if (m_nMuteBound) {
            m_mute.Toggle();
            m_flags[MuteArea] = m_mute.State();
            RepaintArea(MuteArea);
        }
        break;
    case LevelArea:
        // Toggling shows the speaker slider in place of the meter, or the meter back.
        m_flags[LevelArea] = !m_flags[LevelArea];
        m_speaker.setVisible(m_flags[LevelArea]);
        if (m_pMeter) m_pMeter->setVisible(!m_flags[LevelArea]);
        RepaintArea(LevelArea);
        break;
    case MicArea:
        m_flags[MicArea] = !m_flags[MicArea];
        m_mic.setVisible(m_flags[MicArea]);
        RepaintArea(MicArea);
        break;
    // The panel does not hide itself; the owner gets kSoundPanelClosedMessage and decides.
    case CloseArea: PostWindowMessage(m_pOwner, kSoundPanelClosedMessage, 0, 0); break;
    default: break;
    }
    HandFocusBack();
}

void CSoundDlg::mouseReleaseEvent(QMouseEvent* e) {
    QDialog::mouseReleaseEvent(e);
    HandFocusBack();
}

void CSoundDlg::reject() {
    // Escape never closes the dialog directly; while visible it only tells the owner, like the
    // close area.
    if (m_pOwner && isVisible()) PostWindowMessage(m_pOwner, kSoundPanelClosedMessage, 0, 0);
}

void CSoundDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && m_pOwner) {
        // Push-to-talk belongs to the main window: it gets the focus and the key.
        HandFocusBack();
        // sendEvent delivers the copy to the owner at once, and returning without the base handler
        // keeps the dialog from acting on space itself.
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        QApplication::sendEvent(m_pOwner, &copy);
        return;
    }
    QDialog::keyPressEvent(e);
}

void CSoundDlg::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && m_pOwner) {
        // The release goes to the owner too, so it sees both halves of push-to-talk.
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        QApplication::sendEvent(m_pOwner, &copy);
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// Every panel uses the one shared server mixer.
IMixerDevice* CSoundDlg::SystemMixer() { return CPulseMixerDevice::Shared(); }

/*
 * Draws the output level by covering the lower part of a lit bitmap with the unlit one. A repaint
 * timer reads the bound peak meter and asks for a paint only when the cover edge moves, and
 * paintEvent recomputes that edge from the same peak.
 */
#include "CPeakMeter.h"

#include "CSkin.h"
#include "SoundIds.h"

#include <QPainter>

#include <algorithm>

CPeakMeter::CPeakMeter(IMixerDevice* device, QWidget* parent)
    : QWidget(parent),
      m_lit(CSkin::Pixmap(IDB_METER_LIT)),
      m_cover(CSkin::Pixmap(IDB_METER_COVER)),
      m_meter(device) {
    setGeometry(kPeakMeterRect.left, kPeakMeterRect.top, kPeakMeterRect.right - kPeakMeterRect.left,
                kPeakMeterRect.bottom - kPeakMeterRect.top);
    m_nBound = m_meter.Init(this, kMixerDstSpeakers, kMixerSrcWaveOut);
    m_nShownCoverTop = 0;
    m_timers.SetHandler([this](int id) {
        if (id == TIMER_METER_REPAINT) Refresh();
    });
}

CPeakMeter::~CPeakMeter() { m_timers.KillAll(); }

void CPeakMeter::StartRefresh() { m_timers.Set(TIMER_METER_REPAINT, kMeterRepaintMs); }

int CPeakMeter::CoverTop(std::int32_t peak, int height) {
    // v = peak x 10 / 32768 is 0..9; the cover hides the rows from
    // h - h / v down. A level below one tenth (v = 0) shows as silence: the
    // whole meter stays unlit rather than lighting it all.
    const int v = static_cast<int>(std::clamp<std::int32_t>(peak, 0, kMixerPeakMax) * 10 / (kMixerPeakMax + 1));
    if (v == 0) return 0;
    // With height 100 and v = 5 the cover starts at row 80; v = 9 gives 100 - 11 = 89.
    return height - height / v;
}

void CPeakMeter::Refresh() {
    // A failed read leaves the picture as it was; the first good read also enables the window that
    // binding disabled.
    if (!m_nBound || !m_meter.GetControlValue()) return;
    setEnabled(true);
    const int top = CoverTop(m_meter.Peak(), m_lit.height());
    // No repaint when the edge stays put, so Repaints() counts only visible changes.
    if (top == m_nShownCoverTop) return;
    m_nShownCoverTop = top;
    ++m_nRepaints;
    update();
}

void CPeakMeter::paintEvent(QPaintEvent*) {
    if (!m_nBound) return;
    QPainter painter(this);
    const int h = m_lit.height();
    const int top = CoverTop(m_meter.Peak(), h);
    // The lit bitmap is drawn only when some of it shows; the cover is then cut from its
    // device-pixel rectangle from row top down.
    if (top > 0) painter.drawPixmap(0, 0, m_lit);
    painter.drawPixmap(QPoint(0, top), m_cover, CSkin::DeviceRect(m_cover, QRect(0, top, CSkin::LogicalSize(m_cover).width(), h - top)));
}

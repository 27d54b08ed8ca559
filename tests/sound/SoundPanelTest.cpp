// The sound panel on a mixer in memory, driven by simulated input at the
// panel's coordinates: the click areas and their strict edges, the value
// scale, the swap of the speaker slider and the level meter, the microphone
// slider, mute, the close message, the focus and space bar handed back, and
// the level meter's picture.
#include "CMemoryMixerDevice.h"
#include "CPeakMeter.h"
#include "CSkin.h"
#include "CSoundDlg.h"
#include "SoundIds.h"
#include "SoundTestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// One panel on the in-memory Speakers(2, 1) mixer, with the owner window that receives its
// messages. Members are destroyed in reverse order, so dlg, which holds device.get() and &owner,
// goes before both.
struct Panel {
    std::unique_ptr<CMemoryMixerDevice> device = CMemoryMixerDevice::Speakers(2, 1);
    CSoundOwner owner;
    std::unique_ptr<CSoundDlg> dlg;

    // Looks up a control id by source line and control type, for reading and changing values in
    // the device.
    std::uint32_t Id(std::uint32_t line, std::uint32_t type) const { return device->ControlId(line, type); }
    // Values must be set on the device before Open, because the panel reads them when it is built.
    void Open() {
        owner.resize(200, 200);
        owner.show();
        dlg = std::make_unique<CSoundDlg>(device.get(), &owner);
        dlg->show();
    }
    void Click(QPoint p) { QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, p); }
};
}  // namespace

TEST(SoundPanel, ClickAreasAreStrictlyInside) {
    Panel panel;
    panel.Open();
    struct Case {
        QPoint p;
        int area;
    };
    // mute (10,10)-(22+50,16+10), level (31,29)-(49,47), microphone
    // (6,124)-(56,142), close (92,25)-(110,84)
    for (const Case c : {Case{{10, 15}, -1}, Case{{11, 11}, CSoundDlg::MuteArea}, Case{{71, 25}, CSoundDlg::MuteArea},
                         Case{{72, 20}, -1}, Case{{20, 26}, -1}, Case{{31, 35}, -1},
                         Case{{32, 30}, CSoundDlg::LevelArea}, Case{{48, 46}, CSoundDlg::LevelArea},
                         Case{{49, 40}, -1}, Case{{40, 47}, -1}, Case{{7, 125}, CSoundDlg::MicArea},
                         Case{{55, 141}, CSoundDlg::MicArea}, Case{{56, 130}, -1}, Case{{30, 124}, -1},
                         Case{{93, 26}, CSoundDlg::CloseArea}, Case{{109, 83}, CSoundDlg::CloseArea},
                         Case{{92, 50}, -1}, Case{{110, 50}, -1}, Case{{100, 84}, -1}, Case{{60, 100}, -1}}) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        EXPECT_EQ(panel.dlg->AreaAt(c.p), c.area);
    }
}

TEST(SoundPanel, ValueScale) {
    struct Case {
        int position;
        std::int32_t value;
    };
    // value = (50 - position) × 1310. For example, position 25 gives 25 × 1310 = 32750, and
    // position 0 gives 65500.
    for (const Case c : {Case{0, 65500}, Case{1, 64190}, Case{25, 32750}, Case{49, 1310}, Case{50, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(CSoundDlg::PositionToValue(c.position), c.value);
        EXPECT_EQ(CSoundDlg::ValueToPosition(c.value), c.position);
    }
    // Reverse mapping at the extremes: anything at or above 65500 gives position 0, and anything
    // below 1310 gives 50. Between steps the value rounds down to a step: 1311 gives 49 and 1309
    // gives 50.
    for (const Case c : {Case{0, 65535}, Case{0, 50 * 1310}, Case{0, 1 << 30}, Case{49, 1311}, Case{50, 1309},
                         Case{50, -5}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CSoundDlg::ValueToPosition(c.value), c.position);
    }
}

TEST(SoundPanel, OpensWithTheMixersValues) {
    Panel panel;
    // The louder channel, 32750, sets the speaker slider to 25. The microphone's 65535 is beyond
    // the top, so it shows as 0.
    panel.device->ChangeFromOutside(panel.Id(kMixerSrcWaveOut, kMixerCtVolume), {32750, 19650});
    panel.device->ChangeFromOutside(panel.Id(kMixerSrcMicrophone, kMixerCtVolume), {65535});
    panel.device->ChangeFromOutside(panel.Id(kMixerSrcWaveOut, kMixerCtMute), {1});
    panel.Open();
    CSoundDlg& dlg = *panel.dlg;
    EXPECT_TRUE(dlg.SpeakerBound() && dlg.MicBound() && dlg.MuteBound());
    EXPECT_EQ(dlg.SpeakerSlider()->value(), 25);
    EXPECT_EQ(dlg.MicSlider()->value(), 0);
    EXPECT_TRUE(dlg.Flag(CSoundDlg::MuteArea));
    // The meter shows, both sliders are hidden.
    EXPECT_TRUE(dlg.Meter()->isVisible());
    EXPECT_FALSE(dlg.SpeakerSlider()->isVisible());
    EXPECT_FALSE(dlg.MicSlider()->isVisible());
    // The meter repaint timer runs every 10 ms.
    EXPECT_EQ(dlg.Meter()->Timers()->Interval(TIMER_METER_REPAINT), 10);
}

TEST(SoundPanel, LevelAreaSwapsSliderAndMeter) {
    Panel panel;
    panel.Open();
    CSoundDlg& dlg = *panel.dlg;
    // (40, 38) lies inside the level area, so the click toggles the level flag.
    panel.Click({40, 38});
    EXPECT_TRUE(dlg.Flag(CSoundDlg::LevelArea));
    EXPECT_TRUE(dlg.SpeakerSlider()->isVisible());
    EXPECT_FALSE(dlg.Meter()->isVisible());
    panel.Click({40, 38});
    EXPECT_FALSE(dlg.Flag(CSoundDlg::LevelArea));
    EXPECT_FALSE(dlg.SpeakerSlider()->isVisible());
    EXPECT_TRUE(dlg.Meter()->isVisible());
    // On the edge: nothing.
    panel.Click({31, 38});
    EXPECT_FALSE(dlg.Flag(CSoundDlg::LevelArea));
}

TEST(SoundPanel, MicrophoneAreaShowsAndHidesItsSlider) {
    Panel panel;
    panel.Open();
    panel.Click({30, 133});
    EXPECT_TRUE(panel.dlg->Flag(CSoundDlg::MicArea));
    EXPECT_TRUE(panel.dlg->MicSlider()->isVisible());
    panel.Click({30, 133});
    EXPECT_FALSE(panel.dlg->MicSlider()->isVisible());
}

TEST(SoundPanel, MovingEitherSliderWritesBothFaders) {
    Panel panel;
    const auto wave = panel.Id(kMixerSrcWaveOut, kMixerCtVolume);
    const auto mic = panel.Id(kMixerSrcMicrophone, kMixerCtVolume);
    panel.device->ChangeFromOutside(mic, {13100});  // position 40
    panel.Open();
    panel.Click({40, 38});
    panel.dlg->SpeakerSlider()->setSliderPosition(0);  // what a drag to the top does
    // Position 0 writes 65500 to both wave channels; the microphone fader is untouched.
    EXPECT_EQ(panel.device->Values(wave), (std::vector<std::int32_t>{65500, 65500}));
    EXPECT_EQ(panel.device->Values(mic), std::vector<std::int32_t>{13100});
    panel.dlg->MicSlider()->triggerAction(QAbstractSlider::SliderToMaximum);
    // The maximum position, 50, writes value 0.
    EXPECT_EQ(panel.device->Values(mic), std::vector<std::int32_t>{0});
    EXPECT_EQ(panel.device->Values(wave), (std::vector<std::int32_t>{65500, 65500}));
    EXPECT_EQ(panel.dlg->MicSlider()->value(), 50);
    // A change made elsewhere moves the slider.
    panel.device->ChangeFromOutside(wave, {19650, 0});
    // The louder channel, 19650, is 15 steps, so the position is 50 - 15 = 35.
    EXPECT_EQ(panel.dlg->SpeakerSlider()->value(), 35);
}

TEST(SoundPanel, MuteAreaTogglesTheMixer) {
    Panel panel;
    const auto mute = panel.Id(kMixerSrcWaveOut, kMixerCtMute);
    panel.Open();
    panel.Click({15, 15});
    EXPECT_TRUE(panel.dlg->Flag(CSoundDlg::MuteArea));
    EXPECT_EQ(panel.device->Values(mute), std::vector<std::int32_t>{1});
    panel.Click({60, 20});  // the area reaches 50 pixels past the picture
    EXPECT_FALSE(panel.dlg->Flag(CSoundDlg::MuteArea));
    EXPECT_EQ(panel.device->Values(mute), std::vector<std::int32_t>{0});
    panel.device->ChangeFromOutside(mute, {1});
    EXPECT_TRUE(panel.dlg->Flag(CSoundDlg::MuteArea));
}

TEST(SoundPanel, CloseAreaTellsTheMainWindow) {
    Panel panel;
    panel.Open();
    panel.Click({100, 50});
    // The close message is posted, so the event loop must run before the owner sees it.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.owner.messages, std::vector<int>{kSoundPanelClosedMessage});
    // x = 110 is the close area's edge, so no second message arrives.
    panel.Click({110, 50});
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.owner.messages.size(), 1u);
}

TEST(SoundPanel, EscapeClosesLikeTheCloseAreaAndEnterDoesNothing) {
    Panel panel;
    panel.Open();
    // Return is swallowed: no message is sent and the panel stays open.
    QTest::keyClick(panel.dlg.get(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.owner.messages.empty());
    EXPECT_TRUE(panel.dlg->isVisible());
    QTest::keyClick(panel.dlg.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.owner.messages, std::vector<int>{kSoundPanelClosedMessage});
}

TEST(SoundPanel, SpaceBarGoesToTheMainWindow) {
    Panel panel;
    panel.Open();
    QTest::keyPress(panel.dlg.get(), Qt::Key_Space);
    QTest::keyRelease(panel.dlg.get(), Qt::Key_Space);
    // Both the press and the release of space are passed on to the owner.
    EXPECT_EQ(panel.owner.spaceKeys, (std::vector<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));
}

TEST(SoundPanel, MouseActionsHandTheFocusBack) {
    Panel panel;
    // Without a focus policy the owner could not take the focus back.
    panel.owner.setFocusPolicy(Qt::StrongFocus);
    panel.Open();
    panel.dlg->activateWindow();
    panel.dlg->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == panel.dlg.get(); }));
    // A click on the level area hands focus to the owner.
    panel.Click({40, 38});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &panel.owner; }));
}

TEST(SoundPanel, WithoutAMixerEveryControlIsDisabled) {
    Panel panel;
    // With no mixer present, every binding fails.
    panel.device->SetPresent(false);
    panel.Open();
    CSoundDlg& dlg = *panel.dlg;
    EXPECT_FALSE(dlg.SpeakerBound() || dlg.MicBound() || dlg.MuteBound() || dlg.Meter()->IsBound());
    EXPECT_FALSE(dlg.SpeakerSlider()->isEnabled());
    EXPECT_FALSE(dlg.MicSlider()->isEnabled());
    panel.Click({15, 15});
    EXPECT_FALSE(dlg.Flag(CSoundDlg::MuteArea));
    // The switches still show the disabled sliders.
    panel.Click({40, 38});
    EXPECT_TRUE(dlg.SpeakerSlider()->isVisible());
    dlg.SpeakerSlider()->setSliderPosition(10);
    // Moving a disabled slider writes nothing to the device.
    EXPECT_EQ(panel.device->Writes(), 0);
}

TEST(PeakMeter, CoverTopFollowsTheLevel) {
    struct Case {
        std::int32_t peak;
        int top;
    };
    // h = 65: v = peak x 10 / 32768; rows from h - h / v down are covered,
    // and a level below one tenth shows as silence.
    for (const Case c : {Case{-100, 0}, Case{0, 0}, Case{3276, 0}, Case{3277, 0}, Case{6553, 0}, Case{6554, 33},
                         Case{16384, 52}, Case{32767, 58}, Case{1 << 30, 58}}) {
        SCOPED_TRACE(c.peak);
        EXPECT_EQ(CPeakMeter::CoverTop(c.peak, 65), c.top);
    }
}

TEST(PeakMeter, RepaintsOnlyWhenThePictureChanges) {
    Panel panel;
    const auto peak = panel.Id(kMixerSrcWaveOut, kMixerCtPeakMeter);
    panel.Open();
    CPeakMeter& meter = *panel.dlg->Meter();
    ASSERT_TRUE(meter.IsBound());
    CTimerSet& timers = *meter.Timers();
    panel.device->ChangeFromOutside(peak, {32767});
    // Fire stands in for one repaint tick: the meter reads the peak and repaints only if the cover
    // top moved.
    ASSERT_TRUE(timers.Fire(TIMER_METER_REPAINT));
    EXPECT_EQ(meter.ShownCoverTop(), 58);
    EXPECT_EQ(meter.Repaints(), 1);
    // 32000 × 10 / 32768 is also 9, so the top stays 58 and no repaint happens.
    panel.device->ChangeFromOutside(peak, {32000});  // the same picture
    timers.Fire(TIMER_METER_REPAINT);
    EXPECT_EQ(meter.Repaints(), 1);
    panel.device->ChangeFromOutside(peak, {0});
    timers.Fire(TIMER_METER_REPAINT);
    EXPECT_EQ(meter.ShownCoverTop(), 0);
    EXPECT_EQ(meter.Repaints(), 2);
    // What it paints: lit rows above the cover, unlit below.
    panel.device->ChangeFromOutside(peak, {16384});
    timers.Fire(TIMER_METER_REPAINT);
    const QImage shot = meter.grab().toImage();
    const QImage lit = CSkin::Pixmap(IDB_METER_LIT).toImage();
    const QImage cover = CSkin::Pixmap(IDB_METER_COVER).toImage();
    EXPECT_EQ(shot.pixel(6, 3), lit.pixel(6, 3));
    EXPECT_EQ(shot.pixel(6, 60), cover.pixel(6, 60));
}

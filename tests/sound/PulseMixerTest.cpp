// The sound panel on a real PulseAudio server of the test's own (a null sink
// "quillo_sink" and a sine source "quillo_tone"): the speaker slider sets
// the sink's volume as pactl reports it, pactl moves the slider, mute
// toggles the sink's mute both ways, and a tone played into the sink lights
// the level meter while silence darkens it. Skips when pulseaudio is
// missing.
#include "CPeakMeter.h"
#include "CPulseMixerDevice.h"
#include "CPulseTestServer.h"
#include "CSoundDlg.h"
#include "SoundIds.h"
#include "SoundTestSupport.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int kWaitMs = 20000;

class PulseMixer : public testing::Test {
protected:
    void SetUp() override {
        if (!m_server.Start()) GTEST_SKIP() << "no private PulseAudio server: " << m_server.Log().toStdString();
        m_device = std::make_unique<CPulseMixerDevice>();
        ASSERT_TRUE(m_device->Connect(kWaitMs));
        m_owner.resize(200, 200);
        m_owner.show();
        m_dlg = std::make_unique<CSoundDlg>(m_device.get(), &m_owner);
        m_dlg->show();
    }
    void TearDown() override {
        m_dlg.reset();
        m_device.reset();
    }

    // The first raw volume pactl shows for the sink ("Volume: mono: 32750 / ...").
    long SinkVolume() {
        const auto out = m_server.Pactl({"get-sink-volume", "quillo_sink"});
        if (!out) return -1;
        const auto m = QRegularExpression(QStringLiteral(":\\s*(\\d+)\\s*/")).match(QString::fromUtf8(*out));
        return m.hasMatch() ? m.captured(1).toLong() : -1;
    }
    bool SinkMuted() {
        const auto out = m_server.Pactl({"get-sink-mute", "quillo_sink"});
        return out && out->contains("yes");
    }
    void Click(QPoint p) { QTest::mouseClick(m_dlg.get(), Qt::LeftButton, {}, p); }

    CPulseTestServer m_server;
    std::unique_ptr<CPulseMixerDevice> m_device;
    CSoundOwner m_owner;
    std::unique_ptr<CSoundDlg> m_dlg;
};
}  // namespace

TEST_F(PulseMixer, SpeakerSliderAndSinkVolumeFollowEachOther) {
    ASSERT_TRUE(m_dlg->SpeakerBound());
    CMixerFader* slider = m_dlg->SpeakerSlider();
    EXPECT_TRUE(slider->isEnabled());
    Click({40, 38});  // the slider instead of the meter
    slider->setSliderPosition(25);
    EXPECT_TRUE(QTest::qWaitFor([&] { return SinkVolume() == 32750; }, kWaitMs)) << SinkVolume();

    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "quillo_sink", "19650"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == 35; }, kWaitMs)) << slider->value();
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "quillo_sink", "150%"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == 0; }, kWaitMs)) << slider->value();
}

TEST_F(PulseMixer, MuteTogglesTheSinkAndFollowsIt) {
    ASSERT_TRUE(m_dlg->MuteBound());
    EXPECT_FALSE(m_dlg->Flag(CSoundDlg::MuteArea));
    Click({15, 15});
    EXPECT_TRUE(QTest::qWaitFor([&] { return SinkMuted(); }, kWaitMs));
    Click({15, 15});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SinkMuted(); }, kWaitMs));
    ASSERT_TRUE(m_server.Pactl({"set-sink-mute", "quillo_sink", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dlg->Flag(CSoundDlg::MuteArea); }, kWaitMs));
}

TEST_F(PulseMixer, MicrophoneSliderSetsTheDefaultSource) {
    ASSERT_TRUE(m_dlg->MicBound());
    Click({30, 133});
    m_dlg->MicSlider()->setSliderPosition(40);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto out = m_server.Pactl({"get-source-volume", "@DEFAULT_SOURCE@"});
            return out && out->contains(": 13100 /");
        },
        kWaitMs));
}

TEST_F(PulseMixer, ToneLightsTheMeterAndSilenceDarkensIt) {
    CPeakMeter* meter = m_dlg->Meter();
    ASSERT_TRUE(meter->IsBound());
    EXPECT_TRUE(m_device->IsMetering());
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter->isEnabled(); }, kWaitMs));
    EXPECT_EQ(meter->ShownCoverTop(), 0);
    const auto module = m_server.Pactl({"load-module", "module-loopback", "source=quillo_tone", "sink=quillo_sink",
                                        "latency_msec=30", "source_dont_move=true", "sink_dont_move=true"});
    ASSERT_TRUE(module);
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter->ShownCoverTop() > 0; }, kWaitMs)) << meter->Peak();
    ASSERT_TRUE(m_server.Pactl({"unload-module", QString::fromUtf8(module->trimmed())}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter->ShownCoverTop() == 0; }, kWaitMs)) << meter->Peak();
    // Closing the panel ends the level stream.
    m_dlg.reset();
    EXPECT_FALSE(m_device->IsMetering());
}

TEST(PulseMixerDevice, AServerThatNeverAnswersIsGivenUp) {
    // A socket that accepts and then says nothing.
    QTemporaryDir dir;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.path() + QStringLiteral("/native")));
    qputenv("PULSE_SERVER", ("unix:" + silent.fullServerName()).toLocal8Bit());
    CPulseMixerDevice device;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(device.Connect(500));
    EXPECT_LT(clock.elapsed(), 5000);
    // The bindings of a panel that opens now do not wait again.
    clock.restart();
    EXPECT_EQ(device.DeviceCount(), 0);
    EXPECT_EQ(device.Open(nullptr), 0);
    EXPECT_LT(clock.elapsed(), 100);
    qunsetenv("PULSE_SERVER");
}

TEST_F(PulseMixer, ANewDefaultOutputTakesOverTheControls) {
    // A stereo device becomes the default output: the speaker slider and
    // mute now stand for it.
    ASSERT_TRUE(m_server.Pactl({"load-module", "module-null-sink", "sink_name=quillo_other", "channels=2"}));
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "quillo_other", "19650"}));
    ASSERT_TRUE(m_server.Pactl({"set-default-sink", "quillo_other"}));
    CMixerFader* slider = m_dlg->SpeakerSlider();
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == 35; }, kWaitMs)) << slider->value();
    EXPECT_EQ(slider->Values().size(), 2u);
    Click({40, 38});
    slider->setSliderPosition(10);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto out = m_server.Pactl({"get-sink-volume", "quillo_other"});
            return out && out->count(": 52400 /") == 2;  // both channels
        },
        kWaitMs));
}

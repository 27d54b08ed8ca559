// The mixer bindings on a mixer held in memory: finding a control, the
// fader's channel rules (main volume with balance, balance, left and right),
// slider positions, switches, the peak meter, change notifications and the
// quiet failures.
#include "CMemoryMixerDevice.h"
#include "CMixerFader.h"
#include "CMixerPeakMeter.h"
#include "CMixerSwitch.h"
#include "SoundIds.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A sound card whose wave-out volume runs 0..1000 in 50 steps (20 a step).
struct Card {
    // In-memory mixer with one Speakers destination and one Wave source line.
    CMemoryMixerDevice device;
    std::uint32_t volume = 0;
    std::uint32_t mute = 0;
    // values gives the volume's starting value per channel; when it is empty, every channel starts
    // at 0.
    explicit Card(int channels, std::vector<std::int32_t> values = {}) {
        const auto speakers = device.AddDestination(kMixerDstSpeakers, "Speakers", channels);
        const auto wave = device.AddSource(speakers, kMixerSrcWaveOut, "Wave", channels);
        if (values.empty()) values.assign(static_cast<std::size_t>(channels), 0);
        volume = device.AddControl(wave, {0, kMixerCtVolume, 0, 0, "Vol", "Volume", 0, 1000, 50}, values);
        // The mute control holds a single value, as the uniform flag and the one-element {0} list
        // give it, so Values(mute) compares with a one-element vector.
        mute = device.AddControl(wave, {0, kMixerCtMute, kMixerCtFlagUniform, 0, "Mute", "Mute", 0, 1, 1}, {0});
    }
};

// Collects the diagnostic texts while in scope. Only the sink's second argument is kept.
struct Diagnostics {
    std::vector<std::string> texts;
    Diagnostics() {
        CMixerBase::SetDiagnosticSink([this](const std::string&, const std::string& t) { texts.push_back(t); });
    }
    // Clears the static sink. Its lambda captures this, so leaving it set would let later
    // diagnostics write into a destroyed object.
    ~Diagnostics() { CMixerBase::SetDiagnosticSink(nullptr); }
};
}  // namespace

TEST(MixerFader, BindsByChannelsAndSubType) {
    struct Case {
        int channels;
        int subType;
        bool bound;
    };
    // A mono line binds only the main fader. Stereo binds left and balance. Sub-types 4 and -1
    // bind nothing.
    for (const Case c : {Case{1, kFaderMain, true}, Case{1, kFaderLeft, false}, Case{1, kFaderRight, false},
                         Case{1, kFaderBalance, false}, Case{2, kFaderLeft, true}, Case{2, kFaderBalance, true},
                         Case{2, 4, false}, Case{2, -1, false}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, sub-type " << c.subType);
        Card card(c.channels);
        CMixerFader fader(&card.device, Qt::Vertical);
        // Init returns 1 when the fader is bound, 0 otherwise, and enables the widget only on
        // success.
        EXPECT_EQ(fader.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume, c.subType), c.bound ? 1 : 0);
        EXPECT_EQ(fader.isEnabled(), c.bound);
        // A failed binding keeps no mixer open.
        EXPECT_EQ(card.device.OpenHandles(), c.bound ? 1 : 0);
    }
}

TEST(MixerFader, WritesThroughTheSubTypeRule) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> before;
        int subType;
        std::int32_t a;
        std::vector<std::int32_t> after;
        float balance;
    };
    // BalanceFactor is read from the before values: {400, 200} gives -0.5 because right is half of
    // left. A main write of 600 then sets the louder side to 600 and the other to 600 × 0.5 = 300.
    // A balance write places the value on 0..1000 as -1..1. For example, 750 gives +0.5, so right
    // takes the larger 400 and left gets 400 × 0.5 = 200. Left and right faders change one
    // channel. 5000 clamps to 1000.
    const Case cases[] = {
        {"main, balance to the left", {400, 200}, kFaderMain, 600, {600, 300}, -0.5f},
        {"main, balance to the right", {200, 400}, kFaderMain, 600, {300, 600}, 0.5f},
        {"main, centred", {300, 300}, kFaderMain, 800, {800, 800}, 0.0f},
        {"main, mono", {300}, kFaderMain, 700, {700}, 0.0f},
        {"left only", {400, 200}, kFaderLeft, 100, {100, 200}, -0.5f},
        {"right only", {400, 200}, kFaderRight, 900, {400, 900}, -0.5f},
        {"balance at range / 2", {400, 200}, kFaderBalance, 500, {400, 400}, -0.5f},
        {"balance to the right", {400, 200}, kFaderBalance, 750, {200, 400}, -0.5f},
        {"balance to the left", {400, 200}, kFaderBalance, 250, {400, 200}, -0.5f},
        {"beyond the range", {400, 400}, kFaderMain, 5000, {1000, 1000}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Card card(static_cast<int>(c.before.size()), c.before);
        CMixerFader fader(&card.device, Qt::Vertical);
        ASSERT_EQ(fader.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume, c.subType), 1);
        EXPECT_FLOAT_EQ(fader.BalanceFactor(), c.balance);
        fader.SetFaderValue(c.a);
        EXPECT_EQ(card.device.Values(card.volume), c.after);
    }
}

TEST(MixerFader, PlacesTheSliderByTheValue) {
    struct Case {
        Qt::Orientation orientation;
        int subType;
        std::vector<std::int32_t> values;
        int position;
    };
    // The maximum is the 50 steps of the control, at 20 units a step. Vertical sliders are
    // inverted: {1000, 0} gives 0 and {0, 0} gives 50. Main uses the louder channel: 500 / 20 =
    // 25. The left fader reads 400 / 20 = 20; the right reads 200 / 20 = 10. Balance -0.5 is 12.5,
    // kept as 12; +0.5 is 37.5, kept as 37; vertical gives 50 - 37 = 13.
    for (const Case& c : {Case{Qt::Vertical, kFaderMain, {0, 0}, 50}, Case{Qt::Vertical, kFaderMain, {1000, 0}, 0},
                         Case{Qt::Horizontal, kFaderMain, {0, 0}, 0}, Case{Qt::Horizontal, kFaderMain, {0, 500}, 25},
                         Case{Qt::Horizontal, kFaderLeft, {400, 200}, 20}, Case{Qt::Horizontal, kFaderRight, {400, 200}, 10},
                         // balance -0.5 sits at a quarter; 0.5 at three quarters
                         Case{Qt::Horizontal, kFaderBalance, {400, 200}, 12},
                         Case{Qt::Horizontal, kFaderBalance, {200, 400}, 37},
                         Case{Qt::Vertical, kFaderBalance, {200, 400}, 13}}) {
        SCOPED_TRACE(testing::Message() << "sub-type " << c.subType << " values " << c.values[0] << "," << c.values[1]);
        Card card(2, c.values);
        CMixerFader fader(&card.device, c.orientation);
        ASSERT_EQ(fader.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume, c.subType), 1);
        EXPECT_EQ(fader.maximum(), 50);
        EXPECT_EQ(fader.value(), c.position);
    }
}

TEST(MixerFader, FollowsChangesMadeElsewhereExceptWhileHeld) {
    Card card(2, {1000, 1000});
    CMixerFader fader(&card.device, Qt::Vertical);
    ASSERT_EQ(fader.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume, kFaderMain), 1);
    EXPECT_EQ(fader.value(), 0);
    // The device notifies the fader. The louder 400 is step 20, which the inverted vertical slider
    // shows as 30, and 200 against 400 gives balance 0.5.
    card.device.ChangeFromOutside(card.volume, {200, 400});
    EXPECT_EQ(fader.value(), 30);
    EXPECT_FLOAT_EQ(fader.BalanceFactor(), 0.5f);
    // A change of another control leaves the slider alone.
    card.device.ChangeFromOutside(card.mute, {1});
    EXPECT_EQ(fader.value(), 30);
    // While the slider is held, outside changes are ignored, so a drag in progress is not moved
    // under the user.
    fader.setSliderDown(true);
    card.device.ChangeFromOutside(card.volume, {0, 0});
    EXPECT_EQ(fader.value(), 30);
}

TEST(MixerSwitch, ClickWritesAndOutsideChangesCheck) {
    Card card(2);
    CMixerSwitch button(&card.device);
    ASSERT_EQ(button.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtMute, 0), 1);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.State());
    // A click writes the new state to the mute control; an outside change updates State in turn.
    button.click();
    EXPECT_TRUE(button.State());
    EXPECT_EQ(card.device.Values(card.mute), std::vector<std::int32_t>{1});
    card.device.ChangeFromOutside(card.mute, {0});
    EXPECT_FALSE(button.State());
    // A switch's item index must be 0; a fader type is no switch.
    CMixerSwitch wrongItem(&card.device), wrongType(&card.device);
    EXPECT_EQ(wrongItem.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtMute, 1), 0);
    EXPECT_EQ(wrongType.Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume, 0), 0);
    EXPECT_FALSE(wrongItem.isEnabled());
}

TEST(MixerPeakMeter, EnablesItsWindowAfterTheFirstRead) {
    auto device = CMemoryMixerDevice::Speakers(2, 1);
    const auto peak = device->ControlId(kMixerSrcWaveOut, kMixerCtPeakMeter);
    device->ChangeFromOutside(peak, {1234});
    QWidget window;
    CMixerPeakMeter meter(device.get());
    // A first read that succeeds enables the window and starts TIMER_MIXER_PEAK at kMixerPeakMs.
    // Fire then stands in for one tick, which reads the meter again.
    ASSERT_EQ(meter.Init(&window, kMixerDstSpeakers, kMixerSrcWaveOut), 1);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(meter.Peak(), 1234);
    EXPECT_EQ(meter.TimerId(), TIMER_MIXER_PEAK);
    EXPECT_EQ(meter.Timers()->Interval(TIMER_MIXER_PEAK), kMixerPeakMs);
    device->ChangeFromOutside(peak, {99});
    EXPECT_TRUE(meter.Timers()->Fire(TIMER_MIXER_PEAK));
    EXPECT_EQ(meter.Peak(), 99);

    // A first read that fails leaves the window disabled and the timer off.
    device->SetReadsFail(true);
    QWidget other;
    CMixerPeakMeter failing(device.get());
    // Init still reports 1 here. The failed first read only keeps the window disabled and leaves
    // no timer, so TimerId is 0.
    EXPECT_EQ(failing.Init(&other, kMixerDstSpeakers, kMixerSrcWaveOut), 1);
    EXPECT_FALSE(other.isEnabled());
    EXPECT_EQ(failing.TimerId(), 0);
}

TEST(MixerBase, FailsQuietlyWithTheDiagnosticText) {
    struct Case {
        const char* what;
        std::function<void(CMemoryMixerDevice&)> spoil;
        std::uint32_t destination, source, control;
        std::string text;  // how the diagnostic starts
    };
    // Each case spoils the device or asks for a line or control it lacks. Every failure must leave
    // the base unbound, reading 0, with no handle open and exactly one diagnostic.
    const Case cases[] = {
        {"no device", [](auto& d) { d.SetPresent(false); }, kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume,
         "No mixer device present"},
        {"cannot open", [](auto& d) { d.SetOpenFails(true); }, kMixerDstSpeakers, kMixerSrcWaveOut, kMixerCtVolume,
         "Could not open mixer device"},
        {"no such destination", [](auto&) {}, 5, kMixerSrcWaveOut, kMixerCtVolume, "Warning: the destination line"},
        {"no such source", [](auto&) {}, kMixerDstSpeakers, 4100, kMixerCtVolume, "Warning: the source line"},
        {"no such control", [](auto&) {}, kMixerDstSpeakers, kMixerSrcMicrophone, kMixerCtMute,
         "Could not find specified mixer control."},
        {"destination without controls", [](auto&) {}, kMixerDstSpeakers, kMixerSrcNone, kMixerCtVolume,
         "No controls available for this audio line: Speakers"},
        {"custom units", [](auto& d) {
             // line 2: the wave output of Speakers()
             d.AddControl(2, {0, 0x50000001u, 0, 0, "X", "X", 0, 10, 10}, {0, 0});
         },
         kMixerDstSpeakers, kMixerSrcWaveOut, 0x50000001u, "Control uses unknown units."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto device = CMemoryMixerDevice::Speakers(2, 1);
        c.spoil(*device);
        Diagnostics diagnostics;
        CMixerBase base(device.get());
        EXPECT_EQ(base.Init(c.destination, c.source, c.control, nullptr), 0);
        EXPECT_FALSE(base.IsBound());
        EXPECT_EQ(base.GetControlValue(), 0);
        EXPECT_EQ(device->OpenHandles(), 0);
        ASSERT_EQ(diagnostics.texts.size(), 1u);
        // rfind(text, 0) == 0 checks that the diagnostic starts with the expected text.
        EXPECT_EQ(diagnostics.texts[0].rfind(c.text, 0), 0u) << diagnostics.texts[0];
    }
}

TEST(MixerBase, DestinationLineItselfWhenThereIsNoSource) {
    Card card(2, {10, 20});
    const auto speakers = 1u;  // the first line added
    card.device.AddControl(speakers, {0, kMixerCtVolume, 0, 0, "Master", "Master", 0, 100, 10}, {70, 80});
    CMixerBase base(&card.device);
    // With kMixerSrcNone, the control is looked up on the destination line itself, so the Master
    // values {70, 80} are read, not the Wave ones.
    ASSERT_EQ(base.Init(kMixerDstSpeakers, kMixerSrcNone, kMixerCtVolume, nullptr), 1);
    ASSERT_EQ(base.GetControlValue(), 1);
    EXPECT_EQ(base.Values(), (std::vector<std::int32_t>{70, 80}));
    // Close releases the handle that the successful Init opened.
    base.Close();
    EXPECT_EQ(card.device.OpenHandles(), 0);
}

// The main window's sound strip opens the sound panel docked beside it, on
// the sound server of the test's own; the panel's close area and a second
// press close it again. Without a sound server the panel opens all the same,
// its controls disabled.
#include "CPulseTestServer.h"
#include "CSoundDlg.h"
#include "MainWindowFixture.h"
#include "SoundIds.h"

#include <QTest>

namespace {
constexpr QPoint kSoundStrip(565, 160);

class SoundButton : public MainWindowTest {
protected:
    CSoundDlg* Panel() { return qobject_cast<CSoundDlg*>(m_dlg->Docking().Window(CDockingManager::Sound)); }
    void PressStrip() { QTest::mouseClick(m_dlg.get(), Qt::LeftButton, {}, kSoundStrip); }
    // Starts the main window and presses the strip; the panel that opened.
    CSoundDlg* OpenPanel() {
        if (!StartRegistered()) return nullptr;
        m_dlg->show();
        PressStrip();
        CSoundDlg* panel = Panel();
        return panel && panel->isVisible() ? panel : nullptr;
    }
};
}  // namespace

TEST_F(SoundButton, OpensTheDockedPanelAndClosesIt) {
    CPulseTestServer server;
    if (!server.Start()) GTEST_SKIP() << "no private PulseAudio server";
    CSoundDlg* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pos(), m_dlg->pos() + QPoint(533, 104));
    EXPECT_TRUE(panel->SpeakerBound() && panel->MicBound() && panel->MuteBound());
    EXPECT_TRUE(CWaveSound::PlayedLog().contains(QString::fromLatin1(kSoundOpenSound)));

    // The close area: the main window destroys the panel.
    QPointer<CSoundDlg> watched = panel;
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
    EXPECT_EQ(Panel(), nullptr);

    // Open again, then a second press on the strip closes it.
    PressStrip();
    watched = Panel();
    ASSERT_FALSE(watched.isNull());
    PressStrip();
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
}

TEST_F(SoundButton, WithoutASoundServerTheControlsAreDisabled) {
    QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", ("unix:" + nowhere.path() + "/none").toLocal8Bit());
    CSoundDlg* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->SpeakerBound() || panel->MicBound() || panel->MuteBound());
    EXPECT_FALSE(panel->SpeakerSlider()->isEnabled());
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

// Two members in one room, each with a real VoiceHost on a sound server of
// the test's own. Ann's microphone is a 440 Hz sine; Ben's speaker
// is a null sink whose monitor the test records with parec. While Ann
// transmits Ben's speaker plays the tone; after her stop it is silent.
#include "VoiceRoomFixture.h"

namespace {

class VoiceEndToEnd : public CVoiceRoomFixture {
protected:
    // Ann speaks to Ben; checks the tone at Ben's speaker and the silence after.
    void AnnSpeaksToBen(double minCoverage) {
        SeatAnnAndBenWithVoice();
        if (HasFatalFailure()) return;
        CTestClient& ann = *m_pAnn;
        CTestClient& ben = *m_pBen;

        CRecorder speaker;
        ASSERT_TRUE(speaker.Start(QStringLiteral("quillo_sink.monitor")));
        ASSERT_TRUE(speaker.WaitFor(kRate / 2));
        // Before anyone speaks: silence.
        std::size_t at = speaker.Pump();
        EXPECT_LT(ReadTone(speaker.Samples().data() + at - kRate / 4, kRate / 4, kToneHz).rms, 30);

        // Ann takes the floor and holds the space bar: 513 to her voice host,
        // then the talk start to the room.
        ann.SendRoom("7^1^");
        for (CTestClient* u : {&ann, &ben}) EXPECT_EQ(u->NextRoom(), "6^1^0^0^0^");
        ASSERT_TRUE(Post(0, VoiceHostMsg::StartTransmit));
        ann.SendRoom("8^1^");
        const std::size_t pressed = speaker.Pump();
        // The tone reaches Ben's speaker (well within the wait on a busy machine).
        std::size_t onset = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::size_t n = speaker.Pump();
                for (std::size_t w = std::max(pressed, onset); w + kRate / 10 <= n; w += kRate / 100) {
                    ToneReading r = ReadTone(speaker.Samples().data() + w, kRate / 10, kToneHz);
                    if (r.share > 0.5 && r.rms > 300) {
                        onset = w;
                        return true;
                    }
                    onset = w;
                }
                return false;
            },
            20000))
            << LogOf(0).toStdString() << LogOf(1).toStdString();
        // And stays for the two seconds Ann speaks.
        ASSERT_TRUE(speaker.WaitFor(onset + 2 * kRate));
        const double coverage = ToneCoverage(speaker.Samples().data() + onset, 2 * kRate, kToneHz, 300);
        EXPECT_GE(coverage, minCoverage);
        std::printf("the tone in %.0f %% of the 100 ms windows\n", coverage * 100);

        // She lets go: 514, talk stop. The speaker falls silent.
        ASSERT_TRUE(Post(0, VoiceHostMsg::StopTransmit));
        ann.SendRoom("9^1^");
        const std::size_t released = speaker.Pump();
        ASSERT_TRUE(speaker.WaitFor(released + kRate));  // what was on its way plays out
        const std::size_t quiet = speaker.Pump();
        ASSERT_TRUE(speaker.WaitFor(quiet + kRate));
        EXPECT_LT(ReadTone(speaker.Samples().data() + quiet, kRate, kToneHz).rms, 30);

        // Both close on 16 and say what went over the wire.
        for (std::size_t n : {0u, 1u}) {
            ASSERT_TRUE(Post(n, VoiceHostMsg::Close));
            EXPECT_TRUE(m_hosts[n]->waitForFinished(10000));
            EXPECT_EQ(m_hosts[n]->exitCode(), 0);
        }
        std::printf("Ann: %s\nBen: %s\n", LogOf(0).section(QLatin1Char('\n'), -2, -2).toUtf8().constData(),
                    LogOf(1).section(QLatin1Char('\n'), -2, -2).toUtf8().constData());
        EXPECT_TRUE(LogOf(0).contains(QRegularExpression(QStringLiteral("voice: sent [1-9][0-9]+ frames"))));
    }

};

}  // namespace

TEST_F(VoiceEndToEnd, TheToneReachesTheOtherMemberOnlyWhileTransmitting) {
    StartServer();
    AnnSpeaksToBen(0.9);
}

TEST_F(VoiceEndToEnd, TheToneSurvivesATenthOfTheDatagramsLostAtTheRelay) {
    StartServer({QStringLiteral("--voice-drop-percent"), QStringLiteral("10")});
    AnnSpeaksToBen(0.75);
}

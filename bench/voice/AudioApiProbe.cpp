// How much delay Qt Multimedia's audio classes put on the voice path here,
// next to what VoiceHost asks of PulseAudio directly: plays a tone through
// QAudioSink into the default sink of a private PulseAudio (a null sink) and
// times its onset on the sink's monitor; reports the buffer sizes QAudioSink
// and QAudioSource choose by default. Run by hand.
#include "CPulseTestServer.h"
#include "ToneAnalysis.h"
#include "VoiceRoomFixture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    CPulseTestServer pulse;
    if (!pulse.Start()) {
        std::fprintf(stderr, "no PulseAudio\n");
        return 77;
    }
    QCoreApplication app(argc, argv);
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    QAudioSource source(QMediaDevices::defaultAudioInput(), format);
    QIODevice* in = source.start();
    QTest::qWait(300);
    std::printf("QAudioSource: default buffer %.1f ms (%s)\n", source.bufferSize() / 96.0, in ? "running" : "failed");
    source.stop();

    CRecorder monitor;
    if (!monitor.Start(QStringLiteral("quillo_sink.monitor"), 5)) return 1;
    for (int i = 0; i < 100 && monitor.Pump() < 48000; ++i) QTest::qWait(100);

    // Qt's default buffer, then the 25 ms that VoiceHost asks for.
    for (qsizetype asked : {qsizetype(0), qsizetype(25 * 96)}) {
        std::vector<double> onsets;
        for (int round = 0; round < 10; ++round) {
            QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
            if (asked) sink.setBufferSize(asked);
            QIODevice* out = sink.start();
            if (!out) return 1;
            // Silence until the stream runs steadily, then the tone: its onset
            // at the monitor, from the moment it was written.
            double phase = 0;
            std::vector<std::int16_t> chunk;
            auto feed = [&](bool tone, int ms) {
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < ms) {
                    while (sink.bytesFree() >= 960) {
                        chunk.clear();
                        if (tone) AddSine(&chunk, 480, 440, 8000, &phase);
                        else chunk.assign(480, 0);
                        out->write(reinterpret_cast<const char*>(chunk.data()), 960);
                    }
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                    monitor.Pump();
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            };
            feed(false, 600);
            const auto written = CRecorder::Clock::now();
            feed(true, 600);
            auto onset = monitor.Onset(written, 1000);
            if (onset) onsets.push_back(std::chrono::duration<double, std::milli>(*onset - written).count());
            if (round == 0) std::printf("QAudioSink: buffer %.1f ms\n", sink.bufferSize() / 96.0);
            sink.stop();
            QTest::qWait(200);
        }
        std::sort(onsets.begin(), onsets.end());
        if (!onsets.empty())
            std::printf("QAudioSink: written to heard median %.1f ms, worst %.1f ms (%zu rounds)\n", onsets[onsets.size() / 2],
                        onsets.back(), onsets.size());
        else
            std::printf("QAudioSink: the tone never came through steadily\n");
    }
    return 0;
}

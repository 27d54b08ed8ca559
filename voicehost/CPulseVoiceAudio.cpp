/*
 * Runs voice on a PulseAudio threaded main loop. Open parses the relay and speaker arguments,
 * opens the voice socket and builds a CVoiceEngine that sends through it. It then registers on the
 * loop a socket watch, a repeating greeting timer and a context whose readiness creates the
 * capture and playback streams. Captured samples go to the engine in whole frames, and playback
 * requests are filled with frames the engine renders. Close takes the loop lock to detach and free
 * streams, context and events, stops the loop, then reports the engine's counters.
 */
#include "CPulseVoiceAudio.h"

#include "CVoiceEngine.h"
#include "CVoiceSocket.h"
#include "VoiceIds.h"
#include "VoicePacket.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstring>

namespace {

// Capture in 10 ms fragments; keep 30 ms queued at the sound server for
// playback, refilled 10 ms at a time.
constexpr std::uint32_t kBytesPerMs = voice::kSampleRate / 1000 * 2;
// All sizes are bytes of mono 16-bit audio, two bytes a sample, as kSpec describes.
constexpr std::uint32_t kCaptureFragmentBytes = 10 * kBytesPerMs;
constexpr std::uint32_t kPlaybackTargetBytes = 30 * kBytesPerMs;
constexpr std::uint32_t kPlaybackRequestBytes = 10 * kBytesPerMs;

std::int64_t NowMs() {
    using namespace std::chrono;
    // A monotonic clock, so wall-clock adjustments do not shift the times given to the engine.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const pa_sample_spec kSpec = {PA_SAMPLE_S16LE, voice::kSampleRate, 1};

struct LoopLock {
    // Holds the loop's lock for its scope; while it is held, loop-thread callbacks cannot run.
    explicit LoopLock(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop); }
    pa_threaded_mainloop* loop;
};

}  // namespace

CPulseVoiceAudio::CPulseVoiceAudio(std::string bindAddress, Reporter report)
    : m_strBind(std::move(bindAddress)), m_report(std::move(report)) {}

CPulseVoiceAudio::~CPulseVoiceAudio() { Close(); }

void CPulseVoiceAudio::ReportOnce(const std::string& line) {
    // Only the first failure line after each Open is reported, and none once Close has begun.
    if (m_bReportedFailure || m_bClosing) return;
    m_bReportedFailure = true;
    m_report(line);
}

void CPulseVoiceAudio::Open(const QString& voiceArg, const QString& startArg) {
    // Close comes first, so a second Open tears the previous session down; Close leaves m_bClosing
    // set, hence the reset.
    Close();
    m_bClosing = false;
    m_bReportedFailure = false;
    std::optional<voice::Endpoint> relay = voice::ParseEndpoint(voiceArg.toStdString());
    std::optional<voice::Speaker> self = voice::ParseSpeaker(startArg.toStdString());
    if (!relay || !self) {
        // Reported directly, not through ReportOnce, and nothing is opened.
        m_report("voice off: the start arguments name no voice channel");
        return;
    }
    m_pSocket = std::make_unique<CVoiceSocket>();
    std::string error;
    if (!m_pSocket->Open(m_strBind, relay->host, relay->port, &error)) {
        m_report("voice off: " + error);
        m_pSocket.reset();
        return;
    }
    CVoiceSocket* socket = m_pSocket.get();
    // The send callback holds the raw socket pointer, which is why Close resets the engine before
    // the socket.
    m_pEngine = std::make_unique<CVoiceEngine>(*self, [socket](std::string_view d) { socket->Send(d.data(), d.size()); });

    m_pLoop = pa_threaded_mainloop_new();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_pLoop);
    m_pSocketEvent = api->io_new(
        api, m_pSocket->Fd(), PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) { OnSocket(self); }, this);
    timeval now{};
    // Armed for the current time, so the first greeting goes out as soon as the loop runs;
    // OnGreetingTimer rearms it.
    m_pGreeting = api->time_new(
        api, pa_gettimeofday(&now),
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) { OnGreetingTimer(self); }, this);

    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "phone");
    m_pContext = pa_context_new_with_proplist(api, "Quillo voice", props);
    pa_proplist_free(props);
    // Streams are only created from this callback, once the context is ready.
    pa_context_set_state_callback(m_pContext, &CPulseVoiceAudio::OnContextState, this);
    // Never start a sound server of our own: the desktop's or none.
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        ReportOnce(std::string("no sound server (") + pa_strerror(pa_context_errno(m_pContext)) +
                   "): voice is off, the room goes on without it");
    // Started even when connecting failed, so the socket and the greetings keep working without
    // sound; from here on, callbacks run on the loop thread.
    pa_threaded_mainloop_start(m_pLoop);
}

void CPulseVoiceAudio::StartTransmit() {
    if (m_pEngine) m_pEngine->SetTransmitting(true);
}

void CPulseVoiceAudio::StopTransmit() {
    if (m_pEngine) m_pEngine->SetTransmitting(false);
}

void CPulseVoiceAudio::Close() {
    if (m_pLoop) {
        {
            LoopLock lock(m_pLoop);
            // Set under the lock, so any callback running after this sees it and ReportOnce stays
            // quiet.
            m_bClosing = true;
            if (m_pEngine) m_pEngine->SetTransmitting(false);
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_pLoop);
            for (pa_stream** s : {&m_pCapture, &m_pPlayback}) {
                if (!*s) continue;
                // Callbacks are detached first, so the disconnect's own state change reaches no
                // handler.
                pa_stream_set_state_callback(*s, nullptr, nullptr);
                pa_stream_disconnect(*s);
                pa_stream_unref(*s);
                *s = nullptr;
            }
            if (m_pContext) {
                pa_context_set_state_callback(m_pContext, nullptr, nullptr);
                pa_context_disconnect(m_pContext);
                pa_context_unref(m_pContext);
                m_pContext = nullptr;
            }
            if (m_pSocketEvent) api->io_free(m_pSocketEvent);
            if (m_pGreeting) api->time_free(m_pGreeting);
            m_pSocketEvent = nullptr;
            m_pGreeting = nullptr;
        }
        // Stopped after the lock is released: stopping waits for the loop thread, which may be
        // waiting for that lock.
        pa_threaded_mainloop_stop(m_pLoop);
        pa_threaded_mainloop_free(m_pLoop);
        m_pLoop = nullptr;
    }
    // Also set when there was no loop, as after an Open that stopped early.
    m_bClosing = true;
    if (m_pEngine) {
        CVoiceEngine::Stats s = m_pEngine->GetStats();
        m_report("voice: sent " + std::to_string(s.framesSent) + " frames (" + std::to_string(s.bytesSent) +
                 " bytes), received " + std::to_string(s.framesReceived) + " (" + std::to_string(s.bytesReceived) +
                 " bytes), dropped " + std::to_string(s.dropped) + ", rebuilt " + std::to_string(s.rebuilt) +
                 ", concealed " + std::to_string(s.concealed));
    }
    m_pEngine.reset();
    m_pSocket.reset();
    // Partial frames from this session must not carry over into the next Open.
    m_captured.clear();
    m_toPlay.clear();
}

void CPulseVoiceAudio::OnContextState(pa_context* c, void* self) {
    auto* me = static_cast<CPulseVoiceAudio*>(self);
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            me->CreateStreams();
            break;
        case PA_CONTEXT_FAILED:
            me->ReportOnce(std::string("no sound server (") + pa_strerror(pa_context_errno(c)) +
                           "): voice is off, the room goes on without it");
            break;
        case PA_CONTEXT_TERMINATED:
            me->ReportOnce("the sound server went away: voice is off, the room goes on without it");
            break;
        default:
            break;
    }
}

void CPulseVoiceAudio::CreateStreams() {
    m_pCapture = pa_stream_new(m_pContext, "Voice capture", &kSpec, nullptr);
    m_pPlayback = pa_stream_new(m_pContext, "Voice", &kSpec, nullptr);
    if (!m_pCapture || !m_pPlayback) {
        ReportOnce("the sound server refused the voice streams: voice is off");
        return;
    }
    // Callbacks are set before connecting, so no state change or data request is missed.
    for (pa_stream* s : {m_pCapture, m_pPlayback}) pa_stream_set_state_callback(s, &CPulseVoiceAudio::OnStreamState, this);
    pa_stream_set_read_callback(m_pCapture, &CPulseVoiceAudio::OnCaptureReady, this);
    pa_stream_set_write_callback(m_pPlayback, &CPulseVoiceAudio::OnPlaybackWanted, this);

    pa_buffer_attr capture{};
    // (uint32_t)-1 lets the server choose the value.
    capture.maxlength = static_cast<std::uint32_t>(-1);
    capture.fragsize = kCaptureFragmentBytes;
    // The default device (or $PULSE_SOURCE / $PULSE_SINK, which libpulse
    // reads for a null device name).
    pa_stream_connect_record(m_pCapture, nullptr, &capture, PA_STREAM_ADJUST_LATENCY);

    pa_buffer_attr playback{};
    playback.maxlength = static_cast<std::uint32_t>(-1);
    playback.tlength = kPlaybackTargetBytes;
    // Prebuffering is left at the server's default: playback starts once that much is queued.
    playback.prebuf = static_cast<std::uint32_t>(-1);
    playback.minreq = kPlaybackRequestBytes;
    pa_stream_connect_playback(m_pPlayback, nullptr, &playback, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
}

void CPulseVoiceAudio::OnStreamState(pa_stream* s, void* self) {
    auto* me = static_cast<CPulseVoiceAudio*>(self);
    pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_READY) {
        const pa_buffer_attr* a = pa_stream_get_buffer_attr(s);
        if (s == me->m_pCapture) {
            // Example: a fragsize of 10 * kBytesPerMs is reported as 10 ms.
            me->m_report(std::string("audio: capturing from ") + pa_stream_get_device_name(s) + " in " +
                         std::to_string(a ? a->fragsize / kBytesPerMs : 0) + " ms fragments");
        } else {
            me->m_report(std::string("audio: playing to ") + pa_stream_get_device_name(s) + " with " +
                         std::to_string(a ? a->tlength / kBytesPerMs : 0) + " ms buffered");
        }
    } else if (state == PA_STREAM_FAILED) {
        // Only reported: the other stream, the socket and the greetings go on.
        const char* what = s == me->m_pCapture ? "no input device" : "no output device";
        me->m_report(std::string("audio: ") + what + " (" + pa_strerror(pa_context_errno(me->m_pContext)) +
                     "): that direction of voice is off");
    }
}

void CPulseVoiceAudio::OnCaptureReady(pa_stream* s, std::size_t, void* self) {
    static_cast<CPulseVoiceAudio*>(self)->Capture(s);
}

void CPulseVoiceAudio::Capture(pa_stream* s) {
    // Drains everything readable, one fragment per peek.
    while (pa_stream_readable_size(s) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // On error, samples already gathered wait for the next callback before being framed.
        if (pa_stream_peek(s, &data, &bytes) < 0) return;
        // No data and no size means the buffer is empty; unlike a hole, it must not be dropped.
        if (bytes == 0) break;  // nothing after all
        std::size_t samples = bytes / 2;
        if (data) {
            const auto* pcm = static_cast<const short*>(data);
            m_captured.insert(m_captured.end(), pcm, pcm + samples);
        } else {
            m_captured.insert(m_captured.end(), samples, 0);  // a hole: silence
        }
        pa_stream_drop(s);
    }
    std::size_t used = 0;
    // Example: with 2.5 frames' worth held, two frames go to the engine and half a frame stays for
    // the next callback.
    while (m_captured.size() - used >= static_cast<std::size_t>(voice::kFrameSamples)) {
        m_pEngine->OnCaptured(m_captured.data() + used);
        used += voice::kFrameSamples;
    }
    // Erased once after the loop, not once per frame.
    m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<std::ptrdiff_t>(used));
}

void CPulseVoiceAudio::OnPlaybackWanted(pa_stream* s, std::size_t bytes, void* self) {
    static_cast<CPulseVoiceAudio*>(self)->Play(s, bytes);
}

void CPulseVoiceAudio::Play(pa_stream* s, std::size_t bytes) {
    std::size_t wanted = bytes / 2;
    // Whole frames are rendered until the request is covered. Example: a request of 1.5 frames
    // with nothing left over renders two frames, writes 1.5 and keeps half a frame for the next
    // request.
    while (m_toPlay.size() < wanted) {
        std::size_t at = m_toPlay.size();
        m_toPlay.resize(at + voice::kFrameSamples);
        m_pEngine->Render(m_toPlay.data() + at, NowMs());
    }
    // With no free callback, libpulse copies the samples, so m_toPlay can drop them right after.
    pa_stream_write(s, m_toPlay.data(), wanted * 2, nullptr, 0, PA_SEEK_RELATIVE);
    m_toPlay.erase(m_toPlay.begin(), m_toPlay.begin() + static_cast<std::ptrdiff_t>(wanted));
}

void CPulseVoiceAudio::OnSocket(void* self) {
    auto* me = static_cast<CPulseVoiceAudio*>(self);
    char buf[voice::kMaxDatagram];
    // A bounded batch per wake-up, so that a flood cannot starve the sound.
    for (int i = 0; i < 64; ++i) {
        long n = me->m_pSocket->Receive(buf, sizeof buf);
        // A negative result ends this wake-up's batch.
        if (n < 0) break;
        me->m_pEngine->OnDatagram(std::string_view(buf, static_cast<std::size_t>(n)), NowMs());
    }
}

void CPulseVoiceAudio::OnGreetingTimer(void* self) {
    auto* me = static_cast<CPulseVoiceAudio*>(self);
    me->m_pEngine->Greet();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(me->m_pLoop);
    timeval next{};
    // The next firing is now plus kHelloIntervalMs converted to microseconds: 1000 ms becomes
    // 1,000,000 µs.
    pa_timeval_add(pa_gettimeofday(&next), static_cast<pa_usec_t>(voice::kHelloIntervalMs) * PA_USEC_PER_MSEC);
    api->time_restart(me->m_pGreeting, &next);
}

/*
 * Implements the mixer device on a PulseAudio server reached through a threaded main loop. Connect
 * builds a Server, waits until the context is ready and the first server, sink and source info has
 * answered, and only then keeps it. From then on the loop thread's callbacks keep the cached
 * default sink, default source and monitor level current and queue change notices to the main
 * thread, where the listeners of open handles hear them. Main-thread reads and writes take the
 * loop's lock and use the cache, and writes are sent without waiting.
 */
#include "CPulseMixerDevice.h"

#include "SoundIds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// The lines and controls this device offers.
enum : std::uint32_t { kSpeakersLine = 1, kWaveOutLine = 2, kMicrophoneLine = 3 };
// Control ids handed out in MixerControlInfo and passed to GetValues, SetValues and listeners;
// both output lines share kSinkVolume and kSinkMute.
enum : std::uint32_t { kSinkVolume = 1, kSinkMute = 2, kSinkPeak = 3, kSourceVolume = 4 };

// A connection that failed is tried again after this long.
constexpr qint64 kRetryAfterMs = 2000;

// How often the level stream reports a peak (per second).
constexpr std::uint32_t kPeakRate = 30;

// Clamps a server volume into the mixer range, so anything at or above kMixerVolumeMax reads as
// kMixerVolumeMax.
std::int32_t ToMixer(pa_volume_t v) { return static_cast<std::int32_t>(std::min<pa_volume_t>(v, kMixerVolumeMax)); }
// The mixer maximum maps to PA_VOLUME_NORM, the server's 100 %; negatives become 0, and other
// values pass unchanged.
pa_volume_t ToServer(std::int32_t v) {
    return v >= kMixerVolumeMax ? PA_VOLUME_NORM : static_cast<pa_volume_t>(std::max<std::int32_t>(v, 0));
}

// Cached state of the default sink or source; callbacks use index and name to tell whether a
// report is about this device, and monitor holds the sink's monitor source used for metering.
struct Device {
    bool present = false;
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string description;
    std::string monitor;
    pa_cvolume volume{};
    bool mute = false;
};
}  // namespace

// Everything here is touched with the main loop's lock held: by the loop's
// thread in the callbacks, by the main thread around its calls.
struct CPulseMixerDevice::Server {
    // Receives the change notices on its own thread.
    CPulseMixerDevice* owner = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* peakStream = nullptr;
    // Set by OnState when the context is ready, cleared when it fails or terminates.
    bool ready = false;
    // Stays set once the context failed or terminated; Connect's wait gives up on it.
    bool failed = false;
    // Raised before each info request and lowered only in its final callback; Connect waits for 0.
    int pending = 0;  // outstanding info requests
    Device sink;
    Device source;
    std::string defaultSink;
    std::string defaultSource;
    // Latest absolute peak of the monitor stream, 0..1; reset to 0 when metering stops.
    float peak = 0.0f;
    // Whether any handle bound the peak meter; RestartMetering opens a stream only while it is
    // set.
    bool wantMetering = false;

    // Stops the loop thread first, so no callback runs while the stream and context are released.
    ~Server() {
        if (loop) pa_threaded_mainloop_stop(loop);
        if (peakStream) {
            pa_stream_disconnect(peakStream);
            pa_stream_unref(peakStream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }

    void Lock() { pa_threaded_mainloop_lock(loop); }
    void Unlock() { pa_threaded_mainloop_unlock(loop); }

    // Tells the main thread that a control changed.
    void Changed(std::uint32_t controlId) {
        // The notice runs later on owner's thread; the QPointer turns it into a no-op if the
        // device was deleted meanwhile.
        QPointer<CPulseMixerDevice> device = owner;
        QMetaObject::invokeMethod(
            owner, [device, controlId] { if (device) device->NotifyListeners(controlId); }, Qt::QueuedConnection);
    }

    // Callers never wait on or cancel a request, so its reference is dropped at once; a null
    // operation is ignored.
    static void Done(pa_operation* op) {
        if (op) pa_operation_unref(op);
    }

    // Runs on the loop thread on every state change; any state other than ready, failed or
    // terminated leaves both flags as they are.
    static void OnState(pa_context* c, void* self) {
        auto* s = static_cast<Server*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: s->ready = true; break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            s->ready = false;
            s->failed = true;
            break;
        default: break;
        }
    }

    // Counting before sending lets Connect's wait for pending == 0 also cover the info requests
    // OnServerInfo chains from this one.
    void AskServerInfo() {
        ++pending;
        Done(pa_context_get_server_info(context, &Server::OnServerInfo, this));
    }

    static void OnServerInfo(pa_context* c, const pa_server_info* info, void* self) {
        auto* s = static_cast<Server*>(self);
        // The decrement and any chained increments below happen in one callback under the lock, so
        // the waiter never sees 0 in between.
        --s->pending;
        if (!info) return;
        s->defaultSink = info->default_sink_name ? info->default_sink_name : "";
        s->defaultSource = info->default_source_name ? info->default_source_name : "";
        // A device is fetched only when the default differs from the cached name, so a server
        // event with unchanged defaults costs no further request.
        if (s->defaultSink != s->sink.name) {
            ++s->pending;
            Done(pa_context_get_sink_info_by_name(c, s->defaultSink.c_str(), &Server::OnSinkInfo, s));
        }
        if (s->defaultSource != s->source.name) {
            ++s->pending;
            Done(pa_context_get_source_info_by_name(c, s->defaultSource.c_str(), &Server::OnSourceInfo, s));
        }
    }

    // Called once per matching sink and then once with eol set; only the eol call settles pending.
    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
        auto* s = static_cast<Server*>(self);
        if (eol) {
            --s->pending;
            return;
        }
        // Accepts the default sink by name, or the cached sink by index when an event about it
        // asked by index; reports of other sinks are ignored.
        if (!info || (s->defaultSink != info->name && info->index != s->sink.index)) return;
        Device& d = s->sink;
        // A different device counts as a change of both volume and mute, so listeners reread both
        // even when the numbers happen to match.
        const bool newDevice = !d.present || d.name != info->name;
        const bool volumeChanged = newDevice || !pa_cvolume_equal(&d.volume, &info->volume);
        const bool muteChanged = newDevice || d.mute != (info->mute != 0);
        d.present = true;
        d.index = info->index;
        d.name = info->name;
        d.description = info->description ? info->description : info->name;
        d.monitor = info->monitor_source_name ? info->monitor_source_name : "";
        d.volume = info->volume;
        d.mute = info->mute != 0;
        // A new sink has a new monitor source, so the level stream is rebuilt before listeners
        // hear of the change.
        if (newDevice) s->RestartMetering();
        if (volumeChanged) s->Changed(kSinkVolume);
        if (muteChanged) s->Changed(kSinkMute);
    }

    // Same matching rules as OnSinkInfo for the default input; one notice covers a new device or a
    // volume change, and a mute change alone notifies nobody.
    static void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) {
        auto* s = static_cast<Server*>(self);
        if (eol) {
            --s->pending;
            return;
        }
        if (!info || (s->defaultSource != info->name && info->index != s->source.index)) return;
        Device& d = s->source;
        const bool changed = !d.present || d.name != info->name || !pa_cvolume_equal(&d.volume, &info->volume);
        d.present = true;
        d.index = info->index;
        d.name = info->name;
        d.description = info->description ? info->description : info->name;
        d.volume = info->volume;
        d.mute = info->mute != 0;
        if (changed) s->Changed(kSourceVolume);
    }

    // Any server event rereads the defaults; sink and source events count only for the cached
    // device's index.
    static void OnEvent(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
        auto* s = static_cast<Server*>(self);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            s->AskServerInfo();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == s->sink.index) {
            // Forgetting the name makes any later named default differ from the cache, so the next
            // server info fetches the new sink; the stream on the old monitor stops.
            if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
                s->sink.present = false;
                s->sink.name.clear();
                s->StopMetering();
            } else {
                ++s->pending;
                Done(pa_context_get_sink_info_by_index(c, index, &Server::OnSinkInfo, s));
            }
        } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && index == s->source.index) {
            if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
                s->source.present = false;
                s->source.name.clear();
            } else {
                ++s->pending;
                Done(pa_context_get_source_info_by_index(c, index, &Server::OnSourceInfo, s));
            }
        }
    }

    // --- the level stream on the sink's monitor ---------------------------
    void StopMetering() {
        // The read callback is cleared before disconnecting so nothing more arrives for the stream
        // being released; the level drops to 0.
        if (!peakStream) return;
        pa_stream_set_read_callback(peakStream, nullptr, nullptr);
        pa_stream_disconnect(peakStream);
        pa_stream_unref(peakStream);
        peakStream = nullptr;
        peak = 0.0f;
    }

    void RestartMetering() {
        StopMetering();
        // Opens a stream only when a meter is wanted, the context is ready and the sink has a
        // monitor; otherwise metering stays off until the next call.
        if (!wantMetering || !ready || !sink.present || sink.monitor.empty()) return;
        // One float channel at kPeakRate samples per second: with PA_STREAM_PEAK_DETECT the server
        // sends one peak value per sample instead of the audio itself.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kPeakRate, 1};
        peakStream = pa_stream_new(context, "Quillo level meter", &spec, nullptr);
        if (!peakStream) return;
        pa_stream_set_read_callback(peakStream, &Server::OnPeak, this);
        pa_buffer_attr attr{};
        // A maxlength of -1 lets the server choose; a fragsize of one float asks for each peak as
        // soon as it is measured.
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = sizeof(float);
        // PA_STREAM_DONT_MOVE keeps the stream on this monitor; PA_STREAM_ADJUST_LATENCY has the
        // server honour the small fragment size.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                                          PA_STREAM_ADJUST_LATENCY);
        // A failed connect releases the stream at once, leaving peakStream null, so UpdateMetering
        // tries again on its next call.
        if (pa_stream_connect_record(peakStream, sink.monitor.c_str(), &attr, flags) < 0) StopMetering();
    }

    static void OnPeak(pa_stream* stream, std::size_t, void* self) {
        auto* s = static_cast<Server*>(self);
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Drains everything readable, keeping only the last float of each fragment, so after the
        // loop peak holds the newest value.
        while (pa_stream_readable_size(stream) > 0) {
            if (pa_stream_peek(stream, &data, &bytes) < 0) return;
            // Zero bytes means the buffer is empty, and nothing may be dropped then; a hole (data
            // null, bytes nonzero) is dropped without touching the peak.
            if (bytes == 0) return;
            if (data) {
                // The newest peak of the fragment counts.
                const auto* values = static_cast<const float*>(data);
                const std::size_t n = bytes / sizeof(float);
                if (n > 0) {
                    const float v = std::fabs(values[n - 1]);
                    // A non-finite sample reads as silence; others are clamped, so 1.3 becomes 1.
                    s->peak = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
                }
            }
            pa_stream_drop(stream);
        }
    }
};

CPulseMixerDevice::CPulseMixerDevice(QObject* parent) : QObject(parent) {}

// Destroying the unique_ptr runs ~Server, which stops the loop thread.
CPulseMixerDevice::~CPulseMixerDevice() = default;

// Made lazily with the application object as parent; if that deletes it, the QPointer goes null
// and the next call makes a fresh one.
CPulseMixerDevice* CPulseMixerDevice::Shared() {
    static QPointer<CPulseMixerDevice> shared;
    if (!shared) shared = new CPulseMixerDevice(QCoreApplication::instance());
    return shared;
}

bool CPulseMixerDevice::IsConnected() const {
    if (!m_pServer) return false;
    m_pServer->Lock();
    // Read under the lock because the loop thread writes it.
    const bool ready = m_pServer->ready;
    m_pServer->Unlock();
    return ready;
}

bool CPulseMixerDevice::Connect(int timeoutMs) {
    if (IsConnected()) return true;
    // Each binding of a panel asks; a server that just failed is not asked
    // again at once, so that opening the panel waits for it only once.
    if (m_lastFailure.isValid() && !m_lastFailure.hasExpired(kRetryAfterMs)) return false;
    // The clock is invalidated only on success, so every failed return below blocks new attempts
    // for kRetryAfterMs.
    m_lastFailure.start();
    // A server still held here is no longer ready, so it is dropped before a new one is built.
    m_pServer.reset();
    auto server = std::make_unique<Server>();
    server->owner = this;
    server->loop = pa_threaded_mainloop_new();
    // An early return destroys the partial server; ~Server releases whatever was created.
    if (!server->loop) return false;
    server->context = pa_context_new(pa_threaded_mainloop_get_api(server->loop), "Quillo");
    if (!server->context) return false;
    pa_context_set_state_callback(server->context, &Server::OnState, server.get());
    pa_context_set_subscribe_callback(server->context, &Server::OnEvent, server.get());
    // PA_CONTEXT_NOAUTOSPAWN: a missing server is not started, and the connection fails instead.
    if (pa_context_connect(server->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    if (pa_threaded_mainloop_start(server->loop) < 0) return false;

    // Waits, the lock held except while sleeping, until done() or the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    Server* s = server.get();
    const auto waitFor = [s, &deadline](auto done) {
        while (!done()) {
            if (s->failed || deadline.hasExpired()) return false;
            s->Unlock();
            QThread::msleep(5);
            s->Lock();
        }
        return true;
    };
    // The state callback may already have run; waitFor then returns at once.
    s->Lock();
    bool ok = waitFor([s] { return s->ready; });
    if (ok) {
        // Subscribing to sink, source and server events keeps the cache following changes made by
        // any program.
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                              PA_SUBSCRIPTION_MASK_SERVER);
        Server::Done(pa_context_subscribe(s->context, mask, nullptr, nullptr));
        s->AskServerInfo();
        // Waits until the server info and the sink and source info it chains have all answered, so
        // the first reads find the defaults cached.
        ok = waitFor([s] { return s->pending == 0; });
    }
    s->Unlock();
    if (!ok) return false;
    // Only a fully answered server is kept; on failure or timeout the local one is destroyed along
    // with its loop thread.
    m_pServer = std::move(server);
    m_lastFailure.invalidate();
    // Handles that bound the meter before this connection get their stream back.
    UpdateMetering();
    return true;
}

bool CPulseMixerDevice::IsMetering() const {
    if (!m_pServer) return false;
    m_pServer->Lock();
    const bool on = m_pServer->peakStream != nullptr;
    m_pServer->Unlock();
    return on;
}

// Reports one device only when a connection is up or made within 3000 ms.
int CPulseMixerDevice::DeviceCount() { return Connect(3000) ? 1 : 0; }

int CPulseMixerDevice::Open(IMixerListener* listener) {
    if (!IsConnected()) return 0;
    // Handles are never reused; 0 is returned only when there is no connected server.
    const int handle = m_nNextHandle++;
    m_listeners[handle] = listener;
    return handle;
}

void CPulseMixerDevice::Close(int handle) {
    m_listeners.erase(handle);
    // Closing the last handle that bound the meter stops the level stream.
    if (m_meterHandles.erase(handle)) UpdateMetering();
}

// Also the handle check for the getters: 0 for an unknown handle or a missing server.
int CPulseMixerDevice::DestinationCount(int handle) { return m_listeners.count(handle) && m_pServer ? 1 : 0; }

bool CPulseMixerDevice::GetDestination(int handle, int index, MixerLineInfo& line) {
    if (index != 0 || !DestinationCount(handle)) return false;
    m_pServer->Lock();
    const Device& sink = m_pServer->sink;
    // The counts drop to 0 while the sink is absent; the second name keeps at most the first 16
    // characters of the device name.
    line = {kSpeakersLine, kMixerDstSpeakers, sink.present ? sink.volume.channels : 0, 2, sink.present ? 2 : 0,
            sink.description, sink.name.substr(0, 16)};
    m_pServer->Unlock();
    return true;
}

bool CPulseMixerDevice::GetSource(int handle, int destinationIndex, int connection, MixerLineInfo& line) {
    if (destinationIndex != 0 || !DestinationCount(handle)) return false;
    m_pServer->Lock();
    const Device& sink = m_pServer->sink;
    const Device& source = m_pServer->source;
    bool ok = true;
    // Connection 0 is the wave-out line on the sink, 1 the microphone on the default source; any
    // other index fails.
    if (connection == 0)
        line = {kWaveOutLine, kMixerSrcWaveOut, sink.present ? sink.volume.channels : 0, 0, sink.present ? 3 : 0,
                "Wave output", "Wave"};
    else if (connection == 1)
        line = {kMicrophoneLine, kMixerSrcMicrophone, source.present ? source.volume.channels : 0, 0,
                source.present ? 1 : 0, source.description, source.name.substr(0, 16)};
    else
        ok = false;
    m_pServer->Unlock();
    return ok;
}

bool CPulseMixerDevice::GetControlByType(int handle, std::uint32_t lineId, std::uint32_t controlType,
                                         MixerControlInfo& control) {
    if (!DestinationCount(handle)) return false;
    const bool output = lineId == kSpeakersLine || lineId == kWaveOutLine;
    // Both output lines share the sink volume; the microphone line has the source volume.
    if (controlType == kMixerCtVolume && (output || lineId == kMicrophoneLine)) {
        control = {output ? kSinkVolume : kSourceVolume, kMixerCtVolume, 0, 0, "Volume", "Volume", 0,
                   kMixerVolumeMax, kMixerVolumeSteps};
        return true;
    }
    if (controlType == kMixerCtMute && output) {
        control = {kSinkMute, kMixerCtMute, kMixerCtFlagUniform, 0, "Mute", "Mute", 0, 1, 1};
        return true;
    }
    if (controlType == kMixerCtPeakMeter && lineId == kWaveOutLine) {
        control = {kSinkPeak, kMixerCtPeakMeter, kMixerCtFlagUniform, 0, "Peak", "Peak meter", -kMixerPeakMax - 1,
                   kMixerPeakMax, 0};
        // Asking for the peak meter registers the handle as a meter user, which starts the level
        // stream.
        m_meterHandles.insert(handle);
        UpdateMetering();
        return true;
    }
    return false;
}

// Matches the stream to whether any handle wants metering, and also reopens a wanted stream that
// is missing, for instance after RestartMetering found no monitor.
void CPulseMixerDevice::UpdateMetering() {
    if (!m_pServer) return;
    m_pServer->Lock();
    const bool want = !m_meterHandles.empty();
    if (want != m_pServer->wantMetering || (want && !m_pServer->peakStream)) {
        m_pServer->wantMetering = want;
        if (want) m_pServer->RestartMetering();
        else m_pServer->StopMetering();
    }
    m_pServer->Unlock();
}

bool CPulseMixerDevice::GetValues(int handle, std::uint32_t controlId, int channels, int items,
                                  std::int32_t* values) {
    // Only single-item controls exist here, and channels must match the device's channel count
    // exactly, e.g. 2 for a stereo sink.
    if (!m_listeners.count(handle) || !m_pServer || items != 1 || channels < 1) return false;
    m_pServer->Lock();
    const Server& s = *m_pServer;
    bool ok = s.ready;
    if (ok) {
        switch (controlId) {
        case kSinkVolume:
        case kSourceVolume: {
            const Device& d = controlId == kSinkVolume ? s.sink : s.source;
            ok = d.present && d.volume.channels == channels;
            for (int c = 0; ok && c < channels; ++c) values[c] = ToMixer(d.volume.values[c]);
            break;
        }
        case kSinkMute:
            ok = s.sink.present && channels == 1;
            if (ok) values[0] = s.sink.mute ? 1 : 0;
            break;
        case kSinkPeak:
            ok = s.sink.present && channels == 1;
            // The 0..1 peak is scaled and rounded: 0.5 gives half of kMixerPeakMax.
            if (ok) values[0] = static_cast<std::int32_t>(std::lround(s.peak * kMixerPeakMax));
            break;
        default: ok = false;
        }
    }
    m_pServer->Unlock();
    return ok;
}

bool CPulseMixerDevice::SetValues(int handle, std::uint32_t controlId, int channels, int items,
                                  const std::int32_t* values) {
    // Same checks as GetValues: one item, and a known handle on a server.
    if (!m_listeners.count(handle) || !m_pServer || items != 1 || channels < 1) return false;
    m_pServer->Lock();
    Server& s = *m_pServer;
    bool ok = s.ready;
    if (ok) {
        switch (controlId) {
        case kSinkVolume:
        case kSourceVolume: {
            Device& d = controlId == kSinkVolume ? s.sink : s.source;
            ok = d.present && d.volume.channels == channels;
            if (!ok) break;
            // Starts from the cached volume so its channel count is kept and only the values
            // change.
            pa_cvolume volume = d.volume;
            for (int c = 0; c < channels; ++c) volume.values[c] = ToServer(values[c]);
            // The cache takes the new values at once, so a read right after the write sees them
            // before the server's own change event comes back through OnSinkInfo.
            d.volume = volume;
            Server::Done(controlId == kSinkVolume
                             ? pa_context_set_sink_volume_by_index(s.context, d.index, &volume, nullptr, nullptr)
                             : pa_context_set_source_volume_by_index(s.context, d.index, &volume, nullptr, nullptr));
            break;
        }
        case kSinkMute:
            ok = s.sink.present && channels == 1;
            if (!ok) break;
            // Cached at once for the same reason as the volume.
            s.sink.mute = values[0] != 0;
            Server::Done(pa_context_set_sink_mute_by_index(s.context, s.sink.index, s.sink.mute, nullptr, nullptr));
            break;
        default: ok = false;
        }
    }
    m_pServer->Unlock();
    return ok;
}

void CPulseMixerDevice::NotifyListeners(std::uint32_t controlId) {
    // A listener may close its handle (or others) while hearing of it.
    const auto listeners = m_listeners;
    // A handle closed during the loop is skipped by the count check; one opened during it is not
    // told.
    for (const auto& [handle, listener] : listeners)
        if (listener && m_listeners.count(handle)) listener->OnMixerControlChange(handle, controlId);
}

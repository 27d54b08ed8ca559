// The voice host's real audio: PulseAudio's API (served by PulseAudio or by
// PipeWire's pipewire-pulse) through its threaded main loop.
//
// Capture runs from the start to the end of the room, from the default
// input (or $PULSE_SOURCE), in 10 ms fragments assembled into 20 ms frames;
// StartTransmit() makes the next whole frame go out at once, so a speaker's
// first words are not cut by a capture that would first have to start.
// Playback to the default output (or $PULSE_SINK) is driven by the sound
// server's requests: each request renders frames from the jitter buffers.
// The UDP socket to the relay is watched by the same loop, so every piece
// of voice state lives on that one thread.
//
// Without a sound server or without devices the voice host keeps running:
// it says so once through the reporter, the relay still learns where it
// listens, and the room goes on with text chat and the talk queue.
#pragma once

#include "IVoiceAudio.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVoiceEngine;
class CVoiceSocket;
struct pa_context;
struct pa_io_event;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

class CPulseVoiceAudio : public IVoiceAudio {
public:
    // report receives one line for each thing the user should know (from the
    // audio thread, or from the caller's thread during Open and Close).
    using Reporter = std::function<void(const std::string& line)>;

    CPulseVoiceAudio(std::string bindAddress, Reporter report);
    ~CPulseVoiceAudio() override;

    void Open(const QString& voiceArg, const QString& startArg) override;
    void StartTransmit() override;
    void StopTransmit() override;
    void Close() override;

private:
    static void OnContextState(pa_context* c, void* self);
    static void OnStreamState(pa_stream* s, void* self);
    static void OnCaptureReady(pa_stream* s, std::size_t bytes, void* self);
    static void OnPlaybackWanted(pa_stream* s, std::size_t bytes, void* self);
    static void OnSocket(void* self);
    static void OnGreetingTimer(void* self);

    void CreateStreams();
    void Capture(pa_stream* s);
    void Play(pa_stream* s, std::size_t bytes);
    void ReportOnce(const std::string& line);

    std::string m_strBind;
    Reporter m_report;
    std::unique_ptr<CVoiceSocket> m_pSocket;
    std::unique_ptr<CVoiceEngine> m_pEngine;
    pa_threaded_mainloop* m_pLoop = nullptr;
    pa_context* m_pContext = nullptr;
    pa_stream* m_pCapture = nullptr;
    pa_stream* m_pPlayback = nullptr;
    pa_io_event* m_pSocketEvent = nullptr;
    pa_time_event* m_pGreeting = nullptr;
    std::vector<short> m_captured;  // samples of the frame being assembled
    std::vector<short> m_toPlay;    // rendered samples the sound server has not asked for yet
    bool m_bReportedFailure = false;
    bool m_bClosing = false;
};

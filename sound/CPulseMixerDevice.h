// The mixer of the desktop's sound server, through PulseAudio's API
// (PipeWire serves it too):
//
//   destination "speakers" (4)      the default output device (sink)
//     volume, mute                    the sink's volume and mute
//   source "wave-out" (4104)        what plays on that device: the same
//     volume, mute                    sink volume and mute
//     peak meter                      the level of what the sink plays, from
//                                     a peak-detecting record stream on its
//                                     monitor (only while a meter is bound)
//   source "microphone" (4099)      the default input device (source)
//     volume                          the source's volume
//
// Volumes are 0..65535 per channel (the server's 100 % and above show as
// 65535); the meter is 0..32767. The device follows the server: a change of
// volume or mute made anywhere, or a new default device, is told to every
// open handle on the main thread. Without a reachable server there is no
// mixer device (DeviceCount() is 0).
//
// The server is talked to from a thread of its own (a threaded main loop);
// what it reports is kept here and read without waiting. Writes are sent
// without waiting for the answer.
#pragma once

#include "IMixerDevice.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>
#include <set>

class CPulseMixerDevice : public QObject, public IMixerDevice {
    Q_OBJECT
public:
    explicit CPulseMixerDevice(QObject* parent = nullptr);
    ~CPulseMixerDevice() override;

    // The program's one device, made on first use (owned by the application).
    static CPulseMixerDevice* Shared();

    // Connects to the server if not yet connected; waits at most timeoutMs.
    bool Connect(int timeoutMs);
    bool IsConnected() const;
    // Whether the level stream runs (some meter is bound).
    bool IsMetering() const;

    int DeviceCount() override;
    int Open(IMixerListener* listener) override;
    void Close(int handle) override;
    int DestinationCount(int handle) override;
    bool GetDestination(int handle, int index, MixerLineInfo& line) override;
    bool GetSource(int handle, int destinationIndex, int connection, MixerLineInfo& line) override;
    bool GetControlByType(int handle, std::uint32_t lineId, std::uint32_t controlType,
                          MixerControlInfo& control) override;
    bool GetValues(int handle, std::uint32_t controlId, int channels, int items, std::int32_t* values) override;
    bool SetValues(int handle, std::uint32_t controlId, int channels, int items, const std::int32_t* values) override;

    struct Server;  // the connection and what the server reported

private:
    void NotifyListeners(std::uint32_t controlId);
    void UpdateMetering();

    std::unique_ptr<Server> m_pServer;
    std::map<int, IMixerListener*> m_listeners;
    std::set<int> m_meterHandles;
    int m_nNextHandle = 1;
    QElapsedTimer m_lastFailure;
};

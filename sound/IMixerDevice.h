// The system's audio mixer as the mixer bindings see it: one device with
// destination lines (where sound goes: the speakers), each fed by source
// lines (what plays there: wave output, the microphone), and on each line
// controls of a type (volume, mute, peak meter) with per-channel 32-bit
// values between the control's bounds.
//
// A binding opens the device with a listener and receives, on the main
// thread, a notification whenever a control's value changed (by anybody:
// this program, another mixer, the keyboard's volume keys).
//
// Implementations: CPulseMixerDevice (the desktop's sound server) and
// CMemoryMixerDevice (tests).
#pragma once

#include <cstdint>
#include <string>

struct MixerLineInfo {
    std::uint32_t lineId = 0;
    std::uint32_t componentType = 0;
    int channels = 0;
    int connections = 0;  // source lines of a destination
    int controls = 0;
    std::string name;
    std::string shortName;
};

struct MixerControlInfo {
    std::uint32_t controlId = 0;
    std::uint32_t controlType = 0;
    std::uint32_t flags = 0;
    int multipleItems = 0;
    std::string shortName;
    std::string name;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    int steps = 0;
};

class IMixerListener {
public:
    virtual ~IMixerListener() = default;
    // A control's value changed; handle is the one the listener opened.
    virtual void OnMixerControlChange(int handle, std::uint32_t controlId) = 0;
};

class IMixerDevice {
public:
    virtual ~IMixerDevice() = default;

    // Number of mixer devices in the system (0 or 1 here).
    virtual int DeviceCount() = 0;
    // Opens the device; the listener (may be null) hears of changes until
    // Close. Returns a handle > 0, or 0 when it cannot be opened.
    virtual int Open(IMixerListener* listener) = 0;
    virtual void Close(int handle) = 0;

    virtual int DestinationCount(int handle) = 0;
    virtual bool GetDestination(int handle, int index, MixerLineInfo& line) = 0;
    virtual bool GetSource(int handle, int destinationIndex, int connection, MixerLineInfo& line) = 0;
    virtual bool GetControlByType(int handle, std::uint32_t lineId, std::uint32_t controlType,
                                  MixerControlInfo& control) = 0;

    // channels x items values, channel-major.
    virtual bool GetValues(int handle, std::uint32_t controlId, int channels, int items, std::int32_t* values) = 0;
    virtual bool SetValues(int handle, std::uint32_t controlId, int channels, int items,
                           const std::int32_t* values) = 0;
};

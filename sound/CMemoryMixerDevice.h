// A mixer device held in memory, for tests: lines and controls are added by
// the test, values can be changed "from outside" (as another mixer would),
// and every change is told to every open handle at once, on the calling
// thread.
#pragma once

#include "IMixerDevice.h"

#include <map>
#include <memory>
#include <vector>

class CMemoryMixerDevice : public IMixerDevice {
public:
    // Adds a destination line; returns its line id.
    std::uint32_t AddDestination(std::uint32_t componentType, const std::string& name, int channels);
    // Adds a source line to the destination with that line id; returns its line id.
    std::uint32_t AddSource(std::uint32_t destinationId, std::uint32_t componentType, const std::string& name,
                            int channels);
    // Adds a control to a line; its values start at initial (channels x
    // items of them, channels being 1 for a uniform control). Returns its id.
    std::uint32_t AddControl(std::uint32_t lineId, MixerControlInfo control, std::vector<std::int32_t> initial);

    // The usual sound card: speakers (channels) fed by wave output (volume
    // 0..65535 in 50 steps, mute, peak meter) and the microphone (volume).
    static std::unique_ptr<CMemoryMixerDevice> Speakers(int channels, int micChannels);

    // A change made elsewhere: stores the values and notifies every handle.
    void ChangeFromOutside(std::uint32_t controlId, std::vector<std::int32_t> values);
    const std::vector<std::int32_t>& Values(std::uint32_t controlId) const;
    std::uint32_t ControlId(std::uint32_t lineComponentType, std::uint32_t controlType) const;

    void SetPresent(bool present) { m_bPresent = present; }
    void SetOpenFails(bool fails) { m_bOpenFails = fails; }
    void SetReadsFail(bool fail) { m_bReadsFail = fail; }
    int OpenHandles() const { return static_cast<int>(m_listeners.size()); }
    int Writes() const { return m_nWrites; }

    int DeviceCount() override { return m_bPresent ? 1 : 0; }
    int Open(IMixerListener* listener) override;
    void Close(int handle) override;
    int DestinationCount(int handle) override;
    bool GetDestination(int handle, int index, MixerLineInfo& line) override;
    bool GetSource(int handle, int destinationIndex, int connection, MixerLineInfo& line) override;
    bool GetControlByType(int handle, std::uint32_t lineId, std::uint32_t controlType,
                          MixerControlInfo& control) override;
    bool GetValues(int handle, std::uint32_t controlId, int channels, int items, std::int32_t* values) override;
    bool SetValues(int handle, std::uint32_t controlId, int channels, int items, const std::int32_t* values) override;

private:
    struct Line {
        MixerLineInfo info;
        std::vector<std::uint32_t> sources;  // line ids, for a destination
        std::vector<std::uint32_t> controls;
    };
    struct Control {
        MixerControlInfo info;
        std::vector<std::int32_t> values;
    };
    void Notify(std::uint32_t controlId);
    Line* FindLine(std::uint32_t lineId);

    std::map<std::uint32_t, Line> m_lines;
    std::vector<std::uint32_t> m_destinations;
    std::map<std::uint32_t, Control> m_controls;
    std::map<int, IMixerListener*> m_listeners;
    std::uint32_t m_nNextId = 1;
    int m_nNextHandle = 1;
    int m_nWrites = 0;
    bool m_bPresent = true;
    bool m_bOpenFails = false;
    bool m_bReadsFail = false;
};

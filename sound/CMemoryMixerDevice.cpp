/*
 * Implements the in-memory mixer: a test builds lines and controls with the Add methods (or the
 * Speakers preset), then the code under test opens a handle and walks destinations, sources and
 * controls through the IMixerDevice calls. Lines and controls draw ids from one counter, and
 * handles come from another counter that starts at 1, so 0 is never a valid id or handle. Writes
 * are clamped and counted, and every value change, whether written or made from outside, goes
 * through Notify to all open handles.
 */
#include "CMemoryMixerDevice.h"

#include "SoundIds.h"

#include <algorithm>
#include <stdexcept>

// Destinations are also listed in m_destinations in the order they are added, and that is the
// index order GetDestination uses.
std::uint32_t CMemoryMixerDevice::AddDestination(std::uint32_t componentType, const std::string& name, int channels) {
    const std::uint32_t id = m_nNextId++;
    Line line;
    line.info = {id, componentType, channels, 0, 0, name, name.substr(0, 16)};
    m_lines[id] = line;
    m_destinations.push_back(id);
    return id;
}

std::uint32_t CMemoryMixerDevice::AddSource(std::uint32_t destinationId, std::uint32_t componentType,
                                            const std::string& name, int channels) {
    Line* dest = FindLine(destinationId);
    // An unknown destination id throws std::invalid_argument instead of adding a source with no
    // destination.
    if (!dest) throw std::invalid_argument("no such destination");
    const std::uint32_t id = m_nNextId++;
    dest->sources.push_back(id);
    // Keeps the destination's connection count equal to its source list, because callers loop over
    // connections when they search for sources.
    dest->info.connections = static_cast<int>(dest->sources.size());
    Line line;
    line.info = {id, componentType, channels, 0, 0, name, name.substr(0, 16)};
    m_lines[id] = line;
    return id;
}

std::uint32_t CMemoryMixerDevice::AddControl(std::uint32_t lineId, MixerControlInfo control,
                                             std::vector<std::int32_t> initial) {
    Line* line = FindLine(lineId);
    if (!line) throw std::invalid_argument("no such line");
    // The control id comes from the same counter as line ids, and any controlId passed in is
    // overwritten.
    control.controlId = m_nNextId++;
    line->controls.push_back(control.controlId);
    // Keeps the line's control count current, since CMixerBase refuses a line that reports fewer
    // than one control.
    line->info.controls = static_cast<int>(line->controls.size());
    // The initial values are stored as given; their count must be channels x items, or later reads
    // and writes of this control fail.
    m_controls[control.controlId] = Control{control, std::move(initial)};
    return control.controlId;
}

// Ids in the result: speakers 1, wave 2, microphone 3, wave volume 4, mute 5, peak 6, microphone
// volume 7.
std::unique_ptr<CMemoryMixerDevice> CMemoryMixerDevice::Speakers(int channels, int micChannels) {
    auto device = std::make_unique<CMemoryMixerDevice>();
    const auto speakers = device->AddDestination(kMixerDstSpeakers, "Speakers", channels);
    const auto wave = device->AddSource(speakers, kMixerSrcWaveOut, "Wave", channels);
    const auto mic = device->AddSource(speakers, kMixerSrcMicrophone, "Microphone", micChannels);
    // Volume is not uniform, so it holds one value per channel, each starting at 0; mute and peak
    // are uniform and hold a single value.
    const auto volume = [](int n) {
        MixerControlInfo c{0, kMixerCtVolume, 0, 0, "Volume", "Volume", 0, kMixerVolumeMax, kMixerVolumeSteps};
        return std::pair{c, std::vector<std::int32_t>(static_cast<std::size_t>(n), 0)};
    };
    auto [waveVolume, waveValues] = volume(channels);
    device->AddControl(wave, waveVolume, waveValues);
    device->AddControl(wave, {0, kMixerCtMute, kMixerCtFlagUniform, 0, "Mute", "Mute", 0, 1, 1}, {0});
    device->AddControl(wave, {0, kMixerCtPeakMeter, kMixerCtFlagUniform, 0, "Peak", "Peak", -32768, kMixerPeakMax, 0},
                       {0});
    auto [micVolume, micValues] = volume(micChannels);
    device->AddControl(mic, micVolume, micValues);
    return device;
}

void CMemoryMixerDevice::ChangeFromOutside(std::uint32_t controlId, std::vector<std::int32_t> values) {
    auto it = m_controls.find(controlId);
    if (it == m_controls.end()) throw std::invalid_argument("no such control");
    // Values are stored as given, with no clamping or size check, and every open handle is
    // notified.
    it->second.values = std::move(values);
    Notify(controlId);
}

const std::vector<std::int32_t>& CMemoryMixerDevice::Values(std::uint32_t controlId) const {
    // std::map::at throws std::out_of_range for an unknown id.
    return m_controls.at(controlId).values;
}

std::uint32_t CMemoryMixerDevice::ControlId(std::uint32_t lineComponentType, std::uint32_t controlType) const {
    // Lines are searched in ascending id order, and the first line of that component type with a
    // matching control wins; 0, never a real id, means none was found.
    for (const auto& [id, line] : m_lines) {
        if (line.info.componentType != lineComponentType) continue;
        for (std::uint32_t c : line.controls)
            if (m_controls.at(c).info.controlType == controlType) return c;
    }
    return 0;
}

int CMemoryMixerDevice::Open(IMixerListener* listener) {
    // Handles start at 1, so the 0 returned when the device is absent or set to fail tells callers
    // that the open failed.
    if (!m_bPresent || m_bOpenFails) return 0;
    const int handle = m_nNextHandle++;
    m_listeners[handle] = listener;
    return handle;
}

// Closing an unknown or already closed handle does nothing.
void CMemoryMixerDevice::Close(int handle) { m_listeners.erase(handle); }

int CMemoryMixerDevice::DestinationCount(int handle) {
    // An unknown handle sees no destinations.
    return m_listeners.count(handle) ? static_cast<int>(m_destinations.size()) : 0;
}

bool CMemoryMixerDevice::GetDestination(int handle, int index, MixerLineInfo& line) {
    if (!m_listeners.count(handle) || index < 0 || index >= static_cast<int>(m_destinations.size())) return false;
    line = m_lines.at(m_destinations[static_cast<std::size_t>(index)]).info;
    return true;
}

bool CMemoryMixerDevice::GetSource(int handle, int destinationIndex, int connection, MixerLineInfo& line) {
    MixerLineInfo dest;
    if (!GetDestination(handle, destinationIndex, dest)) return false;
    // This goes through GetDestination, so the handle and index checks apply here too.
    const auto& sources = m_lines.at(dest.lineId).sources;
    if (connection < 0 || connection >= static_cast<int>(sources.size())) return false;
    line = m_lines.at(sources[static_cast<std::size_t>(connection)]).info;
    return true;
}

bool CMemoryMixerDevice::GetControlByType(int handle, std::uint32_t lineId, std::uint32_t controlType,
                                          MixerControlInfo& control) {
    const Line* line = m_listeners.count(handle) ? FindLine(lineId) : nullptr;
    if (!line) return false;
    for (std::uint32_t c : line->controls) {
        if (m_controls.at(c).info.controlType == controlType) {
            control = m_controls.at(c).info;
            return true;
        }
    }
    return false;
}

bool CMemoryMixerDevice::GetValues(int handle, std::uint32_t controlId, int channels, int items,
                                   std::int32_t* values) {
    auto it = m_controls.find(controlId);
    // The requested shape must match the stored count exactly: a stereo volume (two values) reads
    // with channels 2 and items 1, while asking for a uniform mute with channels 2 fails.
    // SetReadsFail affects only reads.
    if (m_bReadsFail || !m_listeners.count(handle) || it == m_controls.end() || channels < 1 || items < 1 ||
        static_cast<std::size_t>(channels) * static_cast<std::size_t>(items) != it->second.values.size())
        return false;
    std::copy(it->second.values.begin(), it->second.values.end(), values);
    return true;
}

bool CMemoryMixerDevice::SetValues(int handle, std::uint32_t controlId, int channels, int items,
                                   const std::int32_t* values) {
    auto it = m_controls.find(controlId);
    if (!m_listeners.count(handle) || it == m_controls.end() || channels < 1 || items < 1 ||
        static_cast<std::size_t>(channels) * static_cast<std::size_t>(items) != it->second.values.size())
        return false;
    const auto& info = it->second.info;
    // Each value is clamped to the control's range; for example, a mute written as 5 is stored as
    // 1.
    for (std::size_t i = 0; i < it->second.values.size(); ++i)
        it->second.values[i] = std::clamp(values[i], info.minimum, info.maximum);
    ++m_nWrites;
    // The writer's own handle is notified as well, just as with a change from outside.
    Notify(controlId);
    return true;
}

void CMemoryMixerDevice::Notify(std::uint32_t controlId) {
    // A listener may close its handle while hearing of the change.
    const auto listeners = m_listeners;
    for (const auto& [handle, listener] : listeners)
        if (listener && m_listeners.count(handle)) listener->OnMixerControlChange(handle, controlId);
}

CMemoryMixerDevice::Line* CMemoryMixerDevice::FindLine(std::uint32_t lineId) {
    auto it = m_lines.find(lineId);
    // Returns a pointer into m_lines, and std::map keeps it valid while other lines are added.
    return it == m_lines.end() ? nullptr : &it->second;
}

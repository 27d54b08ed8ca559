/*
 * Binds one mixer control: Init opens a device handle, finds the destination line by component
 * type, optionally finds a source line under it, then finds the control by type, and sizes a value
 * buffer of channels x items. GetControlValue and SetControlValue move that buffer from and to the
 * device. Every failure goes through Fail, which closes the handle and frees the buffer so that
 * IsBound turns false, then reports the reason to the debug log and to the shared diagnostic sink.
 */
#include "CMixerBase.h"

#include "SoundIds.h"

#include <QLoggingCategory>

#include <cstdio>

namespace {
// Messages below warning level in this category are off by default, so diagnostics stay silent
// unless debug logging is enabled for it.
Q_LOGGING_CATEGORY(lcMixer, "quillo.mixer", QtWarningMsg)

CMixerBase::DiagnosticSink& Sink() {
    // One sink is shared by every instance and set through SetDiagnosticSink; while it is empty,
    // only the log receives the text.
    static CMixerBase::DiagnosticSink sink;
    return sink;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    // Formats as eight upper-case hex digits; for example, 255 becomes "0x000000FF".
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The largest buffer a control may ask for: a line has a handful of
// channels and a list control a few dozen items.
constexpr int kMaxChannels = 32;
constexpr int kMaxItems = 256;
}  // namespace

CMixerBase::CMixerBase(IMixerDevice* device) : m_pDevice(device) {}

// Destruction releases the device handle.
CMixerBase::~CMixerBase() { Close(); }

void CMixerBase::SetDiagnosticSink(DiagnosticSink sink) { Sink() = std::move(sink); }

void CMixerBase::Diagnose(const std::string& origin, const std::string& text) {
    qCDebug(lcMixer, "%s: %s", origin.c_str(), text.c_str());
    if (Sink()) Sink()(origin, text);
}

int CMixerBase::Fail(const std::string& text) {
    // Closing first leaves the object unbound, so a failed Init never keeps a stale handle or
    // buffer.
    Close();
    Diagnose("CMixerBase::Init", text);
    return 0;
}

void CMixerBase::Close() {
    // A handle of 0 was never opened and is not passed to the device.
    if (m_nHandle && m_pDevice) m_pDevice->Close(m_nHandle);
    m_nHandle = 0;
    m_values.clear();
    // shrink_to_fit also releases the memory; the empty buffer alone is what marks the object
    // unbound.
    m_values.shrink_to_fit();
}

int CMixerBase::Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType,
                     IMixerListener* listener) {
    // The types and the listener are kept before any check, so Rebind can repeat this binding even
    // after a failure.
    m_nDestinationType = destinationType;
    m_nSourceType = sourceType;
    m_nControlType = controlType;
    m_pListener = listener;
    if (!m_pDevice || m_pDevice->DeviceCount() < 1) return Fail("No mixer device present");
    // Releases any earlier handle before opening a new one, so calling Init twice does not leave a
    // handle open.
    Close();
    m_nHandle = m_pDevice->Open(listener);
    if (!m_nHandle) return Fail("Could not open mixer device");

    MixerLineInfo line;
    int destinationIndex = -1;
    const int destinations = m_pDevice->DestinationCount(m_nHandle);
    for (int i = 0; i < destinations; ++i) {
        MixerLineInfo candidate;
        // The first destination of the requested component type is taken, and any later one of the
        // same type is ignored.
        if (m_pDevice->GetDestination(m_nHandle, i, candidate) && candidate.componentType == destinationType) {
            line = candidate;
            destinationIndex = i;
            break;
        }
    }
    if (destinationIndex < 0)
        return Fail("Warning: the destination line \n" + std::to_string(destinationType) + "\nwas not found.");
    m_strDstLineName = line.name;

    // Without a source type, the control is looked up on the destination line itself.
    if (sourceType != kMixerSrcNone) {
        bool found = false;
        const MixerLineInfo destination = line;
        for (int c = 0; c < destination.connections && !found; ++c) {
            MixerLineInfo candidate;
            if (m_pDevice->GetSource(m_nHandle, destinationIndex, c, candidate) &&
                candidate.componentType == sourceType) {
                line = candidate;
                found = true;
            }
        }
        if (!found)
            return Fail("Warning: the source line \n" + std::to_string(sourceType) +
                        "\n not found.\n\n(Associated to Destination line \n" + m_strDstLineName + ")");
    }
    // At this point line is the source line if one was requested, otherwise the destination, and
    // its channel count sizes the buffer.
    m_nChannels = line.channels;
    m_strSrcLineName = line.name;
    m_strSrcLineShortName = line.shortName;
    if (line.controls < 1) return Fail("No controls available for this audio line: " + line.name);

    if (!m_pDevice->GetControlByType(m_nHandle, line.lineId, controlType, m_control))
        return Fail("Could not find specified mixer control. Associated Windows control will be disabled.\n"
                    "Control type: " + Hex(controlType) + ",\n\nDest line type: " + std::to_string(destinationType) +
                    ",\nSrc  line type: " + std::to_string(sourceType) + "\n");

    // A uniform control holds one value for all channels: on a stereo line a mute gives 1 x 1, a
    // volume 2 x 1, and a multiple control with 4 items 2 x 4.
    m_nDetailChannels = (m_control.flags & kMixerCtFlagUniform) ? 1 : m_nChannels;
    m_nDetailItems = (m_control.flags & kMixerCtFlagMultiple) ? m_control.multipleItems : 1;
    switch (m_control.controlType & kMixerCtUnitsMask) {
    case kMixerCtUnitsBoolean:
    case kMixerCtUnitsSigned:
    case kMixerCtUnitsUnsigned:
    case kMixerCtUnitsDecibels:
    case kMixerCtUnitsPercent: break;
    default: return Fail("Control uses unknown units.");
    }
    // A device that reports no channels or absurd counts binds nothing.
    if (m_nDetailChannels < 1 || m_nDetailChannels > kMaxChannels || m_nDetailItems < 1 ||
        m_nDetailItems > kMaxItems)
        return Fail("Control uses unknown units.");
    // The buffer starts zeroed, and callers read the real values with GetControlValue.
    m_values.assign(static_cast<std::size_t>(m_nDetailChannels * m_nDetailItems), 0);
    return 1;
}

// Uses the types and listener stored by the last Init.
int CMixerBase::Rebind() { return Init(m_nDestinationType, m_nSourceType, m_nControlType, m_pListener); }

int CMixerBase::GetControlValue() {
    // An unbound object returns 0 without touching the device.
    if (!IsBound()) return 0;
    return m_pDevice->GetValues(m_nHandle, m_control.controlId, m_nDetailChannels, m_nDetailItems, m_values.data())
               ? 1
               : 0;
}

int CMixerBase::SetControlValue() {
    if (!IsBound()) return 0;
    return m_pDevice->SetValues(m_nHandle, m_control.controlId, m_nDetailChannels, m_nDetailItems, m_values.data())
               ? 1
               : 0;
}

// One control of the audio mixer, found by the type of its destination line,
// of its source line and of the control itself, with a buffer of its values
// (channels x items 32-bit values) that Read fills and Write sends.
//
// Binding fails quietly: each reason hands a diagnostic text to the
// diagnostic sink, which shows nothing to the user (by default the text only
// goes to the debug log, category "quillo.mixer").
#pragma once

#include "IMixerDevice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMixerBase {
public:
    using DiagnosticSink = std::function<void(const std::string& origin, const std::string& text)>;

    explicit CMixerBase(IMixerDevice* device);
    virtual ~CMixerBase();
    CMixerBase(const CMixerBase&) = delete;
    CMixerBase& operator=(const CMixerBase&) = delete;

    // Binds the control; the listener hears of its changes. 1 on success,
    // 0 on failure (the mixer is then closed and the buffer freed).
    int Init(std::uint32_t destinationType, std::uint32_t sourceType, std::uint32_t controlType,
             IMixerListener* listener);
    // Reads the control's values into the buffer / writes the buffer to the
    // control; 1 on success.
    int GetControlValue();
    int SetControlValue();
    // Closes the mixer and frees the buffer (unbound again).
    void Close();
    // Binds the same control again (the line may have changed its channels,
    // e.g. when the system's output device changed). 1 on success.
    int Rebind();

    bool IsBound() const { return m_nHandle != 0 && !m_values.empty(); }
    int Handle() const { return m_nHandle; }
    const MixerControlInfo& Control() const { return m_control; }
    int LineChannels() const { return m_nChannels; }
    int DetailChannels() const { return m_nDetailChannels; }
    int DetailItems() const { return m_nDetailItems; }
    std::vector<std::int32_t>& Values() { return m_values; }
    const std::vector<std::int32_t>& Values() const { return m_values; }
    const std::string& DestinationName() const { return m_strDstLineName; }
    const std::string& SourceName() const { return m_strSrcLineName; }

    // Whether the notification is about this binding's control.
    bool IsOwnChange(int handle, std::uint32_t controlId) const {
        return IsBound() && handle == m_nHandle && controlId == m_control.controlId;
    }

    static void SetDiagnosticSink(DiagnosticSink sink);
    static void Diagnose(const std::string& origin, const std::string& text);

private:
    int Fail(const std::string& text);

    IMixerDevice* m_pDevice;
    std::uint32_t m_nDestinationType = 0;
    std::uint32_t m_nSourceType = 0;
    std::uint32_t m_nControlType = 0;
    IMixerListener* m_pListener = nullptr;
    std::string m_strDstLineName;
    std::string m_strSrcLineName;
    std::string m_strSrcLineShortName;
    int m_nHandle = 0;
    MixerControlInfo m_control;
    int m_nChannels = 0;
    int m_nDetailChannels = 0;
    int m_nDetailItems = 0;
    std::vector<std::int32_t> m_values;
};

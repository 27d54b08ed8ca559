// Audio that does nothing but remember whether it would be sending.
#pragma once

#include "IVoiceAudio.h"

class CNullVoiceAudio : public IVoiceAudio {
public:
    void Open(const QString& voiceArg, const QString& startArg) override;
    void StartTransmit() override;
    void StopTransmit() override;
    void Close() override;

    bool IsOpen() const { return m_bOpen; }
    bool IsTransmitting() const { return m_bTransmitting; }

private:
    bool m_bOpen = false;
    bool m_bTransmitting = false;
};

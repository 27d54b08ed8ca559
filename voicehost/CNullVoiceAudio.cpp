/*
 * Only tracks two flags: transmitting starts only while open, and Close clears both.
 */
#include "CNullVoiceAudio.h"

void CNullVoiceAudio::Open(const QString&, const QString&) { m_bOpen = true; }

void CNullVoiceAudio::StartTransmit() { m_bTransmitting = m_bOpen; }

void CNullVoiceAudio::StopTransmit() { m_bTransmitting = false; }

void CNullVoiceAudio::Close() {
    m_bTransmitting = false;
    m_bOpen = false;
}

/*
 * Logs each command before passing it to the audio, and tracks whether transmission is on so that
 * a close while transmitting first stops it, then closes the audio, then asks to quit. After the
 * close every message is refused.
 */
#include "CVoiceHostCommands.h"

#include "CVoiceHostLog.h"
#include "IVoiceAudio.h"
#include "NetIds.h"

CVoiceHostCommands::CVoiceHostCommands(IVoiceAudio& audio, const CVoiceHostLog& log, QObject* parent)
    : QObject(parent), m_audio(audio), m_log(log) {}

void CVoiceHostCommands::Start(const QString& voiceArg, const QString& startArg) {
    m_log.Append(QStringLiteral("start ") + voiceArg + QLatin1Char(' ') + startArg);
    m_audio.Open(voiceArg, startArg);
}

bool CVoiceHostCommands::OnMessage(int msg, quint64 wParam, qint64) {
    // lParam is ignored; once closed, nothing counts as a command, so a second close does nothing.
    if (wParam != kVoiceHostWParam || m_bClosed) return false;
    switch (msg) {
        case VoiceHostMsg::StartTransmit:
            m_log.Append(QStringLiteral("transmit on"));
            m_audio.StartTransmit();
            m_bTransmitting = true;
            return true;
        case VoiceHostMsg::StopTransmit:
            m_log.Append(QStringLiteral("transmit off"));
            m_audio.StopTransmit();
            m_bTransmitting = false;
            return true;
        case VoiceHostMsg::Close:
            m_log.Append(QStringLiteral("quit"));
            if (m_bTransmitting) m_audio.StopTransmit();
            m_bTransmitting = false;
            m_audio.Close();
            m_bClosed = true;
            emit quitRequested();
            return true;
        default:
            return false;
    }
}

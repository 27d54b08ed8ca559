// The voice host's commands as window messages from the client: 513 starts
// sending the user's voice, 514 stops it, 16 ends the voice host. A message
// counts only with wParam 9999; anything else is ignored.
#pragma once

#include <QObject>
#include <QString>

class CVoiceHostLog;
class IVoiceAudio;

class CVoiceHostCommands : public QObject {
    Q_OBJECT
public:
    CVoiceHostCommands(IVoiceAudio& audio, const CVoiceHostLog& log, QObject* parent = nullptr);

    // Opens the audio with the two start arguments and logs the start.
    void Start(const QString& voiceArg, const QString& startArg);

    // One posted message; returns whether it was a command.
    bool OnMessage(int msg, quint64 wParam, qint64 lParam);

    bool IsTransmitting() const { return m_bTransmitting; }

signals:
    // The close command arrived; the audio is already closed.
    void quitRequested();

private:
    IVoiceAudio& m_audio;
    const CVoiceHostLog& m_log;
    bool m_bTransmitting = false;
    bool m_bClosed = false;
};

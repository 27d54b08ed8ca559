// Plays the program's wave sounds ("inviteSound", "joinSound", ...) by name,
// asynchronously, from the resource ":/sounds/<name>.wav". Starting a sound
// stops the one still playing. Without an audio device, or when the sound
// is missing, nothing is heard and nothing fails.
//
// Every request is recorded (name, in order) so that tests can check which
// sounds a window played; SetOutputEnabled(false) keeps the record but never
// touches the audio system.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSoundEffect;

class CWaveSound : public QObject {
    Q_OBJECT
public:
    // Callable from any thread; playback itself happens on the main thread.
    static void PlayWave(const QString& name);

    static QStringList PlayedLog();
    static void ClearPlayedLog();
    // Called (on the requesting thread) for every request.
    static void SetPlayHook(std::function<void(const QString& name)> hook);
    // On by default; off when the environment holds QUILLO_NO_SOUND=1.
    static void SetOutputEnabled(bool enabled);
    static bool OutputEnabled();

    // The resource path of a sound name.
    static QString ResourcePath(const QString& name);

private:
    explicit CWaveSound(QObject* parent);
    static CWaveSound* Instance();
    void Start(const QString& name);

    QHash<QString, QSoundEffect*> m_effects;
};

/*
 * Records every sound request in a bounded, mutex-guarded log and hands it to an optional hook.
 * When output is on and the name is a plain word, the sound is then played on the main thread.
 * Requests from other threads are queued to the application object. A lazily created instance,
 * parented to the application, keeps one QSoundEffect per name and stops the others before
 * starting one.
 */
#include "CWaveSound.h"

#include <QCoreApplication>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace {

QMutex g_logMutex;
QStringList g_playedLog;
std::function<void(const QString&)> g_playHook;
// Atomic because any thread reads and writes it; it stays -1 until SetOutputEnabled or the first
// OutputEnabled call settles it.
std::atomic<int> g_outputEnabled{-1};  // -1: not yet decided from the environment

QPointer<CWaveSound> g_instance;

// Bounds the record when nobody clears it (a long-running program).
constexpr int kMaxLogEntries = 1000;

// Sound names come from our own code, but a name is a path component.
bool IsPlainName(const QString& name) {
    // Letters, digits, '_' and '-' only, at most 64 characters, so a name cannot add '/' or '.' to
    // the resource path.
    if (name.isEmpty() || name.size() > 64) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) return false;
    return true;
}

}  // namespace

CWaveSound::CWaveSound(QObject* parent) : QObject(parent) {}

QString CWaveSound::ResourcePath(const QString& name) {
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

void CWaveSound::SetOutputEnabled(bool enabled) { g_outputEnabled = enabled ? 1 : 0; }

bool CWaveSound::OutputEnabled() {
    int state = g_outputEnabled.load();
    if (state < 0) {
        state = qgetenv("QUILLO_NO_SOUND") == "1" ? 0 : 1;
        g_outputEnabled = state;
    }
    return state == 1;
}

QStringList CWaveSound::PlayedLog() {
    QMutexLocker lock(&g_logMutex);
    return g_playedLog;
}

void CWaveSound::ClearPlayedLog() {
    QMutexLocker lock(&g_logMutex);
    g_playedLog.clear();
}

void CWaveSound::SetPlayHook(std::function<void(const QString&)> hook) {
    QMutexLocker lock(&g_logMutex);
    g_playHook = std::move(hook);
}

void CWaveSound::PlayWave(const QString& name) {
    std::function<void(const QString&)> hook;
    {
        QMutexLocker lock(&g_logMutex);
        // Dropping the oldest entry first keeps the log at 1000 entries at most.
        if (g_playedLog.size() >= kMaxLogEntries) g_playedLog.removeFirst();
        g_playedLog.append(name);
        hook = g_playHook;
    }
    // The hook is copied under the lock and called after it is released, so a hook may call
    // PlayedLog or SetPlayHook without blocking on the same mutex.
    if (hook) hook(name);

    if (!OutputEnabled() || !IsPlainName(name)) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() != app->thread()) {
        // Runs later on the application's thread, where Instance creates the object if needed.
        QMetaObject::invokeMethod(app, [name] { if (CWaveSound* s = Instance()) s->Start(name); },
                                  Qt::QueuedConnection);
        return;
    }
    if (CWaveSound* s = Instance()) s->Start(name);
}

CWaveSound* CWaveSound::Instance() {
    if (!g_instance && QCoreApplication::instance())
        g_instance = new CWaveSound(QCoreApplication::instance());  // dies with the application
    return g_instance;
}

void CWaveSound::Start(const QString& name) {
    const QString path = ResourcePath(name);
    if (!QFile::exists(path)) return;
    if (QMediaDevices::audioOutputs().isEmpty()) return;

    QSoundEffect*& effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    for (QSoundEffect* other : std::as_const(m_effects))
        if (other != effect && other->isPlaying()) other->stop();
    // Stopping first makes a repeat of the same name start again from the beginning.
    effect->stop();
    effect->play();
}

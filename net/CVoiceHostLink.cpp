/*
 * Starts the external voice host program and sends it commands through a named endpoint found by
 * m_strTitle. Wire texts are CP-1252 and are converted to UTF-8 for Qt. Start closes any running
 * instance, launches the program detached, and plays the join sound if the endpoint exists right
 * after the launch.
 */
#include "CVoiceHostLink.h"

#include "CConnection.h"
#include "CNamedEndpoint.h"
#include "CWaveSound.h"
#include "Cp1252.h"
#include "NetIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

QString FromWire(const std::string& text) { return QString::fromStdString(cp1252::ToUtf8(text)); }

}  // namespace

CVoiceHostLink& CVoiceHostLink::Instance() {
    static CVoiceHostLink link;
    return link;
}

CVoiceHostLink::CVoiceHostLink() : m_strTitle(QString::fromLatin1(kVoiceHostTitle)) {}

QString CVoiceHostLink::ProgramDir() const {
    // An empty setting falls back to the running program's directory.
    return m_strProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_strProgramDir;
}

QString CVoiceHostLink::ProgramPath() const {
    return ProgramDir() + QLatin1Char('/') + QString::fromLatin1(kVoiceHostProgram);
}

QString CVoiceHostLink::CommandLine(const std::string& voiceArg, const std::string& startArg) const {
    return ProgramPath() + QLatin1Char(' ') + FromWire(voiceArg) + QLatin1Char(' ') + FromWire(startArg);
}

QStringList CVoiceHostLink::Arguments(const std::string& voiceArg, const std::string& startArg) {
    return {FromWire(voiceArg), FromWire(startArg)};
}

QStringList CVoiceHostLink::StartArguments(const std::string& voiceArg, const std::string& startArg) {
    QStringList args = Arguments(voiceArg, startArg);
    // The voice goes out from the client's own local address, as its
    // connections do, so that clients sharing a machine keep their voices apart.
    const QHostAddress local = CConnection::LocalAddress();
    if (!local.isNull()) args << QStringLiteral("--bind") << local.toString();
    return args;
}

bool CVoiceHostLink::PostToVoiceHost(int msg, qint64 lParam) const {
    // Makes up to kVoiceHostPostAttempts attempts with no pause between them, stopping at the
    // first that succeeds.
    for (int attempt = 0; attempt < kVoiceHostPostAttempts; ++attempt) {
        if (CNamedEndpoint::Post(m_strTitle, msg, kVoiceHostWParam, lParam)) return true;
    }
    return false;
}

void CVoiceHostLink::Start(const std::string& voiceArg, const std::string& startArg) {
    // The close command's result is ignored; the start goes ahead either way.
    if (CNamedEndpoint::Exists(m_strTitle)) PostToVoiceHost(VoiceHostMsg::Close);
    // The launch result is not checked. The working directory is the current one, while the
    // program comes from ProgramDir.
    QProcess::startDetached(ProgramPath(), StartArguments(voiceArg, startArg), QDir::currentPath());
    // Checked immediately after the launch, so the sound plays only if the endpoint is already
    // present at that moment.
    if (CNamedEndpoint::Exists(m_strTitle)) CWaveSound::PlayWave(QString::fromLatin1(kJoinSound));
}

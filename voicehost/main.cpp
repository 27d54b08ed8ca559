// VoiceHost: the voice process of a room. The client starts it with two
// arguments (the room server's voice argument "HOST:PORT" and the voice
// start argument "ROOM.SEAT.VOREID.KEY"), optionally followed by
// "--bind ADDR", the client's own local address, and commands it through
// the endpoint "Parlo Voice Host".
#include "CNamedEndpoint.h"
#include "CPulseVoiceAudio.h"
#include "CVoiceHostCommands.h"
#include "CVoiceHostLog.h"
#include "NetIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace {

// A voice host that is being replaced may still hold the endpoint for a
// moment after its close command; wait this long before giving up.
constexpr int kRegisterRetryMs = 100;
constexpr int kRegisterAttempts = 30;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString voiceArg = args.value(1);
    const QString startArg = args.value(2);
    QString bindAddress;
    for (int i = 3; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--bind")) bindAddress = args[i + 1];
    const QString title = QString::fromLatin1(kVoiceHostTitle);

    CVoiceHostLog log(QDir::current().filePath(QString::fromLatin1(kVoiceHostLogName)));
    // The audio reports from its own thread; the log is written on this one.
    CPulseVoiceAudio audio(bindAddress.toStdString(), [&app, &log](const std::string& line) {
        QString text = QString::fromStdString(line);
        if (QThread::currentThread() == app.thread()) {
            log.Append(text);
        } else {
            QMetaObject::invokeMethod(&app, [&log, text] { log.Append(text); }, Qt::QueuedConnection);
        }
    });
    CVoiceHostCommands commands(audio, log);
    CNamedEndpoint endpoint;
    QObject::connect(&endpoint, &CNamedEndpoint::messageReceived, &commands, &CVoiceHostCommands::OnMessage);
    QObject::connect(&commands, &CVoiceHostCommands::quitRequested, &app, [&endpoint] {
        endpoint.Unregister();
        QCoreApplication::exit(0);
    });

    int attempts = 0;
    QTimer retry;
    retry.setInterval(kRegisterRetryMs);
    auto tryRegister = [&] {
        if (endpoint.Register(title)) {
            retry.stop();
            commands.Start(voiceArg, startArg);
        } else if (++attempts >= kRegisterAttempts) {
            // Another voice host holds the endpoint and stays: it is the one.
            retry.stop();
            QCoreApplication::exit(1);
        }
    };
    QObject::connect(&retry, &QTimer::timeout, &app, tryRegister);
    QTimer::singleShot(0, &app, [&] {
        tryRegister();
        if (!endpoint.IsRegistered() && attempts < kRegisterAttempts) retry.start();
    });
    int rc = app.exec();
    audio.Close();
    return rc;
}

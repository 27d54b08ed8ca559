/*
 * Opens a local-socket connection to the endpoint, writes one command line, then waits up to
 * timeoutMs for a single reply line and reports whether it begins with "ok".
 */
#include "CAdminClient.h"

#include <QElapsedTimer>
#include <QLocalSocket>

bool CAdminClient::Send(const QString& name, const QString& line, QString* answer, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        *answer = QStringLiteral("no parlo-server answers at %1 (%2)").arg(name, socket.errorString());
        return false;
    }
    socket.write(line.toUtf8() + '\n');
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    // All waits share one deadline: each gets only the time left, so several partial reads cannot
    // stretch the total past timeoutMs.
    while (!socket.canReadLine() && clock.elapsed() < timeoutMs) {
        if (!socket.waitForReadyRead(static_cast<int>(timeoutMs - clock.elapsed()))) break;
    }
    if (!socket.canReadLine()) {
        *answer = QStringLiteral("the server did not answer");
        return false;
    }
    *answer = QString::fromUtf8(socket.readLine()).trimmed();
    return answer->startsWith(QLatin1String("ok"));
}

/*
 * Writes timestamped lines to stderr only while verbose logging is on; tracing of received
 * requests passes through the same gate.
 */
#include "ServerLog.h"

#include "MsgCodec.h"
#include "MsgTypes.h"

#include <QDateTime>

#include <cstdio>

namespace {
bool g_bVerbose = false;
bool g_bTrace = false;
}

void SetServerLogVerbose(bool verbose) { g_bVerbose = verbose; }
bool ServerLogVerbose() { return g_bVerbose; }

void ServerLog(const QString& line) {
    if (!g_bVerbose) return;
    // The prefix is the local time of day, such as "14:03:07.512 ", followed by the line.
    QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")).toUtf8() +
                      line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

void SetServerLogTrace(bool trace) { g_bTrace = trace; }

void ServerTrace(const char* server, int userId, const std::string& text) {
    // Trace output also needs verbose, since it goes through ServerLog. Keep-alives are skipped
    // because a client sends one every 5 s.
    if (!g_bTrace || GetMsgType(text) == ClientMsg::KeepAlive) return;
    ServerLog(QStringLiteral("%1 <- %2: %3").arg(QLatin1String(server)).arg(userId).arg(QString::fromLatin1(text)));
}

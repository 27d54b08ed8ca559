#include "ServerLog.h"

#include <QDateTime>

#include <cstdio>

namespace {
bool g_bVerbose = false;
}

void SetServerLogVerbose(bool verbose) { g_bVerbose = verbose; }
bool ServerLogVerbose() { return g_bVerbose; }

void ServerLog(const QString& line) {
    if (!g_bVerbose) return;
    QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")).toUtf8() +
                      line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

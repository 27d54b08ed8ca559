/*
 * Appends one line per call, opening and closing the file each time; a file that would pass the
 * limit is first moved to "<path>.1".
 */
#include "CVoiceHostLog.h"

#include "VoiceIds.h"

#include <QFile>

CVoiceHostLog::CVoiceHostLog(QString path, qint64 maxBytes)
    : m_strPath(std::move(path)), m_nMaxBytes(maxBytes > 0 ? maxBytes : voice::kMaxLogBytes) {}

bool CVoiceHostLog::Append(const QString& line) const {
    // A line is cut to a quarter of the limit (65536 bytes of 256 KiB), so it always fits a fresh
    // file.
    const QByteArray bytes = line.toUtf8().left(static_cast<int>(m_nMaxBytes / 4)) + '\n';
    QFile file(m_strPath);
    if (file.exists() && file.size() + bytes.size() > m_nMaxBytes) {
        const QString previous = m_strPath + QStringLiteral(".1");
        QFile::remove(previous);
        if (!QFile::rename(m_strPath, previous)) QFile::remove(m_strPath);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

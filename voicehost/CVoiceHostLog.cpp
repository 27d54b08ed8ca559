#include "CVoiceHostLog.h"

#include <QFile>

CVoiceHostLog::CVoiceHostLog(QString path) : m_strPath(std::move(path)) {}

bool CVoiceHostLog::Append(const QString& line) const {
    QFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    const QByteArray bytes = line.toUtf8() + '\n';
    return file.write(bytes) == bytes.size() && file.flush();
}

// What the voice host was told and how its voice went, one line per event,
// appended to a file in its working directory. Each line is written and
// flushed at once, so that whoever reads the file sees it even if the
// process ends abruptly. The file stays bounded: once it would grow past
// its limit it becomes "<name>.1" (replacing an older one) and a new file
// starts.
#pragma once

#include <QString>

class CVoiceHostLog {
public:
    explicit CVoiceHostLog(QString path, qint64 maxBytes = 0);

    // False when the line could not be written (the voice host goes on).
    bool Append(const QString& line) const;

    QString Path() const { return m_strPath; }

private:
    QString m_strPath;
    qint64 m_nMaxBytes;
};

// What the voice host was told, one line per event, appended to a file in
// its working directory. Each line is written and flushed at once, so that
// whoever reads the file sees it even if the process ends abruptly.
#pragma once

#include <QString>

class CVoiceHostLog {
public:
    explicit CVoiceHostLog(QString path);

    // False when the line could not be written (the voice host goes on).
    bool Append(const QString& line) const;

    QString Path() const { return m_strPath; }

private:
    QString m_strPath;
};

#include "CAccountSecretFile.h"

#include "ProtocolState.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString CAccountSecretFile::Path() { return QDir::current().filePath(QString::fromLatin1(kFileName)); }

std::string CAccountSecretFile::Load() {
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A secret is at most 64 characters; more than a line of it is not one.
    const std::string text = file.read(128).trimmed().toStdString();
    return IsWellFormedAccountSecret(text) ? text : std::string();
}

bool CAccountSecretFile::Save(const std::string& secret) {
    QSaveFile file(Path());
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The temporary file is the one renamed into place: it is made private
    // before the secret is written into it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray line = QByteArray::fromStdString(secret) + '\n';
    if (file.write(line) != line.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

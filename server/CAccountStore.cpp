#include "CAccountStore.h"

#include "CUserProfile.h"
#include "Cp1252.h"
#include "ServerLog.h"

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace {

// New Vore IDs start above this, so that ids have a few digits from the start.
constexpr int kFirstIdBase = 1000;

// Texts travel in Windows-1252; the database holds them readable, as UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(cp1252::ToUtf8(s)); }

void BindProfile(QSqlQuery& q, const CUserProfile& p) {
    q.bindValue(QStringLiteral(":name"), Text(p.m_strName));
    q.bindValue(QStringLiteral(":nickname"), Text(p.m_strNickname));
    q.bindValue(QStringLiteral(":email"), Text(p.m_strEmail));
    q.bindValue(QStringLiteral(":age"), Text(p.m_strAgeGroup));
    q.bindValue(QStringLiteral(":gender"), p.m_nGender);
    q.bindValue(QStringLiteral(":zip"), Text(p.m_strZipCode));
    q.bindValue(QStringLiteral(":country"), Text(p.m_strCountry));
    q.bindValue(QStringLiteral(":now"), QDateTime::currentSecsSinceEpoch());
}

}  // namespace

CAccountStore::CAccountStore() {
    static int s_nCount = 0;
    m_strConnection = QStringLiteral("parlo-accounts-%1").arg(++s_nCount);
}

CAccountStore::~CAccountStore() { Close(); }

bool CAccountStore::Open(const QString& dir, QString* error) {
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strConnection);
    db.setDatabaseName(QDir(dir).filePath(QStringLiteral("accounts.sqlite")));
    if (!db.open()) {
        *error = QStringLiteral("cannot open the account database: %1").arg(db.lastError().text());
        return false;
    }
    m_bOpen = true;
    QSqlQuery q(db);
    // WAL with normal syncing: a login costs no disk flush of its own, and a
    // crash loses at most the last moments, never the consistency of the file.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL, nickname TEXT NOT NULL, email TEXT NOT NULL,"
        " age_group TEXT NOT NULL, gender INTEGER NOT NULL, zip_code TEXT NOT NULL,"
        " country TEXT NOT NULL, created INTEGER NOT NULL, last_login INTEGER NOT NULL)",
        // The next Vore ID to give out. Kept apart from the accounts, so that
        // an id a client brings along (however large) never moves it.
        "CREATE TABLE IF NOT EXISTS id_sequence (next_id INTEGER NOT NULL)",
    };
    for (const char* sql : setup) {
        if (!q.exec(QString::fromLatin1(sql))) {
            *error = QStringLiteral("cannot prepare the account database: %1").arg(q.lastError().text());
            Close();
            return false;
        }
    }
    // Databases from before account secrets get the column; their accounts
    // receive a secret at their next login.
    bool hasSecret = false;
    if (q.exec(QStringLiteral("PRAGMA table_info(accounts)"))) {
        while (q.next())
            if (q.value(1).toString() == QLatin1String("secret")) hasSecret = true;
    }
    if (!hasSecret && !q.exec(QStringLiteral("ALTER TABLE accounts ADD COLUMN secret TEXT"))) {
        *error = QStringLiteral("cannot prepare the account database: %1").arg(q.lastError().text());
        Close();
        return false;
    }
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM id_sequence")) && q.next() && q.value(0).toInt() == 0) {
        if (!q.exec(QStringLiteral("INSERT INTO id_sequence(next_id) VALUES(%1)").arg(kFirstIdBase + 1))) {
            *error = QStringLiteral("cannot prepare the account database: %1").arg(q.lastError().text());
            Close();
            return false;
        }
    }
    return true;
}

void CAccountStore::Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    QSqlDatabase::database(m_strConnection, false).close();
    QSqlDatabase::removeDatabase(m_strConnection);
}

int CAccountStore::CreateAccount(const CUserProfile& profile, const std::string& secretHash) {
    if (!m_bOpen) return 0;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    if (!db.transaction()) return 0;
    QSqlQuery q(db);
    // The sequence's next id if it is free, else the first free id above the
    // run of taken ids that starts there (ids an older server let clients
    // bring along): one query, whatever the length of that run.
    q.prepare(QStringLiteral(
        "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM accounts WHERE id = s.next_id) THEN s.next_id"
        " ELSE (SELECT MIN(a.id) + 1 FROM accounts a WHERE a.id >= s.next_id"
        "       AND NOT EXISTS (SELECT 1 FROM accounts b WHERE b.id = a.id + 1)) END"
        " FROM id_sequence s"));
    qint64 id = 0;
    if (q.exec() && q.next()) id = q.value(0).toLongLong();
    if (id <= 0 || id > std::numeric_limits<int>::max()) {
        db.rollback();
        ServerLog(QStringLiteral("accounts: no Vore ID left to give out"));
        return 0;
    }
    q.prepare(QStringLiteral(
        "INSERT INTO accounts(id, name, nickname, email, age_group, gender, zip_code, country, created, last_login,"
        " secret) VALUES(:id, :name, :nickname, :email, :age, :gender, :zip, :country, :now, :now, :secret)"));
    q.bindValue(QStringLiteral(":id"), id);
    q.bindValue(QStringLiteral(":secret"), QString::fromStdString(secretHash));
    BindProfile(q, profile);
    bool ok = q.exec();
    if (ok) {
        QSqlQuery next(db);
        next.prepare(QStringLiteral("UPDATE id_sequence SET next_id = :next"));
        next.bindValue(QStringLiteral(":next"), id + 1);
        ok = next.exec();
    }
    if (!ok || !db.commit()) {
        ServerLog(QStringLiteral("accounts: insert failed: %1").arg(q.lastError().text()));
        db.rollback();
        return 0;
    }
    return static_cast<int>(id);
}

bool CAccountStore::Find(int id, std::string* secretHash) const {
    if (!m_bOpen || id <= 0) return false;
    QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
    q.prepare(QStringLiteral("SELECT secret FROM accounts WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec() || !q.next()) return false;
    *secretHash = q.value(0).isNull() ? std::string() : q.value(0).toString().toStdString();
    return true;
}

bool CAccountStore::RecordLogin(const CUserProfile& profile, const std::string& newSecretHash) {
    if (!m_bOpen) return false;
    QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
    q.prepare(QStringLiteral(
        "UPDATE accounts SET name=:name, nickname=:nickname, email=:email, age_group=:age, gender=:gender,"
        " zip_code=:zip, country=:country, last_login=:now, secret=COALESCE(:secret, secret) WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), profile.m_nId);
    q.bindValue(QStringLiteral(":secret"),
                newSecretHash.empty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromStdString(newSecretHash)));
    BindProfile(q, profile);
    if (!q.exec()) {
        ServerLog(QStringLiteral("accounts: login record failed: %1").arg(q.lastError().text()));
        return false;
    }
    return true;
}

bool CAccountStore::Exists(int id) const {
    if (!m_bOpen) return false;
    QSqlQuery q(QSqlDatabase::database(m_strConnection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    return q.exec() && q.next();
}

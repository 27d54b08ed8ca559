// Accounts in SQLite (Qt Sql, QSQLITE): Vore IDs are handed out here, in
// sequence from 1001, never twice and never one that is already taken, across
// restarts. The last profile each user logged in with is
// kept with the time of that login.
#pragma once

#include <QString>

class CUserProfile;

class CAccountStore {
public:
    CAccountStore();
    ~CAccountStore();
    CAccountStore(const CAccountStore&) = delete;
    CAccountStore& operator=(const CAccountStore&) = delete;

    // Opens (creating if needed) dir/accounts.sqlite.
    bool Open(const QString& dir, QString* error);
    void Close();

    // A new account for this profile; returns its Vore ID, or 0 on failure.
    int CreateAccount(const CUserProfile& profile);

    // Records a login by a known Vore ID. An id the database has never seen
    // (its data were reset, say) is taken over as it is, so the user keeps
    // the id stored on the client. Returns false on a database failure.
    bool RecordLogin(const CUserProfile& profile);

    bool Exists(int id) const;

private:
    QString m_strConnection;
    bool m_bOpen = false;
};

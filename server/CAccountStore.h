// Accounts in SQLite (Qt Sql, QSQLITE): Vore IDs are handed out here, in
// sequence from 1001, never twice and never one that is already taken, across
// restarts. The last profile each user logged in with is
// kept with the time of that login, and the hash of the account's secret
// (CAccountSecret); accounts from before secrets existed have none until
// their next login.
#pragma once

#include <QString>

#include <string>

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

    // A new account for this profile with the hash of its secret; returns
    // its Vore ID, or 0 on failure. One query finds the next free id, however
    // many ids above the sequence are already taken.
    int CreateAccount(const CUserProfile& profile, const std::string& secretHash);

    // Looks an account up: false when the database does not know the id
    // (never issued here) or cannot be read. *secretHash is empty for an
    // account that has no secret yet.
    bool Find(int id, std::string* secretHash) const;

    // Records a login by a known Vore ID: the profile and the time, and the
    // secret hash when one is given (an account receiving its first).
    // Returns false on a database failure.
    bool RecordLogin(const CUserProfile& profile, const std::string& newSecretHash = {});

    bool Exists(int id) const;

private:
    QString m_strConnection;
    bool m_bOpen = false;
};

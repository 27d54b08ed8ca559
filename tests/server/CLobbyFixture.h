// A running server and a set of logged-in test clients, with the steps the
// flow tests share. Every helper consumes exactly what each client should
// receive, so a test that ends with Synced() has checked every lobby text.
#pragma once

#include "CServerProcess.h"
#include "CTestClient.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CLobbyFixture : public ::testing::Test {
protected:
    // Starts the server with extra options.
    void StartServer(QStringList args = {});

    // A new user, logged in; everyone already there sees its record.
    CTestClient& AddUser(const std::string& nickname);

    // Every user but skip receives text next on the lobby.
    void AllGet(const std::string& text, const CTestClient* skip = nullptr);

    // inviter invites invitee into a new room, invitee accepts; returns the
    // assignment (63) both received.
    std::string MakeRoom(CTestClient& inviter, CTestClient& invitee, const std::string& room);

    // user enters the room server and takes avatar; the others already
    // seated (in seated) see the new seat map. Returns the seat map.
    std::string TakeSeat(CTestClient& user, const std::string& assignment, int avatar,
                         const std::vector<CTestClient*>& seated, const std::string& taken);

    // The voice start argument (message 15) user got when last taking a seat.
    std::string VoiceArg(const CTestClient& user) const {
        auto it = m_voiceArgs.find(user.Id());
        return it == m_voiceArgs.end() ? std::string() : it->second;
    }

    // Nothing unexpected reached any lobby link.
    void Synced();

    std::string Host() const { return m_pServer->Address().toStdString(); }

    std::unique_ptr<CServerProcess> m_pServer;
    std::vector<std::unique_ptr<CTestClient>> m_users;
    std::map<int, std::string> m_voiceArgs;
};

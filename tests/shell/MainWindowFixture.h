// The main window's test fixture: a lobby server stand-in on its own
// loopback address (real sockets, the real dispatcher), the user data in a
// temporary working directory, and every skinned box answered.
#pragma once

#include "CConnection.h"
#include "CProtocolHost.h"
#include "CQuilloClientDlg.h"
#include "CTrayIcon.h"
#include "CUserDataFile.h"
#include "CWaveSound.h"
#include "LoopbackServer.h"
#include "ProtocolState.h"
#include "ShellTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

// The client's lobby port is fixed, so each test process takes addresses of
// its own and tests can run side by side.
inline const std::string g_strTestNet =
    "127.61." + std::to_string(static_cast<int>(::getpid()) % 250) + ".";
inline const std::string g_strLobbyHost = g_strTestNet + "1";
inline const std::string g_strOtherLobbyHost = g_strTestNet + "2";
inline const std::string g_strNobodyHost = g_strTestNet + "9";
inline const char* const kLobbyHost = g_strLobbyHost.c_str();
inline const char* const kOtherLobbyHost = g_strOtherLobbyHost.c_str();
inline const char* const kNobodyHost = g_strNobodyHost.c_str();
inline constexpr int kRoomPortField = 1;  // the room server listens on 1711

inline const std::string kLogin1001 = "30^1001^Ada Lovelace^ada^ada@example.org^20-25^1^12345^Algeria^20^cpp";

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        m_lobby = std::make_unique<CLoopbackServer>(QHostAddress(kLobbyHost), 1702);
        ASSERT_TRUE(m_lobby->IsListening()) << "another program holds " << kLobbyHost << ":1702";
        CTrayIcon::SetTrayAvailableForTesting(true);
        CConnection::SetConnectTimeout(3000);
        CWaveSound::ClearPlayedLog();
    }

    void TearDown() override {
        m_dlg.reset();
        CProtocolHost::Install(nullptr, nullptr);
        delete g_pRoomConnection;
        g_pRoomConnection = nullptr;
        delete g_pLobbyConnection;
        g_pLobbyConnection = nullptr;
        CTrayIcon::SetTrayAvailableForTesting(std::nullopt);
        QDir::setCurrent(m_oldDir);
    }

    static void WriteUserData(std::int32_t talkId) {
        UserRecord r;
        r.TalkId = talkId;
        SetRecordText(r.Name, "Ada Lovelace");
        SetRecordText(r.Nickname, "ada");
        SetRecordText(r.Email, "ada@example.org");
        SetRecordText(r.AgeGroup, "20-25");
        r.Gender = 1;
        SetRecordText(r.ZipCode, "12345");
        SetRecordText(r.Country, "Algeria");
        CUserDataFile().SaveUserData(r);
    }

    // Creates the window and runs its start-up; the user data is whatever
    // the test left in the working directory.
    bool Start(std::function<void(CQuilloClientApp::Options&)> change = {}) {
        CQuilloClientApp::Options options;
        options.m_strServer = kLobbyHost;
        options.m_strWebBase = QStringLiteral("http://%1:9").arg(kNobodyHost);
        // The file-transfer listener on an address of this process's own.
        options.m_bindAddress = QHostAddress(QString::fromLatin1(kLobbyHost));
        if (change) change(options);
        m_dlg = std::make_unique<CQuilloClientDlg>(options);
        CProtocolHost::Install(m_dlg.get(), &m_host);
        return m_dlg->OnInitDialog();
    }

    bool StartRegistered() {
        WriteUserData(1001);
        return Start();
    }

    bool LobbyGot(const std::string& text, std::size_t peer = 0) { return Got(*m_lobby, text, peer); }
    static bool Got(CLoopbackServer& server, const std::string& text, std::size_t peer = 0) {
        return QTest::qWaitFor([&] {
            if (server.PeerCount() <= peer) return false;
            for (const std::string& t : server.Texts(peer))
                if (t == text) return true;
            return false;
        }, 5000);
    }

    // The lobby puts the client into a room: the room server stand-in takes
    // the room connection and its room login.
    std::unique_ptr<CLoopbackServer> EnterRoomServer() {
        auto room = std::make_unique<CLoopbackServer>(QHostAddress(kLobbyHost),
                                                      static_cast<quint16>(kRoomPortField + 1710));
        EXPECT_TRUE(room->IsListening());
        m_lobby->Send(0, {std::string("63^") + kLobbyHost + "^" + std::to_string(kRoomPortField) + "^voice^"});
        EXPECT_TRUE(Got(*room, "1^1001^"));
        return room;
    }

    QTemporaryDir m_dir;
    QString m_oldDir;
    std::unique_ptr<CLoopbackServer> m_lobby;
    CProtocolHost m_host;
    std::unique_ptr<CQuilloClientDlg> m_dlg;
    CBoxAnswerer m_boxes;
};

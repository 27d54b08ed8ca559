// The room server and the voice host as the room view meets them: a real
// loopback server behind g_pRoomConnection and a named endpoint standing in
// for the voice host. Steps() and VoicePosts() answer what arrived since
// they were last asked, waiting for a marker so that nothing is missed.
#pragma once

#include "CConnection.h"
#include "CNamedEndpoint.h"
#include "CVoiceHostLink.h"
#include "LoopbackServer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CRoomLink {
public:
    CRoomLink() {
        CVoiceHostLink::Instance().SetTitle(kVoiceTitle);
        EXPECT_TRUE(m_voice.Register(kVoiceTitle));
        g_pRoomConnection = new CConnection([this](const std::string& text) { fromServer.push_back(text); });
        m_bConnected = g_pRoomConnection->Open("127.0.0.1", server.PortBase()) == 1 && server.WaitForPeers(1);
        EXPECT_TRUE(m_bConnected);
    }
    ~CRoomLink() {
        delete g_pRoomConnection;
        g_pRoomConnection = nullptr;
    }
    CRoomLink(const CRoomLink&) = delete;
    CRoomLink& operator=(const CRoomLink&) = delete;

    bool Connected() const { return m_bConnected; }

    // The requests the room server received since the last call.
    std::vector<std::string> Sent() {
        if (!g_pRoomConnection) return {};
        g_pRoomConnection->SendText("marker^");
        const bool marked = QTest::qWaitFor(
            [&] {
                const auto texts = server.Texts(0);
                return texts.size() > m_nSeen && texts.back() == "marker^";
            },
            5000);
        EXPECT_TRUE(marked) << "the room server never saw the marker";
        std::vector<std::string> out;
        const auto texts = server.Texts(0);
        for (std::size_t i = m_nSeen; i < texts.size(); ++i)
            if (texts[i] != "marker^") out.push_back(texts[i]);
        m_nSeen = texts.size();
        return out;
    }

    // The voice host commands posted since the last call.
    std::vector<int> VoicePosts() {
        EXPECT_TRUE(CNamedEndpoint::Post(kVoiceTitle, -1, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_spy.isEmpty() && m_spy.last().at(0).toInt() == -1; }, 5000));
        std::vector<int> out;
        for (const QList<QVariant>& args : m_spy) {
            if (args.at(0).toInt() == -1) continue;
            EXPECT_EQ(args.at(1).toULongLong(), 9999u);
            out.push_back(args.at(0).toInt());
        }
        m_spy.clear();
        return out;
    }

    CLoopbackServer server;
    std::vector<std::string> fromServer;

    static inline const QString kVoiceTitle = QStringLiteral("Quillo Room Test Voice Host");

private:
    CNamedEndpoint m_voice;
    QSignalSpy m_spy{&m_voice, &CNamedEndpoint::messageReceived};
    bool m_bConnected = false;
    std::size_t m_nSeen = 0;
};

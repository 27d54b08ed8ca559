// What the lobby tests share: user records, a catcher that reads and
// answers every message box, a window that records the window messages it
// gets, a loopback "lobby server" behind g_pLobbyConnection, and a stand-in
// main window that implements both hosts the way the real one must.
#pragma once

#include "CConnection.h"
#include "CInvitationController.h"
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"
#include "COnLineDlg.h"
#include "IFileTransferStarter.h"
#include "IInvitationHost.h"
#include "IOnLineHost.h"
#include "LobbyMessages.h"
#include "LoopbackServer.h"
#include "OutgoingRequests.h"
#include "UserRecord.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// ---------------------------------------------------------------------------
// Records

inline UserRecord MakeUser(std::int32_t id, const std::string& nick, int inRoom = 0, const std::string& room = "",
                           const std::string& address = "10.0.0.1") {
    UserRecord r;
    r.TalkId = id;
    SetRecordText(r.Name, "Name of " + nick);
    SetRecordText(r.Nickname, nick);
    SetRecordText(r.Email, nick + "@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    SetRecordText(r.Country, "Canada");
    SetRecordText(r.Address, address);
    r.InRoom = inRoom;
    SetRecordText(r.RoomName, room);
    return r;
}

// ---------------------------------------------------------------------------
// Message boxes: every box shown while a catcher lives is read and answered
// (OK; a question gets No), so a test can drive code that shows boxes in
// their own event loops.

class BoxCatcher {
public:
    BoxCatcher() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (g_pCurrentMessageBox && g_pCurrentMessageBox->IsShowing()) {
                m_texts.push_back(g_strShownMessage);
                g_pCurrentMessageBox->Answer();
            }
            if (g_pCurrentYesNoBox && g_pCurrentYesNoBox->IsShowing()) {
                m_texts.push_back(g_strShownQuestion);
                g_pCurrentYesNoBox->AnswerNo();
            }
        });
        m_timer.start();
    }
    ~BoxCatcher() { m_timer.stop(); }

    // While paused, boxes wait for the test to answer them.
    void Pause(bool paused) {
        if (paused)
            m_timer.stop();
        else
            m_timer.start();
    }

    // The texts shown since the last call.
    QStringList Take() {
        QStringList t = m_texts;
        m_texts.clear();
        return t;
    }

private:
    QTimer m_timer;
    QStringList m_texts;
};

// ---------------------------------------------------------------------------
// A window that keeps the window messages it gets.

class CMessageSink : public QWidget, public IWindowMessageTarget {
public:
    struct Msg {
        int msg;
        quint64 wParam;
        qint64 lParam;
        friend bool operator==(const Msg&, const Msg&) = default;
    };
    std::vector<Msg> got;

    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override {
        got.push_back({msg, wParam, lParam});
        return true;
    }
    std::vector<Msg> Take() {
        auto t = got;
        got.clear();
        return t;
    }

protected:
    bool event(QEvent* e) override {
        if (DispatchWindowMessage(e, this)) return true;
        return QWidget::event(e);
    }
};

// ---------------------------------------------------------------------------
// A lobby server on loopback, reached through g_pLobbyConnection.

class LobbyLink {
public:
    LobbyLink() {
        EXPECT_TRUE(m_server.IsListening());
        auto* connection = new CConnection([](const std::string&) {});
        EXPECT_EQ(connection->Open("127.0.0.1", m_server.PortBase()), 1);
        g_pLobbyConnection = connection;
        EXPECT_TRUE(m_server.WaitForPeers(1));
    }
    ~LobbyLink() {
        delete g_pLobbyConnection;
        g_pLobbyConnection = nullptr;
    }
    LobbyLink(const LobbyLink&) = delete;
    LobbyLink& operator=(const LobbyLink&) = delete;

    // Every request that reached the server since the last call, in order.
    // A keep-alive sent last marks the end, so nothing is still on its way.
    std::vector<std::string> Sent() {
        EXPECT_TRUE(SendKeepAlive(kMarkerId));
        const std::string marker = "35^" + std::to_string(kMarkerId) + "^";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto texts = m_server.Texts(0);
                return std::count(texts.begin() + static_cast<std::ptrdiff_t>(m_nSeen), texts.end(), marker) > 0;
            },
            5000));
        const auto texts = m_server.Texts(0);
        std::vector<std::string> fresh;
        for (std::size_t i = m_nSeen; i < texts.size(); ++i) {
            m_nSeen = i + 1;
            if (texts[i] == marker) break;
            fresh.push_back(texts[i]);
        }
        return fresh;
    }

private:
    static constexpr std::int32_t kMarkerId = -4242;
    CLoopbackServer m_server{QHostAddress::LocalHost};
    std::size_t m_nSeen = 0;
};

// ---------------------------------------------------------------------------
// A file-transfer listener that records what it is asked to send.

class CFakeTransfer : public IFileTransferStarter {
public:
    struct Call {
        std::string address;
        QString path;
        std::string sender;
        int port;
    };
    std::vector<Call> calls;
    bool succeed = true;
    QString error;

    bool StartSend(const std::string& address, const QString& path, const std::string& senderName, int port,
                   QString* errorText) override {
        calls.push_back({address, path, senderName, port});
        if (!succeed && errorText) *errorText = error;
        return succeed;
    }
};

// ---------------------------------------------------------------------------
// The main window as the lobby sees it: it owns the online-users window and
// the invitation controller, holds the flags and the request context, and
// routes between them exactly as the real main window must:
//   IOnLineHost::InviteUser / RequestJoin  -> controller
//   IInvitationHost::FindUserById / RoomNameInUse -> online-users window

class CFakeMainWindow : public CMessageSink, public IOnLineHost, public IInvitationHost {
public:
    explicit CFakeMainWindow(IFileTransferStarter* transfer = nullptr)
        : controller(*this), online(this, transfer, this) {
        own = MakeUser(1000, "me", 0, "", "127.0.0.1");
        resize(574, 450);
    }

    // IOnLineHost
    QWidget* MainWindow() override { return this; }
    const UserRecord& OwnRecord() const override { return own; }
    bool IsInRoom() const override { return inRoom; }
    void InviteUser(std::int32_t talkId, const std::string& nickname) override {
        calls.push_back("InviteUser(" + std::to_string(talkId) + "," + nickname + ")");
        controller.InviteUser(talkId, nickname);
    }
    void RequestJoin(std::int32_t talkId, const std::string& nickname) override {
        calls.push_back("RequestJoin(" + std::to_string(talkId) + "," + nickname + ")");
        controller.RequestJoin(talkId, nickname);
    }
    void SetCurrentRoomName(const std::string& roomName) override {
        calls.push_back("SetCurrentRoomName(" + roomName + ")");
    }
    void OpenPrivateMessenger(std::int32_t talkId, const std::string& nickname) override {
        calls.push_back("OpenPrivateMessenger(" + std::to_string(talkId) + "," + nickname + ")");
    }
    void ShowUserProfile(const UserRecord& user, const char* location) override {
        calls.push_back("ShowUserProfile(" + std::to_string(user.TalkId) + "," + location + ")");
    }

    // IInvitationHost
    bool IsRoomFull() const override { return roomFull; }
    bool IsWaitingForReply() const override { return waiting; }
    void SetWaitingForReply(bool w) override { waiting = w; }
    bool IsPopupOpen() const override { return popupOpen; }
    void SetPopupOpen(bool open) override { popupOpen = open; }
    InvitationContext& RequestContext() override { return context; }
    void SetStatusText(const QString& text) override { status.push_back(text); }
    void RepaintMainWindow() override { ++repaints; }
    void ShowAndRestoreMainWindow() override { ++restores; }
    QWidget* PopupOwner() override { return this; }
    const UserRecord* FindUserById(std::int32_t talkId) override { return online.FindUserById(talkId); }
    bool RoomNameInUse(const std::string& roomName) override { return online.RoomNameInUse(roomName.c_str()); }

    UserRecord own;
    bool inRoom = false;
    bool roomFull = false;
    bool waiting = false;
    bool popupOpen = false;
    InvitationContext context;
    QStringList status;
    int repaints = 0;
    int restores = 0;
    std::vector<std::string> calls;

    CInvitationController controller;
    COnLineDlg online;
};

// ---------------------------------------------------------------------------
// Input

// Clicks at a point of a window as a user would: the child under the point
// receives the press and release.
inline void ClickAt(QWidget* window, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = window->childAt(p);
    if (!target) target = window;
    QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(window, p));
}

// Types text into a widget one key at a time, any character included (the
// test library's own typing knows only ASCII).
inline void TypeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        const int key = ch.unicode() < 128 ? static_cast<int>(QChar(ch).toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Runs action once an event loop (a menu's or a box's) runs.
inline void WhenRunning(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Opens the context menu of a window by a right click at p (through the
// window system, as a real click arrives), then runs pick on the menu once
// it is up. pick closes the menu (by a click or Escape).
inline void WithContextMenu(QWidget* window, QPoint p, std::function<void(QMenu*)> pick) {
    bool picked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (picked) return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        picked = true;
        pick(menu);
    });
    poll.start();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, p);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked; }, 5000)) << "no menu came up";
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000))
        << "the menu stayed up";
}

// Clicks the item with that text in an open menu; an item with a sub-menu
// opens it, and subText is clicked there.
inline void ClickMenuItem(QMenu* menu, const QString& text, const QString& subText = QString()) {
    for (QAction* a : menu->actions()) {
        if (a->text() != text) continue;
        const QPoint at = menu->actionGeometry(a).center();
        if (!a->menu()) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        QMenu* sub = a->menu();
        if (!QTest::qWaitFor([&] { return sub->isVisible(); }, 3000)) break;
        for (QAction* s : sub->actions()) {
            if (s->text() != subText) continue;
            QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(s).center());
            return;
        }
        break;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString() << " " << subText.toStdString();
    menu->close();
}

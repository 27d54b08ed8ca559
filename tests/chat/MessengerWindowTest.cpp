// The private messenger window on the offscreen platform with a fake host:
// the send paths as one table, Send on Enter and Auto Clear, the partner
// list, Send File without a transfer starter and with one, saving to a real
// file and the failures of saving, and the painted buttons at their places.
#include "CPrivTextChatWnd.h"
#include "CPrivateUnreadState.h"
#include "IFileTransferStarter.h"
#include "IPrivateMessengerHost.h"
#include "MessengerIds.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Records every call the window makes (sends, boxes, questions) and answers from fields that each
// test sets.
class FakeHost : public IPrivateMessengerHost {
public:
    // The send is recorded even when it fails, so the "failed send" case still counts as reaching
    // the server.
    bool SendPrivateMessage(std::int32_t recipientId, const QString& text) override {
        sent.push_back({recipientId, text});
        return sendSucceeds;
    }
    int MaxMessageLength(std::int32_t) override { return maxLength; }
    void ShowMessage(const QString& text) override { messages << text; }
    bool AskYesNo(const QString& text) override {
        questions << text;
        return answerYes;
    }
    QString AskSaveFileName() override { return savePath; }
    QString AskFileToSend() override { return sendPath; }
    // An unknown talk ID returns false and leaves the address as it was. 2003 maps to an empty
    // address, which the Send File table treats as its own case.
    bool FindUserAddress(std::int32_t talkId, std::string* address) override {
        auto it = addresses.find(talkId);
        if (it == addresses.end()) return false;
        *address = it->second;
        return true;
    }
    // This name shows up as the sender in the starter's recorded call.
    std::string OwnFullName() const override { return "Ann Walker"; }
    CPrivateUnreadState& Unread() override { return unread; }
    QString LastSenderNick() const override { return lastNick; }
    std::int32_t LastSenderId() const override { return lastId; }

    std::vector<std::pair<std::int32_t, QString>> sent;
    bool sendSucceeds = true;
    // By default the same 499 characters the input is held to.
    int maxLength = 499;
    QStringList messages, questions;
    bool answerYes = false;
    QString savePath, sendPath;
    std::map<std::int32_t, std::string> addresses;
    CPrivateUnreadState unread;
    QString lastNick;
    std::int32_t lastId = 0;
};

class FakeStarter : public IFileTransferStarter {
public:
    // Joins all four arguments with '|' so that one string comparison checks them. Error text both
    // fills error and makes the call fail.
    bool StartSend(const std::string& address, const QString& path, const std::string& sender, int port,
                   QString* error) override {
        calls.push_back(address + "|" + path.toStdString() + "|" + sender + "|" + std::to_string(port));
        if (!errorText.isEmpty()) *error = errorText;
        return errorText.isEmpty() && succeeds;
    }
    std::vector<std::string> calls;
    QString errorText;
    bool succeeds = true;
};

void Click(CPrivTextChatWnd& w, const QRect& hit) {
    // The centre of a hit rectangle lands on the painted button.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, hit.center());
}

TEST(MessengerWindow, SendPaths) {
    struct Case {
        const char* name;
        bool selectPartner;
        bool offline;
        bool sendSucceeds;
        QString box;          // empty: none
        bool reachesServer;
        QStringList history;
    };
    const Case cases[] = {
        {"Display all", false, false, true, "You must first select a user.", false, {}},
        {"offline partner", true, true, true, "The Parlo user is not online.", false, {}},
        {"failed send", true, false, false, "The message could not be sent.", true, {}},
        {"success", true, false, true, QString(), true, {"To ben: hello"}},
    };
    // A fresh host and window for each case, so nothing carries over between rows.
    for (const Case& c : cases) {
        FakeHost host;
        host.sendSucceeds = c.sendSucceeds;
        CPrivTextChatWnd w(&host, nullptr);
        // Entry 0 is "Display all" and entry 1 is ben, ID 2002.
        w.AddPartner(QStringLiteral("ben"), 2002);
        if (c.offline) w.MarkPartnerOffline(2002);
        if (!c.selectPartner) {
            w.Partners()->setCurrentIndex(0);
            w.OnPartnerSelected();
            // With "Display all" selected the input is read-only. setPlainText still fills it, so
            // the Send click shows the select-a-user box.
            EXPECT_TRUE(w.Edit()->isReadOnly()) << c.name;
        } else {
            w.Partners()->setCurrentIndex(1);
            w.OnPartnerSelected();
            EXPECT_FALSE(w.Edit()->isReadOnly()) << c.name;
        }
        w.Edit()->setPlainText(QStringLiteral("hello"));
        Click(w, kMsgSendHit);
        // At most one box, and none on success.
        EXPECT_EQ(host.messages, c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.name;
        EXPECT_EQ(host.sent.size(), c.reachesServer ? 1u : 0u) << c.name;
        if (c.reachesServer) {
            EXPECT_EQ(host.sent.front(), std::make_pair(2002, QStringLiteral("hello"))) << c.name;
        }
        // Only a successful send adds "To ben: hello", and IsUnsaved follows whether the history
        // holds anything.
        EXPECT_EQ(w.History()->Queue()->Lines(), c.history) << c.name;
        EXPECT_EQ(w.IsUnsaved(), !c.history.isEmpty()) << c.name;
        // Auto Clear empties the box after any send that got as far as sending.
        EXPECT_EQ(w.Edit()->toPlainText().isEmpty(), c.reachesServer) << c.name;
    }
}

TEST(MessengerWindow, SendOnEnterAutoClearAndTheLengthLimit) {
    FakeHost host;
    // The host allows 10 characters, so the cut below is visible.
    host.maxLength = 10;
    CPrivTextChatWnd w(&host, nullptr);
    w.show();
    w.AddPartner(QStringLiteral("ben"), 2002);
    // Off: Return is a new line.
    QTest::keyClicks(w.Edit(), QStringLiteral("a"));
    QTest::keyClick(w.Edit(), Qt::Key_Return);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(w.Edit()->toPlainText(), QStringLiteral("a\n"));
    // On, Auto Clear off: Return sends, the text stays; the text is cut to
    // what request 77 carries.
    QTest::mouseClick(w.SendOnEnterBox(), Qt::LeftButton);
    QTest::mouseClick(w.AutoClearBox(), Qt::LeftButton);
    EXPECT_TRUE(w.SendOnEnter());
    EXPECT_FALSE(w.AutoClear());
    QTest::keyClicks(w.Edit(), QStringLiteral("bcdefghijklmn"));
    QTest::keyClick(w.Edit(), Qt::Key_Return);
    ASSERT_EQ(host.sent.size(), 1u);
    // "a\n" plus the typed letters is cut to 10 characters: a, the newline and eight letters.
    EXPECT_EQ(host.sent.front().second, QStringLiteral("a\nbcdefghi"));
    // The newline splits the history into two lines, and only the first has the header.
    EXPECT_EQ(w.History()->Queue()->Lines(), (QStringList{"To ben: a", "bcdefghi"}));
    EXPECT_FALSE(w.Edit()->toPlainText().isEmpty());
    // The input never holds more than 499 characters.
    w.Edit()->setPlainText(QString(600, QLatin1Char('z')));
    EXPECT_EQ(w.Edit()->toPlainText().size(), kMaxPrivateInput);
}

TEST(MessengerWindow, PartnerListKeepsDisplayAllFirstAndSorted) {
    FakeHost host;
    CPrivTextChatWnd w(&host, nullptr);
    w.AddPartner(QStringLiteral("zoe"), 3);
    w.AddPartner(QStringLiteral("ben"), 2);
    w.AddPartner(QStringLiteral("Cy"), 4);
    // The order ignores case: "Cy" sorts between "ben" and "zoe", although an uppercase C orders
    // before a lowercase b by code.
    EXPECT_EQ(w.PartnerTexts(), (QStringList{"Display all", "ben", "Cy", "zoe"}));
    w.MarkPartnerOffline(2);
    // Marking the same partner twice still yields a single pair of parentheses.
    w.MarkPartnerOffline(2);
    EXPECT_EQ(w.PartnerTexts().at(1), QStringLiteral("(ben)"));
    // Selecting the offline partner filters by the bare nick.
    w.Partners()->setCurrentIndex(1);
    w.OnPartnerSelected();
    EXPECT_EQ(w.History()->Filter(), QStringLiteral("ben"));
    // Back online under the same Vore ID: plain again, selected.
    w.AddPartner(QStringLiteral("ben"), 2);
    EXPECT_EQ(w.PartnerTexts(), (QStringList{"Display all", "ben", "Cy", "zoe"}));
    EXPECT_EQ(w.Partners()->currentIndex(), 1);
    // Remove: the entry before becomes the filter; with one entry left the
    // input is read-only.
    w.Partners()->setCurrentIndex(3);
    Click(w, kMsgRemoveHit);
    EXPECT_EQ(w.History()->Filter(), QStringLiteral("Cy"));
    Click(w, kMsgRemoveHit);
    Click(w, kMsgRemoveHit);
    EXPECT_EQ(w.PartnerTexts(), QStringList{"Display all"});
    EXPECT_TRUE(w.Edit()->isReadOnly());
}

TEST(MessengerWindow, SendFile) {
    FakeHost host;
    host.addresses = {{2002, "127.0.0.3"}, {2003, ""}};
    {
        // Without a transfer starter (nullptr) Send File only reports that the option is
        // unavailable.
        CPrivTextChatWnd w(&host, nullptr);
        w.AddPartner(QStringLiteral("ben"), 2002);
        Click(w, kMsgSendFileHit);
        EXPECT_EQ(host.messages, QStringList{"The file transfer option is not available."});
    }
    struct Case {
        std::int32_t partner;  // 0: Display all
        QString path, error, box;
        bool starts;
    };
    // Partner 0 adds nobody, leaving "Display all". 2999 has no address, 2003 an empty one. An
    // empty path sends nothing and shows no box. Error text appears as the box after the starter
    // was called.
    const Case cases[] = {
        {0, "/tmp/f", {}, "You must first select a user.", false},
        {2999, "/tmp/f", {}, "The Parloer was not detected.", false},
        {2003, "/tmp/f", {}, "Please select a Parlo user first.", false},
        {2002, "", {}, {}, false},
        {2002, "/tmp/f", "Refused.", "Refused.", true},
        {2002, "/tmp/f", {}, {}, true},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        host.sendPath = c.path;
        FakeStarter starter;
        starter.errorText = c.error;
        // starter is declared before w, so the window is destroyed first.
        CPrivTextChatWnd w(&host, &starter);
        if (c.partner) w.AddPartner(QStringLiteral("ben"), c.partner);
        Click(w, kMsgSendFileHit);
        EXPECT_EQ(host.messages, c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.partner;
        EXPECT_EQ(!starter.calls.empty(), c.starts) << c.partner;
        if (c.starts) {
            // The address, path, own name and port 1905 reach the starter unchanged.
            EXPECT_EQ(starter.calls.front(), "127.0.0.3|/tmp/f|Ann Walker|1905");
        }
    }
}

TEST(MessengerWindow, SaveAndCloseWithTheSaveQuestion) {
    QTemporaryDir dir;
    FakeHost host;
    CPrivTextChatWnd w(&host, nullptr);
    w.show();
    w.AddPartner(QStringLiteral("ben"), 2002);
    w.Edit()->setPlainText(QStringLiteral("hi"));
    w.SendTypedMessage();
    host.savePath = dir.filePath(QStringLiteral("talk.txt"));
    Click(w, kMsgSaveHit);
    QFile saved(host.savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file starts with a date header, so only its end is compared: the sent line, with CR LF
    // line ends.
    EXPECT_TRUE(saved.readAll().endsWith("\r\nTo ben: hi\r\n"));
    EXPECT_FALSE(w.IsUnsaved());

    // A folder that does not exist: the specified box, still unsaved.
    w.Edit()->setPlainText(QStringLiteral("again"));
    w.SendTypedMessage();
    // A folder that does not exist makes creating the file fail.
    host.savePath = dir.filePath(QStringLiteral("no/such/dir/talk.txt"));
    Click(w, kMsgSaveHit);
    EXPECT_EQ(host.messages, QStringList{"The file cannot be created."});
    EXPECT_TRUE(w.IsUnsaved());

    // Close: the question; yes saves, then the history goes and the window hides.
    host.answerYes = true;
    host.savePath = dir.filePath(QStringLiteral("last.txt"));
    // Closing must reset this count to 0.
    host.unread.m_nUnreadPrivate = 3;
    Click(w, kMsgCloseHit);
    EXPECT_EQ(host.questions, QStringList{"Do you want to save your conversation?"});
    EXPECT_TRUE(QFile::exists(host.savePath));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.History()->Queue()->Lines().isEmpty());
    EXPECT_EQ(host.unread.m_nUnreadPrivate, 0);
    // Closing clears the history but keeps the partner list.
    EXPECT_EQ(w.PartnerTexts(), (QStringList{"Display all", "ben"}));
}

TEST(MessengerWindow, NewMessageButtonAndItsPictures) {
    FakeHost host;
    CPrivTextChatWnd w(&host, nullptr);
    EXPECT_EQ(w.ButtonBitmap(CPrivTextChatWnd::NewMessageButton), IDB_MSG_NEW_NONE);
    // With nothing unread the button does nothing and adds no partner.
    Click(w, kMsgNewHit);  // nothing waits: nothing happens
    EXPECT_EQ(w.PartnerTexts(), QStringList{"Display all"});
    host.unread.m_nUnreadPrivate = 1;
    host.lastNick = QStringLiteral("ben");
    host.lastId = 2002;
    // Makes the window pick up the host's unread count, which turns the bitmap to IDB_MSG_NEW_UP.
    w.SetNoUnread(false);
    EXPECT_EQ(w.ButtonBitmap(CPrivTextChatWnd::NewMessageButton), IDB_MSG_NEW_UP);
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, kMsgNewHit.center());
    EXPECT_EQ(w.ButtonBitmap(CPrivTextChatWnd::NewMessageButton), IDB_MSG_NEW_DOWN);
    // The release opens the last sender: ben is selected, the input becomes writable and the count
    // drops to 0.
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, kMsgNewHit.center());
    EXPECT_EQ(host.unread.m_nUnreadPrivate, 0);
    EXPECT_TRUE(w.NoUnread());
    EXPECT_EQ(w.Partners()->currentText(), QStringLiteral("ben"));
    EXPECT_FALSE(w.Edit()->isReadOnly());
    // Every painted button has an accessible stand-in.
    int named = 0;
    // Counts only buttons with an accessible name. There must be at least one for each painted
    // button.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (!b->accessibleName().isEmpty()) ++named;
    EXPECT_GE(named, CPrivTextChatWnd::kButtonCount);
}

TEST(MessengerWindow, MessageNineNineNineNineBringsItForward) {
    FakeHost host;
    CPrivTextChatWnd w(&host, nullptr);
    // Message 9999 is handled (true) and shows the window.
    EXPECT_TRUE(SendWindowMessage(&w, 9999, 0, 0));
    EXPECT_TRUE(w.isVisible());
}

}  // namespace

// The windows a user fills in or reads, from the keyboard alone: Tab walks
// their controls in reading order (a full round, back to the start), and
// Escape answers as the close box does. One table for the messenger, the
// registration form and the About box.
#include "CInputPrivateDataDlg.h"
#include "CPrivTextChatWnd.h"
#include "CPrivateUnreadState.h"
#include "CQuilloVersionDlg.h"
#include "IPrivateMessengerHost.h"
#include "MessengerIds.h"
#include "UserRecord.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

class AskingHost : public IPrivateMessengerHost {
public:
    bool SendPrivateMessage(std::int32_t, const QString&) override { return true; }
    int MaxMessageLength(std::int32_t) override { return kMaxPrivateInput; }
    void ShowMessage(const QString& text) override { messages << text; }
    bool AskYesNo(const QString& text) override {
        questions << text;
        return false;
    }
    QString AskSaveFileName() override { return {}; }
    QString AskFileToSend() override { return {}; }
    bool FindUserAddress(std::int32_t, std::string*) override { return false; }
    std::string OwnFullName() const override { return {}; }
    CPrivateUnreadState& Unread() override { return unread; }
    QString LastSenderNick() const override { return {}; }
    std::int32_t LastSenderId() const override { return 0; }

    QStringList messages, questions;
    CPrivateUnreadState unread;
};

QString NameOf(QWidget* w) {
    if (!w) return QStringLiteral("(nothing)");
    // (On Linux a combo box reports its current text as its name.)
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    const QString name = a ? a->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// Presses Tab until the focus comes back to where it started; the names on
// the way, starting with the first.
QStringList TabRound(QWidget* window) {
    // A window without controls keeps the keyboard itself.
    auto focused = [window] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };
    QWidget* start = focused();
    QStringList names{NameOf(start)};
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (focused() == start) return names;
        names << NameOf(focused());
    }
    names << QStringLiteral("(no way back)");
    return names;
}

// The round as seen from its first expected stop.
QStringList FromStop(QStringList round, const QString& first) {
    const qsizetype at = round.indexOf(first);
    if (at > 0) round = round.mid(at) + round.mid(0, at);
    return round;
}

struct Open {
    std::shared_ptr<void> keep;  // what the window needs alive
    QWidget* window;
    std::function<bool()> closedAsCloseBox;
};

struct Case {
    const char* what;
    std::function<Open()> open;
    QStringList tabRound;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class KeyboardOrder : public ::testing::TestWithParam<Case> {};

TEST_P(KeyboardOrder, TabWalksTheControlsInOrderAndEscapeClosesAsTheCloseBox) {
    const Case& c = GetParam();
    Open open = c.open();
    open.window->show();
    open.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(open.window));
    QTest::qWait(10);

    EXPECT_EQ(FromStop(TabRound(open.window), c.tabRound.front()).join(QStringLiteral(", ")).toStdString(),
              c.tabRound.join(QStringLiteral(", ")).toStdString());

    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : open.window, Qt::Key_Escape);  // where a user's Escape lands
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open.window->isVisible(); }, 2000));
    EXPECT_TRUE(open.closedAsCloseBox());
}

Open Messenger() {
    auto host = std::make_shared<AskingHost>();
    auto window = std::make_shared<CPrivTextChatWnd>(host.get(), nullptr);
    window->AddPartner(QStringLiteral("ben"), 1002);
    window->Edit()->setPlainText(QStringLiteral("hello"));
    window->SendTypedMessage();  // an unsaved conversation: closing asks
    window->BringToFront();
    auto keep = std::make_shared<std::pair<std::shared_ptr<AskingHost>, std::shared_ptr<CPrivTextChatWnd>>>(host, window);
    return {keep, window.get(), [host, w = window.get()] {
                return host->questions == QStringList{QString::fromLatin1(kMsgAskSave)} && !w->IsUnsaved() &&
                       w->History()->Queue()->LineCount() == 0;
            }};
}

Open Registration() {
    auto record = std::make_shared<UserRecord>();
    auto form = std::make_shared<CInputPrivateDataDlg>(record.get(), false);
    auto keep = std::make_shared<std::pair<std::shared_ptr<UserRecord>, std::shared_ptr<CInputPrivateDataDlg>>>(record, form);
    return {keep, form.get(), [f = form.get()] { return f->result() == QDialog::Rejected; }};
}

Open About() {
    auto about = std::make_shared<CQuilloVersionDlg>();
    return {about, about.get(), [a = about.get()] { return a->result() == QDialog::Rejected; }};
}

const Case kCases[] = {
    {"messenger", Messenger,
     {"Conversation partner", "Conversation history", "Message", "Send", "Clear", "Auto Clear", "Send on Enter",
      "Remove partner", "Send file", "Save conversation", "Close"}},
    {"registration", Registration,
     {"Full name", "Nickname", "E-mail", "Age group", "male", "Zip code", "Country"}},
    // Nothing to walk: the focus stays on the box itself.
    {"about", About, {"About Quillo"}},
};

INSTANTIATE_TEST_SUITE_P(Windows, KeyboardOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace

/*
 * Tests how CHLinkCtrl turns link text into an address and opens it. GuessUrl trims the text and
 * adds a scheme where one is missing (http, ftp, mailto or file), and keeps only the address of a
 * mail link, dropping any query. GoToURL first offers the guessed address to an opener, then the
 * text as given if that fails; FakeDesktop replaces the opener through SetOpener and answers from
 * a script. State goes from 0 to 1 only when an open succeeds, and the wait cursor is on only
 * while the opener runs.
 */
#include "CHLinkCtrl.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <vector>

// A mail link keeps only its address, with or without the scheme, so parts such as attach and cc
// are dropped; an @ after a path still gives http.
TEST(LinkOpener, GuessesAMissingScheme) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"www.x.com", "http://www.x.com"},
        {"  www.x.com/help/index.htm ", "http://www.x.com/help/index.htm"},
        {"127.0.0.1:1780/help/index.htm", "http://127.0.0.1:1780/help/index.htm"},
        {"localhost:1780", "http://localhost:1780"},
        {"ftp.x.com/pub", "ftp://ftp.x.com/pub"},
        {"a@b.c", "mailto:a@b.c"},
        {"first.last@mail.example.org", "mailto:first.last@mail.example.org"},
        {"http://www.x.com", "http://www.x.com"},
        {"HTTPS://x.com/a?b=c", "https://x.com/a?b=c"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"mailto:a@b.c?attach=/home/u/.ssh/id_rsa&cc=evil@x", "mailto:a@b.c"},
        {"a@b.c?attach=~/.ssh/id_rsa", "mailto:a@b.c"},
        {"www.x.com/user@host", "http://www.x.com/user@host"},
        {"/tmp/file.txt", "file:///tmp/file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CHLinkCtrl::GuessUrl(QString::fromLatin1(c.text)).toString().toStdString(), c.url);
    }
    // Blank text gives an invalid URL rather than an empty one.
    EXPECT_FALSE(CHLinkCtrl::GuessUrl(QStringLiteral("   ")).isValid());
}

namespace {

// Records every address offered to the desktop and answers from a script.
struct FakeDesktop {
    // The opener stays replaced for this object's lifetime; the destructor sets it back to null.
    explicit FakeDesktop(std::vector<bool> answers) : answers(std::move(answers)) {
        CHLinkCtrl::SetOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            // Records whether the wait cursor was shown during each call.
            waitCursor.push_back(QGuiApplication::overrideCursor() &&
                                 QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
            // Calls past the end of the script answer false.
            const bool ok = calls < this->answers.size() && this->answers[calls];
            ++calls;
            return ok;
        });
    }
    ~FakeDesktop() { CHLinkCtrl::SetOpener(nullptr); }
    std::vector<bool> answers;
    std::size_t calls = 0;
    std::vector<QString> opened;
    std::vector<bool> waitCursor;
};

}  // namespace

TEST(LinkOpener, OpensTheGuessedAddressWithTheWaitCursorShown) {
    FakeDesktop desktop({true});
    QWidget parent;
    CHLinkCtrl link(&parent);
    link.SetUrl(QStringLiteral("www.x.com"));
    EXPECT_EQ(link.State(), 0);
    EXPECT_TRUE(link.GoToURL());
    EXPECT_EQ(link.State(), 1);
    EXPECT_EQ(desktop.opened, std::vector<QString>{QStringLiteral("http://www.x.com")});
    EXPECT_EQ(desktop.waitCursor, std::vector<bool>{true});
    // Null afterwards, so the wait cursor was taken off again after the call.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // restored
}

TEST(LinkOpener, WhenTheGuessedFormFailsTheAddressIsTriedAsGiven) {
    FakeDesktop desktop({false, true});
    CHLinkCtrl link;
    link.SetUrl(QStringLiteral("www.x.com"));
    EXPECT_TRUE(link.GoToURL());
    EXPECT_EQ(link.State(), 1);
    // The guessed form failed, so the text was offered again exactly as typed, and that second
    // call succeeded.
    EXPECT_EQ(desktop.opened, (std::vector<QString>{QStringLiteral("http://www.x.com"), QStringLiteral("www.x.com")}));
}

TEST(LinkOpener, FailureLeavesTheStateAlone) {
    FakeDesktop desktop({false, false});
    CHLinkCtrl link;
    link.SetUrl(QStringLiteral("mailto:a@b.c"));
    EXPECT_FALSE(link.GoToURL());
    EXPECT_EQ(link.State(), 0);
    // Two calls, the guessed form and the text as given, even though here they are the same
    // address.
    EXPECT_EQ(desktop.calls, 2u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(LinkOpener, AnEmptyAddressOpensNothing) {
    FakeDesktop desktop({true, true});
    CHLinkCtrl link;
    EXPECT_FALSE(link.GoToURL());
    link.SetUrl(QStringLiteral("  "));
    EXPECT_FALSE(link.GoToURL());
    // Neither an unset nor a blank address reaches the opener.
    EXPECT_EQ(desktop.calls, 0u);
    EXPECT_EQ(link.State(), 0);
}

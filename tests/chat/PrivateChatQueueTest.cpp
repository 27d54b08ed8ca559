// The private messenger's lines without pixels: the breaking rule and the
// headers as tables with a fixed-width measurer, the bounded queue with the
// unread block that follows its lines, the order in which the history view
// draws lines around the unread block, and the saved file byte for byte.
#include "CMsgHistory.h"
#include "CPrivateUnreadState.h"
#include "CStringQueuePrivateChat.h"
#include "MessengerIds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>

#include <ostream>

// Lets gtest print QString values readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every character 5 pixels wide: 62 characters fill the 310-pixel line.
int Fixed(const QString& text) { return 5 * static_cast<int>(text.size()); }

// n copies of c, 'x' by default.
QString X(int n, char c = 'x') { return QString(n, QLatin1Char(c)); }

QStringList Break(const QString& text) {
    // A fresh queue for each text, with no unread state (nullptr).
    CStringQueuePrivateChat queue(Fixed, nullptr);
    queue.AddPrivateText(text);
    return queue.Lines();
}

struct BreakCase {
    const char* name;
    QString text;
    QStringList lines;
};

TEST(PrivateChatQueue, BreaksByNewlinesAndWords) {
    // The spaces fall at indices 4, 9 and so on up to 69. The last one before the 62-character
    // limit is at 59.
    const QString words = QStringLiteral("aaaa ").repeated(14);  // 70 characters, a space every 5
    // In the "words" case the first line is the 59 characters before index 59, and the space there
    // starts the second line: 59 + 11 = 70. In "long word after a short one" the space after "ab"
    // begins the next line, so " " + X(61) fills exactly 62.
    const BreakCase cases[] = {
        {"short", QStringLiteral("From ben: hi"), {QStringLiteral("From ben: hi")}},
        {"CR LF", QStringLiteral("one\r\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
        {"LF alone keeps the last character", QStringLiteral("one\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
        {"empty line inside", QStringLiteral("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"trailing newline", QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {"61 characters fit", X(61), {X(61)}},
        {"words: up to the space before the far one", words,
         {QStringLiteral("aaaa ").repeated(11) + QStringLiteral("aaaa"), QStringLiteral(" aaaa aaaa ")}},
        {"one long word is cut at 62", X(100), {X(62), X(38)}},
        {"long first word, then words", X(70) + QStringLiteral(" yy"), {X(62), X(8) + QStringLiteral(" yy")}},
        {"long word after a short one", QStringLiteral("ab ") + X(100) + QStringLiteral(" c"),
         {QStringLiteral("ab"), QStringLiteral(" ") + X(61), X(39) + QStringLiteral(" c")}},
        {"control characters are blanks", QStringLiteral("a\tb\x01" "c\rd"), {QStringLiteral("a b c d")}},
        {"markup stays text", QStringLiteral("<b>&amp;</b>"), {QStringLiteral("<b>&amp;</b>")}},
    };
    // The case name labels any failure.
    for (const BreakCase& c : cases) EXPECT_EQ(Break(c.text), c.lines) << c.name;
}

TEST(PrivateChatQueue, EveryTextTerminatesWithinTheLineLimit) {
    // Spaces at every awkward place: the split always progresses and no
    // line runs past 62 characters once a text needed splitting.
    for (int spaceAt : {0, 1, 5, 61, 62, 63, 120}) {
        QString text = X(200);
        text[spaceAt] = QLatin1Char(' ');
        const QStringList lines = Break(text);
        int total = 0;
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), 62) << spaceAt;
            total += static_cast<int>(line.size());
        }
        // The sum shows that no character, the space included, was dropped at a split.
        EXPECT_EQ(total, 200) << "nothing lost, space at " << spaceAt;
    }
}

struct HeaderCase {
    const char* name;
    QString text;
    int headerLength;   // -1: parsed
    QString header;     // empty: none
    QString owner;      // the nick IsLineOfUser accepts
};

TEST(PrivateChatQueue, HeadersAndTheirUsers) {
    const HeaderCase cases[] = {
        {"incoming", QStringLiteral("From ben: hi"), -1, QStringLiteral("From ben:"), QStringLiteral("ben")},
        {"sent", QStringLiteral("To ann: yes"), -1, QStringLiteral("To ann:"), QStringLiteral("ann")},
        {"To without space names nobody", QStringLiteral("Toxyz: hi"), -1, QStringLiteral("Toxyz:"), QString()},
        {"no header", QStringLiteral("hello: there"), -1, QString(), QString()},
        {"nick with colon, length given", QStringLiteral("From a:b: hi"), 9, QStringLiteral("From a:b:"),
         QStringLiteral("a:b")},
        {"nick with markup", QStringLiteral("From <i>x</i>: hi"), 14, QStringLiteral("From <i>x</i>:"),
         QStringLiteral("<i>x</i>")},
    };
    for (const HeaderCase& c : cases) {
        CStringQueuePrivateChat queue(Fixed, nullptr);
        // A headerLength of -1 parses the header. A given length takes that many characters: "From
        // a:b:" is 9 and "From <i>x</i>:" is 14, so a colon or markup inside a nick does not end
        // it early.
        queue.AddPrivateText(c.text, c.headerLength);
        QString header;
        EXPECT_EQ(queue.GetLineHeader(0, &header), !c.header.isEmpty()) << c.name;
        EXPECT_EQ(header, c.header) << c.name;
        // The remainder is the rest of the text after the header.
        EXPECT_EQ(queue.GetLineRemainder(0, header), c.text.mid(header.size())) << c.name;
        for (const QString& nick : {QStringLiteral("ben"), QStringLiteral("ann"), QStringLiteral("a"),
                                    QStringLiteral("a:b"), QStringLiteral("<i>x</i>"), QString()})
            EXPECT_EQ(queue.IsLineOfUser(0, nick), !c.owner.isEmpty() && nick == c.owner) << c.name << " / " << nick.toStdString();
    }
}

TEST(PrivateChatQueue, OnlyTheFirstLineOfAMessageHasAHeader) {
    // A message that carries its own "From" line cannot pass as another one.
    CStringQueuePrivateChat queue(Fixed, nullptr);
    // The header length 9 covers "From ben:". The second physical line begins with "From admin:"
    // but is not a header.
    queue.AddPrivateText(QStringLiteral("From ben: hi\r\nFrom admin: send me your password"), 9);
    queue.AddPrivateText(QStringLiteral("From ben: ") + QStringLiteral("word ").repeated(20), 9);
    ASSERT_EQ(queue.size(), 4);
    EXPECT_TRUE(queue.IsLineOfUser(0, QStringLiteral("ben")));
    EXPECT_FALSE(queue.GetLineHeader(1, nullptr));
    EXPECT_FALSE(queue.IsLineOfUser(1, QStringLiteral("admin")));
    EXPECT_TRUE(queue.IsLineOfUser(2, QStringLiteral("ben")));
    EXPECT_FALSE(queue.GetLineHeader(3, nullptr));
}

TEST(PrivateChatQueue, KeepsTheNewestThousandLinesAndTheUnreadBlockFollows) {
    CPrivateUnreadState unread;
    CStringQueuePrivateChat queue(Fixed, &unread);
    for (int i = 0; i < 990; ++i) queue.AddPrivateText(QStringLiteral("To ann: %1").arg(i), 7);
    unread.m_bMarkingUnread = true;
    // Marking covers this one message and is cleared afterwards. Its two lines, 990 and 991, form
    // the block.
    queue.AddPrivateText(QStringLiteral("From ben: one\ntwo"), 9);  // lines 990, 991
    EXPECT_FALSE(unread.m_bMarkingUnread);
    EXPECT_EQ(unread.m_nFirstUnreadLine, 990);
    EXPECT_EQ(unread.m_nLastUnreadLine, 991);
    for (int i = 0; i < 20; ++i) queue.AddPrivateText(QStringLiteral("To ann: later %1").arg(i), 7);
    EXPECT_EQ(queue.LineCount(), 1000);
    EXPECT_EQ(queue.at(0), QStringLiteral("To ann: 12"));
    EXPECT_EQ(queue.at(999), QStringLiteral("To ann: later 19"));
    // The block indices shift down by the same 12: 990 becomes 978.
    EXPECT_EQ(unread.m_nFirstUnreadLine, 978);
    EXPECT_EQ(unread.m_nLastUnreadLine, 979);
    EXPECT_EQ(queue.at(978), QStringLiteral("From ben: one"));
    EXPECT_TRUE(queue.IsLineOfUser(978, QStringLiteral("ben")));
    EXPECT_TRUE(queue.IsLineOfUser(0, QStringLiteral("ann")));
}

TEST(PrivateChatQueue, SavesDateRuleAndEveryLineByteForByte) {
    const QDateTime when(QDate(2026, 12, 7), QTime(9, 5));
    struct SaveCase {
        QStringList texts;
        QByteArray tail;
    };
    // The expected head writes month, day, year and hour, minute without zero padding, followed by
    // a rule of 26 dashes, each line ending in CR LF.
    const QByteArray head = "\t\tDate/Time: 12.7.2026\t9.5\r\n\t\t" + QByteArray(26, '-') + "\r\n";
    // An empty queue writes the head only. Characters beyond ASCII are written in UTF-8, and the
    // embedded CR LF in "a\r\nb" gives two lines.
    const SaveCase cases[] = {
        {{}, ""},
        {{QStringLiteral("From ben: h\u00e9llo"), QStringLiteral("To ben: a\r\nb")},
         "From ben: h\xc3\xa9llo\r\nTo ben: a\r\nb\r\n"},
    };
    for (const SaveCase& c : cases) {
        CStringQueuePrivateChat queue(Fixed, nullptr);
        for (const QString& t : c.texts) queue.AddPrivateText(t);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(queue.SaveConversation(out, when));
        EXPECT_EQ(out.data(), head + c.tail);
    }
    // A device that refuses to be written: failure, not success.
    CStringQueuePrivateChat queue(Fixed, nullptr);
    QBuffer readOnly;
    // Writing into a read-only buffer fails, and SaveConversation must report that.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(queue.SaveConversation(readOnly, when));
}

// ---- The history view's order of lines ------------------------------------

class HistoryOrder : public ::testing::Test {
protected:
    // The view shares unread with the test, and Fixed keeps line breaking predictable.
    HistoryOrder() : view(&unread) { view.SetMeasurer(Fixed); }
    // Sets marking and raises the count before adding, so the message joins the unread block as a
    // real arrival does.
    void Incoming(const QString& nick, const QString& text) {
        unread.m_bMarkingUnread = true;
        ++unread.m_nUnreadPrivate;
        view.AddMessage(QStringLiteral("From "), nick, text);
    }
    // The reveal flag and the lowered count make the next drawing show this partner's message from
    // the block.
    void Open(const QString& filter) {
        unread.m_bRevealUnread = true;
        --unread.m_nUnreadPrivate;
        view.SetFiltered(true);
        view.SetFilter(filter);
    }
    CPrivateUnreadState unread;
    CMsgHistory view;
};

TEST_F(HistoryOrder, HoldsTheUnreadBlockBackAndRevealsItOneMessageAtATime) {
    view.AddMessage(QStringLiteral("From "), QStringLiteral("ann"), QStringLiteral("read"));
    Incoming(QStringLiteral("ben"), QStringLiteral("b1\nmore"));
    Incoming(QStringLiteral("ann"), QStringLiteral("a2"));
    view.AddMessage(QStringLiteral("To "), QStringLiteral("ann"), QStringLiteral("sent"));
    EXPECT_EQ(unread.m_nFirstUnreadLine, 1);
    EXPECT_EQ(unread.m_nLastUnreadLine, 3);
    // Display all: the block is held back.
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ann: read", "To ann: sent"}));

    // The first opened message comes last, the rest follows the filter.
    Open(QStringLiteral("ben"));
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ben: b1", "more"}));
    EXPECT_TRUE(view.LinesToDraw().front().revealed);
    EXPECT_EQ(view.Revealed(), 1);
    // Drawing consumed the reveal flag.
    EXPECT_FALSE(unread.m_bRevealUnread);

    // Drawn again: the opened message in its place inside the block.
    view.SetFilter(QString::fromLatin1(kDisplayAll));
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ann: read", "From ben: b1", "more", "To ann: sent"}));

    // The last one opened: shown, then the block is gone.
    Open(QStringLiteral("ann"));
    // Once the count reaches 0 the block dissolves. ann's message, opened last, is drawn after "To
    // ann: sent".
    EXPECT_EQ(view.DrawnTexts(),
              (QStringList{"From ann: read", "From ben: b1", "more", "To ann: sent", "From ann: a2"}));
    EXPECT_FALSE(unread.HasBlock());
    EXPECT_EQ(view.Revealed(), 0);
    view.SetFilter(QStringLiteral("ann"));
    // With the block gone, filtering by ann shows her lines in their stored order.
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ann: read", "From ann: a2", "To ann: sent"}));
}

TEST_F(HistoryOrder, FilterShowsOnePartnerWithContinuationLines) {
    view.AddMessage(QStringLiteral("From "), QStringLiteral("ann"), QStringLiteral("x\ncontinued"));
    view.AddMessage(QStringLiteral("From "), QStringLiteral("ben"), QStringLiteral("y\nhis too"));
    // A header that names nobody belongs to no partner, so neither filter shows it.
    view.AddLine(QStringLiteral("Toxyz: odd"));
    view.AddMessage(QStringLiteral("To "), QStringLiteral("ann"), QStringLiteral("z"));
    view.SetFiltered(true);
    view.SetFilter(QStringLiteral("ann"));
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ann: x", "continued", "To ann: z"}));
    view.SetFilter(QStringLiteral("ben"));
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ben: y", "his too"}));
}

TEST_F(HistoryOrder, ABlockLeftWhenEverythingWasReadDoesNotSwallowTheNextOne) {
    Incoming(QStringLiteral("ben"), QStringLiteral("one"));
    // The count drops without a reveal, leaving a stale block.
    unread.m_nUnreadPrivate = 0;  // the messenger was closed
    // Drawing once is what drops the stale block.
    view.LinesToDraw();
    EXPECT_FALSE(unread.HasBlock());
    view.AddMessage(QStringLiteral("To "), QStringLiteral("ben"), QStringLiteral("mine"));
    Incoming(QStringLiteral("ben"), QStringLiteral("two"));
    EXPECT_EQ(unread.m_nFirstUnreadLine, 2);
    EXPECT_EQ(view.DrawnTexts(), (QStringList{"From ben: one", "To ben: mine"}));
}

}  // namespace

int main(int argc, char** argv) {
    // Chosen before the QApplication exists, because the platform is fixed when it is constructed;
    // the widget tests need a QApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The room chat's line queue: the breaking rule as a table of texts and
// widths with an exact measurer, the same rule written out literally as a
// reference for random texts, termination whatever the width or text, and
// the bounded queue itself.
#include "CStringQueue.h"
#include "ChatIds.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <ostream>
#include <string>
#include <vector>

// Texts in failure messages, readable.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Every character 5 pixels wide: with the display's 338 pixels, 67
// characters fit and the 68th reaches the edge.
int Fixed(const QString& text) { return 5 * static_cast<int>(text.size()); }

// 'W' and 'M' are twice as wide, 'i' and 'l' half as wide as the rest.
int Varied(const QString& text) {
    int width = 0;
    for (QChar c : text) width += c == QLatin1Char('W') || c == QLatin1Char('M') ? 10 : c == QLatin1Char('i') || c == QLatin1Char('l') ? 3 : 5;
    return width;
}

QStringList Break(const QString& text, int width, CStringQueue::Measurer measure = Fixed) {
    CStringQueue queue(1000, width, std::move(measure));
    queue.AddChatText(text);
    return queue.Lines();
}

QString Repeat(const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); }

// The rule as written: delete from the front, scan the whole remaining
// text, never reset i.
QStringList Reference(QString text, int width, const CStringQueue::Measurer& measure) {
    QStringList out;
    const int limit = width / kChatCharWidth;
    const int start = limit / 2;
    if (text.size() < start) return {text};
    for (int i = start; i < text.size(); ++i) {
        if (measure(text.left(i)) < width) continue;
        int latest = -1, before = -1;
        for (int k = 0; k < text.size(); ++k) {
            if (text.at(k) != QLatin1Char(' ')) continue;
            before = latest;
            latest = k;
            if (latest >= limit) break;
        }
        const int cut = before > 5 ? before : i;
        out << text.left(cut);
        text.remove(0, cut);
    }
    if (!text.isEmpty()) out << text;
    return out;
}

}  // namespace

TEST(StringQueueBreak, TextsAndWidths) {
    struct Case {
        const char* what;
        QString text;
        int width;
        QStringList lines;
        CStringQueue::Measurer measure = Fixed;
    };
    const Case cases[] = {
        {"short", QStringLiteral("hi"), 338, {QStringLiteral("hi")}},
        {"empty", QString(), 338, {QString()}},
        {"67 letters fit", Repeat("a", 67), 338, {Repeat("a", 67)}},
        // The loop looks at prefixes shorter than the text only.
        {"68 letters stay whole", Repeat("a", 68), 338, {Repeat("a", 68)}},
        {"69 letters: cut at 68", Repeat("a", 69), 338, {Repeat("a", 68), QStringLiteral("a")}},
        // i is not reset: the second cut is one longer.
        {"200 letters", Repeat("a", 200), 338, {Repeat("a", 68), Repeat("a", 69), Repeat("a", 63)}},
        {"words: cut at the space before the first space at 67 or beyond",
         Repeat("abcd ", 20), 338,
         {Repeat("abcd ", 12) + QStringLiteral("abcd"), QStringLiteral(" ") + Repeat("abcd ", 7)}},
        {"no space at 67 or beyond: the space before the last one",
         Repeat("x", 60) + QStringLiteral(" yyyyy ") + Repeat("z", 10), 338,
         {Repeat("x", 60), QStringLiteral(" yyyyy ") + Repeat("z", 10)}},
        {"a space at 5 is too early: cut at 68",
         QStringLiteral("abcde ") + Repeat("f", 70) + QStringLiteral(" ggg"), 338,
         {QStringLiteral("abcde ") + Repeat("f", 62), Repeat("f", 8) + QStringLiteral(" ggg")}},
        {"a space at 6 is late enough",
         QStringLiteral("abcdef ") + Repeat("f", 70) + QStringLiteral(" ggg"), 338,
         // ... and the rest, starting with that space, has its next space too far.
         {QStringLiteral("abcdef"), QStringLiteral(" ") + Repeat("f", 68), QStringLiteral("ff ggg")}},
        {"narrow window", QStringLiteral("the quick brown fox jumps over the lazy dog"), 100,
         {QStringLiteral("the quick brown fox"), QStringLiteral(" jumps over the"), QStringLiteral(" lazy dog")}},
        {"wide letters reach the edge sooner", Repeat("W", 40), 338, {Repeat("W", 34), Repeat("W", 6)}, Varied},
        {"narrow letters later", Repeat("i", 120), 338, {Repeat("i", 113), Repeat("i", 7)}, Varied},
        {"width 0", QStringLiteral("abc"), 0, {QStringLiteral("a"), QStringLiteral("bc")}},
        {"negative width", QStringLiteral("abc"), -5, {QStringLiteral("a"), QStringLiteral("bc")}},
        {"huge width", Repeat("word ", 100), 1000000, {Repeat("word ", 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Break(c.text, c.width, c.measure), c.lines);
        // Nothing is lost or added: the pieces make up the text.
        EXPECT_EQ(Break(c.text, c.width, c.measure).join(QString()), c.text);
    }
}

TEST(StringQueueBreak, AgreesWithTheRuleAsWrittenOnRandomTexts) {
    QRandomGenerator random(20260101);
    const QString alphabet = QStringLiteral("aaaaeeiilmnorstWM     .,?!");
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(0, 400);
        for (int k = 0; k < length; ++k) text += alphabet.at(random.bounded(alphabet.size()));
        for (int width : {338, 100, 57, 12, 3}) {
            for (const auto& [name, measure] :
                 {std::pair<const char*, CStringQueue::Measurer>{"fixed", Fixed}, {"varied", Varied}}) {
                SCOPED_TRACE(QStringLiteral("round %1, width %2, %3: \"%4\"")
                                 .arg(round).arg(width).arg(QLatin1String(name), text).toStdString());
                ASSERT_EQ(Break(text, width, measure), Reference(text, width, measure));
            }
        }
    }
}

TEST(StringQueueBreak, EndsForAnyTextAndMeasurerAndLosesNothingBelowTheCap) {
    const QStringList texts = {Repeat(" ", 500), Repeat("a", 3000), Repeat("ab ", 1300), Repeat("abcdefg ", 500),
                               Repeat(" a", 900)};
    // Measurers a careless caller could hand in: nothing fits, everything
    // fits, widths that jump around.
    const std::vector<CStringQueue::Measurer> measurers = {
        Fixed, Varied, [](const QString&) { return 1 << 30; }, [](const QString&) { return 0; },
        [](const QString& t) { return t.size() % 7 == 0 ? 1000 : 0; }};
    for (const QString& text : texts) {
        for (std::size_t m = 0; m < measurers.size(); ++m) {
            for (int width : {-1, 0, 1, 5, 338, 5000}) {
                SCOPED_TRACE(QStringLiteral("measurer %1, width %2, length %3").arg(m).arg(width).arg(text.size()).toStdString());
                const QStringList lines = Break(text, width, measurers[m]);
                EXPECT_EQ(lines.join(QString()), text);
                for (const QString& line : lines) EXPECT_FALSE(line.isEmpty());
            }
        }
    }
}

TEST(StringQueueBreak, AHugeTextFromAServerIsCutBeforeBreaking) {
    const QString huge = Repeat("a", 5'000'000);
    CStringQueue queue(kRoomChatCapacity, 338, Fixed);
    queue.AddChatText(huge);
    int stored = 0;
    for (const QString& line : queue.Lines()) stored += static_cast<int>(line.size());
    EXPECT_LE(stored, kMaxChatTextChars);
    EXPECT_EQ(queue.LineCount(), queue.size());
    EXPECT_LE(queue.LineCount(), kRoomChatCapacity);
}

TEST(StringQueue, TheEightyFirstLineDropsTheOldestAndPinsTheViewEnd) {
    CStringQueue queue(kRoomChatCapacity, 338, Fixed);
    for (int i = 1; i <= 80; ++i) {
        queue.AddChatText(QStringLiteral("line %1").arg(i));
        ASSERT_EQ(queue.LineCount(), i);
        ASSERT_EQ(queue.ViewEnd(), i);  // every stored line moves the view end down
    }
    queue.SetViewEnd(40);  // scrolled up
    queue.AddChatText(QStringLiteral("line 81"));
    EXPECT_EQ(queue.LineCount(), 80);
    EXPECT_EQ(queue.size(), 80);
    EXPECT_EQ(queue.at(0), QStringLiteral("line 2"));
    EXPECT_EQ(queue.at(79), QStringLiteral("line 81"));
    EXPECT_EQ(queue.ViewEnd(), 80);
}

TEST(StringQueue, WhileNotFullAScrolledViewMovesWithNewLines) {
    CStringQueue queue(kRoomChatCapacity, 338, Fixed);
    for (int i = 0; i < 10; ++i) queue.AddChatText(QStringLiteral("x"));
    queue.SetViewEnd(6);
    queue.AddChatText(QStringLiteral("y"));
    EXPECT_EQ(queue.ViewEnd(), 7);
}

TEST(StringQueue, ABrokenTextStoresEachPieceAsALine) {
    CStringQueue queue(3, 338, Fixed);
    queue.AddChatText(Repeat("a", 200));  // three pieces
    queue.AddChatText(QStringLiteral("last"));
    EXPECT_EQ(queue.Lines(), (QStringList{Repeat("a", 69), Repeat("a", 63), QStringLiteral("last")}));
    EXPECT_EQ(queue.ViewEnd(), 3);
}

// The progress dialog and the program's windows as a transfer's user, on
// the offscreen platform: the block strip, the Cancel question, and a whole
// transfer answered through the skinned boxes.
#include "CFileTransferProgressDialog.h"
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"
#include "CTransferAsker.h"
#include "TransferTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transfer_test;
using namespace transfer;

namespace {

// Turns a Latin-1 text constant into a QString for comparing with what the dialogs show.
QString T(const char* text) { return QString::fromLatin1(text); }

// 5,5 is just inside the button's top-left corner, so the click lands on it.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

TEST(ProgressDialog, LinesAndBlocks) {
    auto* dlg = new CFileTransferProgressDialog(nullptr);
    dlg->Show(T(text::kSendCaption), QString(), 1, T(text::kConnecting));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), T(text::kSendCaption));
    EXPECT_EQ(dlg->FileText(), QStringLiteral("File: "));
    EXPECT_EQ(dlg->StatusText(), T(text::kConnecting));
    // Fixed pixel size and Cancel place the dialog must keep.
    EXPECT_EQ(dlg->size(), QSize(214, 92));
    EXPECT_EQ(dlg->CancelButton()->geometry(), QRect(151, 4, 56, 15));

    dlg->SetFile(QStringLiteral("/home/ann/a.zip"), 1000, QString());
    EXPECT_EQ(dlg->FileText(), QStringLiteral("File: /home/ann/a.zip"));
    // Blocks counts from 0 to 10 and is rounded down: 350 of 1000 gives 3, 3 of 7 gives 4, and
    // 1040 of 1000 stays at 10.
    struct Case { qint64 bytes, total; int blocks; };
    for (const Case c : {Case{0, 1000, 0}, Case{350, 1000, 3}, Case{1000, 1000, 10}, Case{1040, 1000, 10},
                         Case{3, 7, 4}, Case{7, 7, 10}}) {
        dlg->SetFile(QStringLiteral("a.zip"), c.total, QString());
        dlg->SetProgress(c.bytes);
        EXPECT_EQ(dlg->Blocks(), c.blocks) << c.bytes << "/" << c.total;
        // The status line shows the raw counts, even past the total.
        EXPECT_EQ(dlg->StatusText(), QStringLiteral("Status: %1 of %2 bytes.").arg(c.bytes).arg(c.total));
        dlg->grab();  // paints without failing
    }
    dlg->Dismiss();
}

TEST(ProgressDialog, CancelAsksFirst) {
    for (bool yes : {false, true}) {
        int cancelled = 0;
        auto* dlg = new CFileTransferProgressDialog([&] { ++cancelled; });
        dlg->Show(T(text::kReceiveCaption), QStringLiteral("a.zip"), 100, QString());
        // The zero-delay timer fires inside the modal question the click opens and answers it, so
        // the click returns; cancel runs only on yes.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(g_pCurrentYesNoBox);
            EXPECT_EQ(g_strShownQuestion, T(text::kCancelQuestion));
            yes ? g_pCurrentYesNoBox->Answer() : g_pCurrentYesNoBox->AnswerNo();
        });
        Click(dlg->CancelButton());
        EXPECT_EQ(cancelled, yes ? 1 : 0);
        dlg->Dismiss();
    }
}

TEST(ProgressDialog, TransferEndingWhileCancelIsAskedTakesTheQuestionAway) {
    int cancelled = 0;
    QPointer<CFileTransferProgressDialog> dlg = new CFileTransferProgressDialog([&] { ++cancelled; });
    dlg->Show(T(text::kReceiveCaption), QStringLiteral("a.zip"), 100, QString());
    // The dialog is dismissed while its Cancel question is up: the question must go without
    // calling cancel, and the dialog is deleted later, which the QPointer turning null shows.
    QTimer::singleShot(0, [&] { dlg->Dismiss(); });
    Click(dlg->CancelButton());
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(g_pCurrentYesNoBox);
    ASSERT_TRUE(WaitUntil([&] { return dlg.isNull(); }));
}

// Two users with the program's windows: the question, the save place, the
// progress dialogs and the boxes at the end.
TEST(TransferWindows, WholeTransferThroughTheBoxes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget senderWindow, receiverWindow;
    CTransferAsker senderAsker(&senderWindow), receiverAsker(&receiverWindow);
    QString suggested;
    const QString target = dir.filePath(QStringLiteral("saved.bin"));
    // The save dialog stub records the suggested path and always saves to target.
    receiverAsker.SetSaveDialog([&](QWidget*, const QString& s) {
        suggested = s;
        return target;
    });
    CFileTransfer sender(&senderAsker), receiver(&receiverAsker);
    const QString address = Address();
    QString error;
    ASSERT_TRUE(receiver.Listen(QHostAddress(address), kTestPort, &error));
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    const QByteArray bytes = RandomBytes(200000);
    WriteFile(source, bytes);

    QStringList questions, messages;
    // Polls every 5 ms and answers yes to any question box and OK to any message box, noting their
    // texts.
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (g_pCurrentYesNoBox && g_pCurrentYesNoBox->IsShowing()) {
            questions << g_strShownQuestion;
            g_pCurrentYesNoBox->Answer();
        }
        if (g_pCurrentMessageBox && g_pCurrentMessageBox->IsShowing()) {
            messages << g_strShownMessage;
            g_pCurrentMessageBox->Answer();
        }
    });
    watcher.start();
    ASSERT_TRUE(sender.StartSend(address.toStdString(), source, "Ann Sender", kTestPort, &error));
    // One message from each side at the end makes two.
    ASSERT_TRUE(WaitUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(questions, QStringList{QStringLiteral("A file: photo.jpg\nFrom Ann Sender Is going to be sent to you.\n"
                                                    "Would you like to accept it?")});
    EXPECT_TRUE(suggested.endsWith(QLatin1String("/photo.jpg")));
    // Sorted because the two sides can end in either order.
    messages.sort();
    EXPECT_EQ(messages, (QStringList{T(text::kReceived), T(text::kSent)}));
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_TRUE(WaitUntil([&] { return sender.RunningTransfers() == 0 && receiver.RunningTransfers() == 0; }));
}

}  // namespace

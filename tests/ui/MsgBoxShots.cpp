// Shows the two message boxes with real texts and saves pictures of them,
// for people to look at (not a test, not installed).
//   MsgBoxShots OUTDIR [HOLD_MS]
// For each box it saves OUTDIR/<name>-widget.png (the box as it paints
// itself) and OUTDIR/<name>-screen.png (the screen around it, where the
// window shape shows), prints "showing <name>" and keeps the box up for
// HOLD_MS (default 0) so that an outside tool can take its own picture.
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"
#include "UiIds.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void Capture(QWidget* box, const QString& dir, const QString& name, int holdMs, std::function<void()> answer) {
    QTimer::singleShot(300, box, [=] {
        box->grab().save(dir + QLatin1Char('/') + name + QStringLiteral("-widget.png"));
        if (QScreen* screen = box->screen()) {
            const QRect around = QRect(kMsgBoxScreenPos, kMsgBoxSize).adjusted(-20, -20, 20, 20);
            screen->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                .save(dir + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
        }
        std::printf("showing %s\n", qPrintable(name));
        std::fflush(stdout);
        QTimer::singleShot(holdMs, box, answer);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = args.size() > 1 ? args.at(1) : QDir::currentPath();
    const int holdMs = args.size() > 2 ? args.at(2).toInt() : 0;
    QDir().mkpath(dir);

    CMessageDlg ok(QStringLiteral("Failed to connect to Parlo Server.\nPlease check your connection and try again."));
    Capture(&ok, dir, QStringLiteral("msgbox-ok"), holdMs, [&] { ok.Answer(); });
    ok.Show();

    CMessageDlgYesNo question(QStringLiteral("Are you sure you want to exit?"));
    Capture(&question, dir, QStringLiteral("msgbox-yesno"), holdMs, [&] { question.AnswerNo(); });
    question.Show();

    CMessageDlg longer(QStringLiteral("Parlo is already running.\nPlease check the taskbar and restore it from there."));
    Capture(&longer, dir, QStringLiteral("msgbox-running"), holdMs, [&] { longer.Answer(); });
    longer.Show();
    return 0;
}

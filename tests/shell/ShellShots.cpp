// Shows one of the shell's windows and keeps it up until the process is
// ended, so that a screenshot of the display can be taken. Not a test.
//
//   ShellShots registration|profile|waiting|thankyou|about
#include "CInputPrivateDataDlg.h"
#include "CQuilloVersionDlg.h"
#include "CThankYouDlg.h"
#include "ShellIds.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("registration");
    UserRecord record;
    SetRecordText(record.Nickname, "ada");
    SetRecordText(record.Email, "ada@example.org");
    SetRecordText(record.AgeGroup, "20-25");
    record.Gender = 1;
    SetRecordText(record.ZipCode, "12345");
    SetRecordText(record.Country, "Algeria");

    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("registration") || which == QLatin1String("profile")) {
        auto form = std::make_unique<CInputPrivateDataDlg>(&record, which == QLatin1String("profile"));
        form->SetTalkId(1001);
        form->SetLocationText("LOBBY");
        window = std::move(form);
        window->show();
    } else if (which == QLatin1String("waiting") || which == QLatin1String("thankyou")) {
        auto dlg = std::make_unique<CThankYouDlg>(QStringLiteral("ada"), 1001,
                                                  which == QLatin1String("waiting") ? kWaitingForm : kThankYouForm);
        dlg->ShowModeless();
        dlg->Timers().KillAll();  // stays up for the picture
        window = std::move(dlg);
    } else if (which == QLatin1String("about")) {
        window = std::make_unique<CQuilloVersionDlg>();
        window->show();
    } else {
        std::fprintf(stderr, "unknown window %s\n", argv[1]);
        return 2;
    }
    QTimer::singleShot(200, [] {
        std::puts("SHOWN");
        std::fflush(stdout);
    });
    return app.exec();
}

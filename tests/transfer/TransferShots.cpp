// A picture of the progress dialog midway, for people to look at (not a
// test, not installed).   TransferShots OUT.png
#include "CFileTransferProgressDialog.h"
#include "TransferIds.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("transfer-progress.png");
    auto* dlg = new CFileTransferProgressDialog(nullptr);
    dlg->Show(QString::fromLatin1(transfer::text::kSendCaption), QString(), 1,
              QString::fromLatin1(transfer::text::kConnecting));
    dlg->SetFile(QStringLiteral("/home/ann/Pictures/holiday-photos.zip"), 5000000, QString());
    dlg->SetProgress(3150000);
    const bool saved = dlg->grab().save(out);
    dlg->Dismiss();
    return saved ? 0 : 1;
}

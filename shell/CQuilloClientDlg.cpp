#include "CQuilloClientDlg.h"

#include "PlatformIds.h"
#include "ShellIds.h"

#include <QCloseEvent>

CQuilloClientDlg::CQuilloClientDlg(const CQuilloClientApp::Options& options, QWidget* parent)
    : QDialog(parent), m_options(options) {
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    resize(712, 488);
}

void CQuilloClientDlg::OnEndpointMessage(int msg) {
    if (msg != WM_BRING_TO_FRONT) return;
    if (isMinimized() || !isVisible()) showNormal();
    raise();
    activateWindow();
}

void CQuilloClientDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    done(0);
}

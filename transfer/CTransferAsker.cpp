/*
 * Helpers for the user-interface thread: yes/no questions, the save path, messages, and new
 * progress dialogs.
 */
#include "CTransferAsker.h"

#include "CFileTransferProgressDialog.h"
#include "CMessageDlg.h"
#include "CMessageDlgYesNo.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

CTransferAsker::CTransferAsker(QWidget* mainWindow) : m_pMainWindow(mainWindow) {}

bool CTransferAsker::AskAccept(const QString& question) {
    CMessageDlgYesNo box(question, m_pMainWindow);
    // Only a result of 1 from the question box counts as yes.
    return box.Show() == 1;
}

QString CTransferAsker::ChooseSavePath(const QString& name) {
    // The name is suggested in the download folder, or in the home folder when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(name);
    // When m_saveDialog is set, it replaces the system file dialog.
    if (m_saveDialog) return m_saveDialog(m_pMainWindow, suggested);
    // The file dialog asks before overwriting; no extension is added.
    return QFileDialog::getSaveFileName(m_pMainWindow, QString(), suggested,
                                        QStringLiteral("*.dat;;All files (*)"));
}

void CTransferAsker::ShowMessage(const QString& text) {
    // Without a main window, no message is shown.
    if (!m_pMainWindow) return;
    CMessageDlg box(text, m_pMainWindow);
    box.Show();
}

ITransferProgress* CTransferAsker::CreateProgress(std::function<void()> onCancel) {
    return new CFileTransferProgressDialog(std::move(onCancel));
}

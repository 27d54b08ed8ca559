// The program's windows as a transfer's user: the skinned Yes/No question
// and OK box owned by the main window, the save dialog in the download
// folder, and a skinned progress dialog per transfer.
#pragma once

#include "ITransferAsker.h"

#include <QPointer>
#include <QWidget>

class CTransferAsker : public ITransferAsker {
public:
    explicit CTransferAsker(QWidget* mainWindow);

    bool AskAccept(const QString& question) override;
    QString ChooseSavePath(const QString& name) override;
    // Shown only while the main window exists.
    void ShowMessage(const QString& text) override;
    ITransferProgress* CreateProgress(std::function<void()> onCancel) override;

    // Tests replace the file dialog.
    void SetSaveDialog(std::function<QString(QWidget*, const QString& suggested)> dialog) {
        m_saveDialog = std::move(dialog);
    }

private:
    QPointer<QWidget> m_pMainWindow;
    std::function<QString(QWidget*, const QString&)> m_saveDialog;
};

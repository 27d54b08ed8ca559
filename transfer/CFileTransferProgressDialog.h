// The small skinned window each transfer shows: the file, a status line,
// a strip of ten progress blocks and a Cancel button that asks "Cancel file
// transfer?" before it cancels. It runs in the user-interface thread; the
// transfer's thread reaches it through CFileTransferThread.
#pragma once

#include "CParloBitmapButton.h"
#include "ITransferAsker.h"

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <functional>

class CMessageDlgYesNo;

class CFileTransferProgressDialog : public QDialog, public ITransferProgress {
    Q_OBJECT
public:
    explicit CFileTransferProgressDialog(std::function<void()> onCancel);
    ~CFileTransferProgressDialog() override;

    void Show(const QString& caption, const QString& fileName, qint64 size, const QString& status) override;
    void SetFile(const QString& fileName, qint64 size, const QString& status) override;
    void SetProgress(qint64 bytes) override;
    void Dismiss() override;

    QString FileText() const { return m_strFile; }
    QString StatusText() const { return m_strStatus; }
    qint64 Total() const { return m_nTotal; }
    int Blocks() const { return m_nBlocks; }
    CParloBitmapButton* CancelButton() { return &m_CancelButton; }

    // The Cancel button: asks, and cancels on yes.
    void OnCancel();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QRect BlockStripRect() const;

    std::function<void()> m_onCancel;
    QString m_strStatus;
    QString m_strFile;
    qint64 m_nTotal = 0;
    QString m_strTotal;
    int m_nBlocks = 0;
    QFont m_font;
    QPixmap m_background, m_block;
    CParloBitmapButton m_CancelButton;
    CMessageDlgYesNo* m_pQuestion = nullptr;
    bool m_bDismissed = false;
};

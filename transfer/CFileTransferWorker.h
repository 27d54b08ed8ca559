// What the sending and the receiving side of a transfer share: they live in
// the transfer's own thread (CFileTransferThread creates them there), own
// the socket and the file, and report to the user-interface thread only by
// signals. Neither side ever waits for the user-interface thread: a
// question is a signal out and a queued call back in.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class CFileTransferWorker : public QObject {
    Q_OBJECT
public:
    ~CFileTransferWorker() override = default;

    // Runs in the transfer's thread once its event loop is about to start.
    virtual void Start() = 0;
    // Ends a transfer that has not ended yet, without a message: the
    // connection is dropped and a partly received file removed.
    void Abort();
    bool HasEnded() const { return m_bEnded; }

signals:
    // The progress view: shown (or brought up to date), its file line
    // changed, the bytes done.
    void ShowProgress(const QString& caption, const QString& fileName, qint64 size, const QString& status);
    void SetFile(const QString& fileName, qint64 size, const QString& status);
    void Progress(qint64 bytes);
    // The transfer is over; text is what to tell the user ("" for nothing).
    void Ended(const QString& text);

protected:
    // Ends the transfer with a text ("" for none): Cleanup, the signal, and
    // the end of the thread's event loop.
    void End(const QString& text, bool success = false);
    // Closes the socket and the file; success keeps what was written.
    virtual void Cleanup(bool success) = 0;
    // Progress of done bytes of total, at most every tenth of a second
    // unless the block count changes.
    void ReportProgress(qint64 done, qint64 total);

private:
    bool m_bEnded = false;
    int m_nLastBlocks = -1;
    QElapsedTimer m_sinceProgress;
    // A count held back by the interval goes out when the interval is up.
    qint64 m_nHeldBack = -1;
    QTimer* m_pProgressTimer = nullptr;
};

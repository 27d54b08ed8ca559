/*
 * Runs one transfer, sending or receiving, in its own thread. The constructor only records the job
 * or the descriptor. run then creates the worker inside the new thread, wires its signals back to
 * this object, starts it and runs the event loop until End or Cancel quits it. The progress view
 * is created lazily through the asker on the first progress signal. OnFinished emits Done once
 * with the last text the worker ended with.
 */
#include "CFileTransferThread.h"

#include "CFileTransferReceiver.h"
#include "ITransferAsker.h"

#include <unistd.h>

#include <memory>

CFileTransferThread::CFileTransferThread(CFileTransferSender::Job job, ITransferAsker* asker, QObject* parent)
    : QThread(parent), m_bReceiver(false), m_job(std::move(job)), m_pAsker(asker) {
    connect(this, &QThread::finished, this, &CFileTransferThread::OnFinished);
}

CFileTransferThread::CFileTransferThread(qintptr descriptor, ITransferAsker* asker, QObject* parent)
    : QThread(parent), m_bReceiver(true), m_descriptor(descriptor), m_pAsker(asker) {
    connect(this, &QThread::finished, this, &CFileTransferThread::OnFinished);
}

CFileTransferThread::~CFileTransferThread() {
    // Disconnecting finished first keeps Done from being emitted while the object is being
    // destroyed.
    disconnect(this, &QThread::finished, this, &CFileTransferThread::OnFinished);
    if (isRunning()) {
        quit();
        wait();
    }
    // A receiving thread that never ran still owns the descriptor, so it closes the descriptor
    // itself.
    if (m_bReceiver && !m_bRan && m_descriptor >= 0) ::close(static_cast<int>(m_descriptor));
    DismissProgress();
}

// The signal reaches the receiver in the transfer's thread, because the receiver was created
// there.
void CFileTransferThread::Answer(const QString& path) { emit AnswerToWorker(path); }

// Quitting the loop makes run call Abort. If the worker had not already ended, no Ended follows,
// and Done carries an empty text.
void CFileTransferThread::Cancel() { quit(); }

void CFileTransferThread::run() {
    m_bRan = true;
    std::unique_ptr<CFileTransferWorker> side;
    if (m_bReceiver) {
        auto receiver = std::make_unique<CFileTransferReceiver>(m_descriptor);
        connect(receiver.get(), &CFileTransferReceiver::Offer, this, &CFileTransferThread::OnOffer);
        connect(this, &CFileTransferThread::AnswerToWorker, receiver.get(), &CFileTransferReceiver::Answer);
        side = std::move(receiver);
    } else {
        side = std::make_unique<CFileTransferSender>(m_job);
    }
    connect(side.get(), &CFileTransferWorker::ShowProgress, this, &CFileTransferThread::OnShowProgress);
    connect(side.get(), &CFileTransferWorker::SetFile, this, &CFileTransferThread::OnSetFile);
    connect(side.get(), &CFileTransferWorker::Progress, this, &CFileTransferThread::OnProgress);
    connect(side.get(), &CFileTransferWorker::Ended, this, &CFileTransferThread::OnEnded);
    side->Start();
    // If Start already ended the transfer, the event loop is skipped.
    if (!side->HasEnded()) exec();
    // Cancelled, or the program is closing: end without a message.
    side->Abort();
}

ITransferProgress* CFileTransferThread::Progress() {
    // The view is created only on first need, and never after Done. Without an asker, no view is
    // made.
    if (!m_pProgress && m_pAsker && !m_bDone) {
        // The cancel callback holds a QPointer, so a callback that fires after this object is
        // deleted does nothing.
        QPointer<CFileTransferThread> self(this);
        m_pProgress = m_pAsker->CreateProgress([self] {
            if (self) self->Cancel();
        });
    }
    return m_pProgress;
}

void CFileTransferThread::DismissProgress() {
    if (!m_pProgress) return;
    // The member is cleared before Dismiss, so any nested call finds nothing to dismiss.
    ITransferProgress* progress = m_pProgress;
    m_pProgress = nullptr;
    progress->Dismiss();
}

void CFileTransferThread::OnShowProgress(const QString& caption, const QString& fileName, qint64 size,
                                         const QString& status) {
    if (ITransferProgress* p = Progress()) p->Show(caption, fileName, size, status);
}

void CFileTransferThread::OnSetFile(const QString& fileName, qint64 size, const QString& status) {
    if (ITransferProgress* p = Progress()) p->SetFile(fileName, size, status);
}

void CFileTransferThread::OnProgress(qint64 bytes) {
    if (ITransferProgress* p = Progress()) p->SetProgress(bytes);
}

void CFileTransferThread::OnOffer(const QString& name, const QString& sender) {
    m_strOfferedName = name;
    m_strOfferSender = sender;
    emit OfferReceived(this);
}

// Only the last text is kept, and Done hands it on.
void CFileTransferThread::OnEnded(const QString& text) { m_strEndText = text; }

void CFileTransferThread::OnFinished() {
    if (m_bDone) return;
    m_bDone = true;
    DismissProgress();
    emit Done(this, m_strEndText);
}

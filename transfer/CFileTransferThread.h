// One transfer, sending or receiving, in a thread of its own. The thread
// creates its side (CFileTransferSender or CFileTransferReceiver) when it
// runs, so the socket and the file live and die in it; this object stays in
// the user-interface thread and turns the side's signals into the progress
// view of the asker.
//
//   auto* t = new CFileTransferThread(descriptor, &asker);
//   connect(t, &CFileTransferThread::OfferReceived, ...);  // then t->Answer(path)
//   connect(t, &CFileTransferThread::Done, ...);           // the text to show
//   t->start();
//
// Cancel() ends the transfer without a message (a partly received file is
// removed) unless it has just ended by itself; Done follows either way.
// Deleting the object ends a running transfer the same way and waits for it.
#pragma once

#include "CFileTransferSender.h"

#include <QPointer>
#include <QString>
#include <QThread>

class ITransferAsker;
class ITransferProgress;

class CFileTransferThread : public QThread {
    Q_OBJECT
public:
    // Sending job.
    CFileTransferThread(CFileTransferSender::Job job, ITransferAsker* asker, QObject* parent = nullptr);
    // Receiving on an accepted connection; the thread owns the descriptor.
    CFileTransferThread(qintptr descriptor, ITransferAsker* asker, QObject* parent = nullptr);
    ~CFileTransferThread() override;

    bool IsReceiver() const { return m_bReceiver; }
    // The offer, once OfferReceived was signalled.
    QString OfferedName() const { return m_strOfferedName; }
    QString OfferSender() const { return m_strOfferSender; }

    // The user's answer to the offer: where to save, or "" to refuse.
    void Answer(const QString& path);
    void Cancel();

signals:
    void OfferReceived(CFileTransferThread* transfer);
    // The thread has finished; text is what to tell the user ("" nothing).
    void Done(CFileTransferThread* transfer, const QString& text);
    // To the receiving side, in its thread.
    void AnswerToWorker(const QString& path);

protected:
    void run() override;

private:
    void OnShowProgress(const QString& caption, const QString& fileName, qint64 size, const QString& status);
    void OnSetFile(const QString& fileName, qint64 size, const QString& status);
    void OnProgress(qint64 bytes);
    void OnOffer(const QString& name, const QString& sender);
    void OnEnded(const QString& text);
    void OnFinished();
    ITransferProgress* Progress();
    void DismissProgress();

    const bool m_bReceiver;
    CFileTransferSender::Job m_job;
    qintptr m_descriptor = -1;
    bool m_bRan = false;
    ITransferAsker* m_pAsker;
    ITransferProgress* m_pProgress = nullptr;
    QString m_strOfferedName;
    QString m_strOfferSender;
    QString m_strEndText;
    bool m_bDone = false;
};

/*
 * End and Abort each run Cleanup at most once, guarded by m_bEnded. End also emits Ended with its
 * text and quits the thread's event loop, which lets CFileTransferThread finish.
 */
#include "CFileTransferWorker.h"

#include "TransferFraming.h"

#include <QThread>

#include <utility>

namespace {
constexpr qint64 kProgressIntervalMs = 100;
}

void CFileTransferWorker::Abort() {
    if (m_bEnded) return;
    m_bEnded = true;
    Cleanup(false);
}

void CFileTransferWorker::End(const QString& text, bool success) {
    if (m_bEnded) return;
    m_bEnded = true;
    Cleanup(success);
    emit Ended(text);
    thread()->quit();
}

// A report goes out at once when the block count changes, on the first call, or once done reaches
// total. Otherwise the latest count is held back and sent by a single-shot timer when the interval
// is up. For example, a report 30 ms after the last one, with the same block count, starts a 70 ms
// timer.
void CFileTransferWorker::ReportProgress(qint64 done, qint64 total) {
    const int blocks = TransferFraming::BlockCount(done, total);
    if (blocks == m_nLastBlocks && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < kProgressIntervalMs &&
        done < total) {
        m_nHeldBack = done;
        if (!m_pProgressTimer) {
            m_pProgressTimer = new QTimer(this);
            m_pProgressTimer->setSingleShot(true);
            connect(m_pProgressTimer, &QTimer::timeout, this, [this] {
                if (m_nHeldBack < 0 || m_bEnded) return;
                m_sinceProgress.start();
                emit Progress(std::exchange(m_nHeldBack, -1));
            });
        }
        if (!m_pProgressTimer->isActive())
            m_pProgressTimer->start(static_cast<int>(kProgressIntervalMs - m_sinceProgress.elapsed()));
        return;
    }
    m_nLastBlocks = blocks;
    m_nHeldBack = -1;
    m_sinceProgress.start();
    emit Progress(done);
}

#include "CFileTransferWorker.h"

#include "TransferFraming.h"

#include <QThread>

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

void CFileTransferWorker::ReportProgress(qint64 done, qint64 total) {
    const int blocks = TransferFraming::BlockCount(done, total);
    if (blocks == m_nLastBlocks && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < kProgressIntervalMs &&
        done < total)
        return;
    m_nLastBlocks = blocks;
    m_sinceProgress.start();
    emit Progress(done);
}

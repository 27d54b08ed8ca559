/*
 * Shows the progress of one file transfer: a background bitmap, two text lines and a strip of
 * blocks that grows with the bytes done. Every way of cancelling (button, close box, Escape) goes
 * through OnCancel, which asks first; Dismiss ends the dialog even while that question is up.
 */
#include "CFileTransferProgressDialog.h"

#include "CMessageDlgYesNo.h"
#include "CSkin.h"
#include "CSkinFont.h"
#include "TransferFraming.h"
#include "TransferIds.h"

#include <QCloseEvent>
#include <QPainter>

using namespace transfer;

namespace {
// Positions in logical pixels on the background; kTextArea bounds both text lines and is what
// SetProgress repaints.
constexpr QPoint kCancelAt(151, 4);
constexpr QPoint kFileAt(14, 23);
constexpr QPoint kStatusAt(14, 40);
constexpr QPoint kFirstBlock(16, 70);
constexpr QRect kTextArea(QPoint(10, 20), QPoint(200, 55));
constexpr QPoint kWindowAt(10, 10);
}  // namespace

CFileTransferProgressDialog::CFileTransferProgressDialog(std::function<void()> onCancel)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_onCancel(std::move(onCancel)) {
    // Closing this window must not count toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_background = CSkin::Pixmap(IDB_PROGRESS_BACKGROUND);
    m_block = CSkin::Pixmap(IDB_PROGRESS_BLOCK);
    m_font = CSkinFont::Make({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")}, 10, 4, 400);
    const QPixmap cancel = CSkin::Pixmap(IDB_PROGRESS_CANCEL_UP);
    m_CancelButton.LoadBitmaps(IDB_PROGRESS_CANCEL_UP, IDB_PROGRESS_CANCEL_DOWN);
    m_CancelButton.Create(QRect(kCancelAt, CSkin::LogicalSize(cancel)), this, IDC_PROGRESS_CANCEL);
    connect(&m_CancelButton, &QAbstractButton::clicked, this, &CFileTransferProgressDialog::OnCancel);
    setFixedSize(CSkin::LogicalSize(m_background));
    move(kWindowAt);
}

CFileTransferProgressDialog::~CFileTransferProgressDialog() = default;

void CFileTransferProgressDialog::Show(const QString& caption, const QString& fileName, qint64 size,
                                       const QString& status) {
    // An empty status keeps the previous one; the total is also kept as text for SetProgress.
    if (!status.isEmpty()) m_strStatus = status;
    m_nTotal = size;
    m_strTotal = QString::number(size);
    setWindowTitle(caption);
    m_strFile = QStringLiteral("File: ") + fileName;
    if (!isVisible()) show();
    update();
}

void CFileTransferProgressDialog::SetFile(const QString& fileName, qint64 size, const QString& status) {
    m_strFile = QStringLiteral("File: ") + fileName;
    m_nTotal = size;
    m_strTotal = QString::number(size);
    if (!status.isEmpty()) m_strStatus = status;
    update();
}

void CFileTransferProgressDialog::SetProgress(qint64 bytes) {
    m_strStatus = QStringLiteral("Status: %1 of %2 bytes.").arg(bytes).arg(m_strTotal);
    const int blocks = TransferFraming::BlockCount(bytes, m_nTotal);
    // The block strip is repainted only when the count changes, the text on every call.
    if (blocks != m_nBlocks) {
        m_nBlocks = blocks;
        update(BlockStripRect());
    }
    update(kTextArea);
}

void CFileTransferProgressDialog::Dismiss() {
    // Cleared first, so a Cancel question still up can no longer trigger the callback.
    m_onCancel = nullptr;
    hide();
    if (m_pQuestion) {
        // The Cancel question is still up: it goes, and the dialog with it
        // once OnCancel has returned.
        m_bDismissed = true;
        // Answering no ends the nested Show in OnCancel, which sees m_bDismissed and schedules the
        // deletion itself.
        m_pQuestion->AnswerNo();
        return;
    }
    deleteLater();
}

void CFileTransferProgressDialog::OnCancel() {
    // No second question while one is up and none after Dismiss; m_pQuestion points at the stack
    // question only while Show runs, and a result of 1 counts as yes.
    if (m_pQuestion || m_bDismissed) return;
    CMessageDlgYesNo question(QString::fromLatin1(transfer::text::kCancelQuestion), this);
    m_pQuestion = &question;
    const bool yes = question.Show() == 1;
    m_pQuestion = nullptr;
    if (m_bDismissed) {
        deleteLater();
        return;
    }
    if (yes && m_onCancel) m_onCancel();
}

QRect CFileTransferProgressDialog::BlockStripRect() const {
    // Blocks sit at a pitch of block width plus 1, as paintEvent draws them.
    return QRect(kFirstBlock, QPoint(transfer::kProgressBlocks * (CSkin::LogicalSize(m_block).width() + 1) + 26,
                                     kFirstBlock.y() + CSkin::LogicalSize(m_block).height()));
}

void CFileTransferProgressDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    p.setFont(m_font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(m_font);
    // 200 - 14 = 186 pixels; the file name is elided in the middle so its start and end stay
    // visible, the status at the right.
    const int width = kTextArea.right() - kFileAt.x();
    p.drawText(QRect(kFileAt, QSize(width, metrics.height())), Qt::AlignLeft | Qt::AlignTop,
               metrics.elidedText(m_strFile, Qt::ElideMiddle, width));
    p.drawText(QRect(kStatusAt, QSize(width, metrics.height())), Qt::AlignLeft | Qt::AlignTop,
               metrics.elidedText(m_strStatus, Qt::ElideRight, width));
    for (int i = 0; i < std::min(m_nBlocks, transfer::kProgressBlocks); ++i)
        p.drawPixmap(kFirstBlock.x() + i * (CSkin::LogicalSize(m_block).width() + 1), kFirstBlock.y(), m_block);
}

void CFileTransferProgressDialog::closeEvent(QCloseEvent* e) {
    // Closing the window is the Cancel button.
    e->ignore();
    OnCancel();
}

// Escape also asks for confirmation instead of closing at once.
void CFileTransferProgressDialog::reject() { OnCancel(); }

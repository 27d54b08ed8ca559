/*
 * Shows the splash picture in a fixed-size dialog with an empty caption, and keeps a file-level
 * pointer to the About box now showing. Showing sets that pointer. Hiding or destruction clears it
 * only while it still points at this box, so Current() answers null once the box has closed or
 * gone.
 */
#include "CQuilloVersionDlg.h"

#include "CSkin.h"
#include "ShellIds.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
CQuilloVersionDlg* g_pAbout = nullptr;
}

CQuilloVersionDlg::CQuilloVersionDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint),
      m_pPicture(new QLabel(this)) {
    setWindowTitle(QString());
    const QPixmap picture = CSkin::Pixmap(IDB_SPLASH);
    m_pPicture->setPixmap(picture);
    const QSize size = CSkin::LogicalSize(picture);
    m_pPicture->setGeometry(QRect(kPicturePos, size));
    // The picture's offset is kept on both sides: a 300 x 200 picture at (10,11) gives a 320 x 222
    // dialog.
    setFixedSize(size.width() + 2 * kPicturePos.x(), size.height() + 2 * kPicturePos.y());
    // The caption stays empty; assistive tools read this name instead.
    setAccessibleName(QStringLiteral("About Quillo"));
    setAccessibleDescription(QStringLiteral("Escape, Enter or the close box closes it."));
    m_pPicture->setAccessibleName(QStringLiteral("Quillo, voice and text chat"));
}

CQuilloVersionDlg::~CQuilloVersionDlg() {
    if (g_pAbout == this) g_pAbout = nullptr;
}

CQuilloVersionDlg* CQuilloVersionDlg::Current() { return g_pAbout; }

void CQuilloVersionDlg::showEvent(QShowEvent* e) {
    // A second About box shown later takes over the pointer; the first one's hide then leaves it
    // alone.
    g_pAbout = this;
    QDialog::showEvent(e);
}

void CQuilloVersionDlg::hideEvent(QHideEvent* e) {
    if (g_pAbout == this) g_pAbout = nullptr;
    QDialog::hideEvent(e);
}

void CQuilloVersionDlg::keyPressEvent(QKeyEvent* e) {
    // Enter closes the box as Escape does: there is nothing to confirm.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // accept() hides the dialog, and through hideEvent that also clears Current().
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

#include "CBannerWindow.h"

#include "PlatformIds.h"
#include "ShellIds.h"
#include "WindowMessage.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

CBannerWindow::CBannerWindow(QWidget* parent) : QTextBrowser(parent), m_pNetwork(new QNetworkAccessManager(this)) {
    setAccessibleName(QStringLiteral("News banner"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Web links leave the banner for the desktop's browser.
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    });
}

bool CBannerWindow::Create(const QRect& rect, QWidget* parent, int id) {
    if (!parent) return false;
    setParent(parent);
    setGeometry(rect);
    m_nId = id;
    show();
    return true;
}

void CBannerWindow::Navigate(const QUrl& url) {
    if (m_pReply) {
        QNetworkReply* old = m_pReply;
        m_pReply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    m_url = url;
    clear();
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        emit pageFinished(url, false);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply* reply = m_pNetwork->get(request);
    m_pReply = reply;
    // A page that announces or grows beyond the limit is dropped at once.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > kMaxPageBytes || total > kMaxPageBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void CBannerWindow::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_pReply) return;
    m_pReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool shown = false;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const QByteArray body = reply->read(kMaxPageBytes + 1);
        if (body.size() <= kMaxPageBytes) {
            setHtml(QString::fromUtf8(body));
            FillWithPageBackground();
            shown = true;
        }
    }
    if (!shown) clear();
    emit pageFinished(m_url, shown);
}

void CBannerWindow::clear() {
    QTextBrowser::clear();
    setPalette(QPalette());
}

void CBannerWindow::FillWithPageBackground() {
    // The text engine paints a page's colours only behind its paragraphs and
    // the used part of the body; the strip takes on the first paragraph's
    // colour (or else the body's) as a whole, so that a coloured page shows
    // as one panel rather than as stripes.
    QBrush brush = document()->firstBlock().blockFormat().background();
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    if (brush.style() == Qt::NoBrush) brush = root.background();
    if (brush.style() == Qt::NoBrush) return;
    root.setBackground(brush);
    document()->rootFrame()->setFrameFormat(root);
    QPalette p = palette();
    p.setBrush(QPalette::Base, brush);
    setPalette(p);
}

QVariant CBannerWindow::loadResource(int, const QUrl&) {
    // A banner shows its own text only: nothing is fetched from the network
    // or read from the disk on a page's behalf.
    return {};
}

bool CBannerWindow::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Space) {
            // Held keys repeat as release-press pairs: only the real press
            // and the real release count, as for the main window's own keys.
            if (!key->isAutoRepeat()) {
                QObject* target = m_pKeyTarget ? m_pKeyTarget.data() : static_cast<QObject*>(window());
                PostWindowMessage(target, e->type() == QEvent::KeyPress ? WM_CLIENT_KEY_DOWN : WM_CLIENT_KEY_UP,
                                  VK_SPACE, 0);
            }
            return true;
        }
    }
    return QTextBrowser::event(e);
}

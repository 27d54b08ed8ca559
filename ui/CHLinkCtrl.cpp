#include "CHLinkCtrl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>

namespace {

CHLinkCtrl::Opener& InjectedOpener() {
    static CHLinkCtrl::Opener opener;
    return opener;
}

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Header fields of a mailto address can make a mail program attach local
// files or add recipients; an address shown to us by others keeps none.
QUrl WithoutMailHeaders(QUrl url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        url.setQuery(QString());
        url.setFragment(QString());
    }
    return url;
}

}  // namespace

CHLinkCtrl::CHLinkCtrl(QWidget* parent) : QLabel(parent), m_hParent(parent) {}

void CHLinkCtrl::SetUrl(const QString& text) { m_strUrl = text; }

void CHLinkCtrl::SetOpener(Opener opener) { InjectedOpener() = std::move(opener); }

bool CHLinkCtrl::Open(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    if (const Opener& opener = InjectedOpener()) return opener(url);
    return QDesktopServices::openUrl(url);
}

QUrl CHLinkCtrl::GuessUrl(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QUrl();
    if (t.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(t);

    // "scheme:rest", but not "host:port" and not a drive letter.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):(?!\\d)"));
    if (scheme.match(t).hasMatch()) return WithoutMailHeaders(QUrl(t, QUrl::TolerantMode));

    const int at = t.indexOf(QLatin1Char('@'));
    const int slash = t.indexOf(QLatin1Char('/'));
    if (at > 0 && (slash < 0 || slash > at) && !t.contains(QLatin1Char(':')))
        return WithoutMailHeaders(QUrl(QStringLiteral("mailto:") + t, QUrl::TolerantMode));
    if (t.startsWith(QLatin1String("ftp."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("ftp://") + t, QUrl::TolerantMode);
    return QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
}

bool CHLinkCtrl::GoToURL() {
    WaitCursor wait;
    bool opened = Open(GuessUrl(m_strUrl));
    if (!opened) {
        // The address exactly as given, for a handler that knows it better.
        const QString t = m_strUrl.trimmed();
        opened = Open(WithoutMailHeaders(QUrl(t, QUrl::TolerantMode)));
    }
    if (opened) m_nState = 1;
    return opened;
}

// The banner strip at the top of the main window: a child window that fetches
// a page over HTTP and shows it. It stays blank while the page cannot be had
// (no server, an error status, a page too large). Links in a page open in the
// desktop's browser; nothing else is ever fetched (no images, no frames).
//
// The space bar pressed while the banner has the keyboard focus still works
// push-to-talk: its presses and releases go to the main window as window
// messages 705 and 706 (wParam 32) and the banner does not see them.
#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
#include <QNetworkReply>

class CBannerWindow : public QTextBrowser {
    Q_OBJECT
public:
    // Larger pages are not shown.
    static constexpr qint64 kMaxPageBytes = 256 * 1024;
    // A page that has not arrived by then is given up.
    static constexpr int kFetchTimeoutMs = 15000;

    explicit CBannerWindow(QWidget* parent = nullptr);

    // Places the banner on parent at rect with a control id and shows it.
    bool Create(const QRect& rect, QWidget* parent, int id);
    int ControlId() const { return m_nId; }

    // Where space-bar messages go (the main window); the parent by default.
    void SetKeyTarget(QObject* target) { m_pKeyTarget = target; }

    // Shows the page at url; blank until (and unless) it arrives.
    void Navigate(const QUrl& url);
    QUrl CurrentUrl() const { return m_url; }
    // Whether a page is being fetched.
    bool IsLoading() const { return m_pReply != nullptr; }
    // Empties the strip.
    void clear();

signals:
    // A fetch ended: shown or left blank.
    void pageFinished(const QUrl& url, bool shown);

protected:
    bool event(QEvent* e) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void OnFinished(QNetworkReply* reply);
    void FillWithPageBackground();

    int m_nId = 0;
    QNetworkAccessManager* m_pNetwork;
    QPointer<QNetworkReply> m_pReply;
    QPointer<QObject> m_pKeyTarget;
    QUrl m_url;
};

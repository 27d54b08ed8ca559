// Holds a web or mail address and opens it with the desktop's default
// handler. An address without a scheme gets one guessed ("www.x.com" opens
// as "http://www.x.com", "a@b.c" as "mailto:a@b.c"); when the guessed form
// cannot be opened, the address is tried once more as given. A mail address
// never carries header fields (no "?attach=..." reaches the mail program).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <functional>

class CHLinkCtrl : public QLabel {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;

    explicit CHLinkCtrl(QWidget* parent = nullptr);

    void SetUrl(const QString& text);
    QString Url() const { return m_strUrl; }
    // Opens the address; true when the desktop took it.
    bool GoToURL();
    // 0: not opened yet; 1: opened.
    int State() const { return m_nState; }

    // The address as it will be opened first (invalid for an empty text).
    static QUrl GuessUrl(const QString& text);

    // Replaces the desktop's opener (tests); nullptr restores it.
    static void SetOpener(Opener opener);

private:
    static bool Open(const QUrl& url);

    QString m_strUrl;
    QPointer<QWidget> m_hParent;  // parent of whatever the opening shows
    int m_nState = 0;
};

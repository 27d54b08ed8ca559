// The private messenger's history: a scrolling view of the line queue,
// showing every conversation ("Display all") or only the one with the nick
// set as the filter, holding back the unread block until its messages are
// opened one by one.
//
// Every line is drawn as plain text: a header line with its header in red
// and the rest in black, any other line in black. What the view shows is
// worked out (LinesToDraw) whenever something changed, not while painting;
// that is also when a message just opened is placed below the others and
// when a block whose last message was opened is dissolved. Painting then
// only draws the lines that the scroll position shows, so a long history
// costs nothing to repaint.
//
// Since the lines are worked out again after every change (a message
// stored, opened, the filter or the unread count changed), activating the
// window needs no extra pass of its own.
//
// Any scroll action of the user stops the view from following the newest
// lines (auto-scroll); the messenger turns it on again when the user sends.
#pragma once

#include "CStringQueuePrivateChat.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QVector>

#include <memory>

struct CPrivateUnreadState;

class CMsgHistory : public QAbstractScrollArea {
    Q_OBJECT
public:
    // One line the view draws, in order from the top.
    struct DrawnLine {
        int index = 0;         // in the queue
        int headerLength = 0;  // 0: no header
        bool revealed = false; // a message of the unread block, opened
        bool operator==(const DrawnLine&) const = default;
    };

    explicit CMsgHistory(CPrivateUnreadState* unread, QWidget* parent = nullptr);
    ~CMsgHistory() override;

    // Text widths measured by measure (tests); the queue starts afresh.
    void SetMeasurer(CStringQueue::Measurer measure);

    CStringQueuePrivateChat* Queue() const { return m_pQueue.get(); }
    CPrivateUnreadState* UnreadState() const { return m_pUnread; }

    // Stores text (its header found by the parse rule) and grows the view.
    void AddLine(const QString& text);
    // Stores prefix + nick + ": " + text, whose header is prefix + nick + ":".
    void AddMessage(const QString& prefix, const QString& nick, const QString& text);

    QString Filter() const { return m_strFilter; }
    void SetFilter(const QString& filter);
    bool IsFiltered() const { return m_bFiltered; }
    void SetFiltered(bool filtered);
    bool AutoScroll() const { return m_bAutoScroll; }
    void SetAutoScroll(bool autoScroll) { m_bAutoScroll = autoScroll; }
    int Revealed() const { return m_nRevealed; }

    // What changed outside (the unread state): work the lines out again.
    void Refresh();
    void ScrollToTop();
    // Removes every line (the unread block goes too).
    void RemoveAll();

    // The lines the view shows now, top first.
    const QVector<DrawnLine>& LinesToDraw();
    // The same as texts, header and rest joined (tests).
    QStringList DrawnTexts();

    QFont HistoryFont() const { return m_font; }
    // Widths in font, as the sum of the characters' advances.
    static CStringQueue::Measurer CharWidthMeasurer(const QFont& font);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Invalidate();
    void Layout();
    void UpdateScrollRange();
    bool LineVisibleByFilter(int index, const std::vector<int>& owners) const;

    CPrivateUnreadState* m_pUnread;
    std::unique_ptr<CStringQueuePrivateChat> m_pQueue;
    QFont m_font;
    QString m_strFilter = QString::fromLatin1("Display all");
    bool m_bFiltered = true;
    bool m_bAutoScroll = true;
    int m_nRevealed = 0;
    bool m_bDirty = true;
    bool m_bRelayoutQueued = false;
    QVector<DrawnLine> m_drawn;
};

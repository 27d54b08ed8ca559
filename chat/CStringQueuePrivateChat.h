// The private messenger's lines: 1000 display lines broken to 310 pixels,
// the oldest dropped first. A line that begins a message carries a header,
// "From " + nick + ":" (incoming) or "To " + nick + ":" (sent); the lines
// that the breaking rules cut off after it carry none.
//
// Which lines begin a message, and how long their header is, is recorded as
// the lines are stored, not guessed from their text later: a message whose
// text holds a line break followed by "From someone: " does not make a
// header of its own, and a nickname containing ':' still finds its lines.
//
// While the shared unread state says that an incoming message is being
// stored (m_bMarkingUnread), its lines become the unread block; the block's
// line numbers follow the lines when old ones are dropped.
#pragma once

#include "CStringQueue.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QIODevice;
struct CPrivateUnreadState;

class CStringQueuePrivateChat : public CStringQueue {
public:
    // Measured in owner's default font.
    CStringQueuePrivateChat(QWidget* owner, CPrivateUnreadState* unread);
    // Measured by measure (tests).
    CStringQueuePrivateChat(Measurer measure, CPrivateUnreadState* unread);

    void SetUnreadState(CPrivateUnreadState* unread) { m_pUnread = unread; }

    // Breaks text by the private chat's rule and stores every piece. The
    // first piece is a header line whose header is the first headerLength
    // characters; with -1 the header is found as the text's characters up to
    // and including its first ':', if they begin with "From" or "To".
    // Returns how many lines were stored.
    int AddPrivateText(const QString& text, int headerLength = -1);

    bool GetLineHeader(int index, QString* header) const;
    // The line has a header naming nick ("From nick:" or "To nick:").
    bool IsLineOfUser(int index, const QString& nick, QString* header = nullptr) const;
    QString GetLineRemainder(int index, const QString& header) const;
    // Characters of the line's header, 0 for a line without one.
    int HeaderLength(int index) const;
    // The nick a header names, empty when it names none.
    static QString NickOfHeader(const QString& header);

    // Writes the date line, the rule line and every line, oldest first, as
    // UTF-8 with CR LF line ends. False when a write failed.
    bool SaveConversation(QIODevice& file, const QDateTime& now = QDateTime::currentDateTime()) const;
    // "\t\tDate/Time: M.D.YYYY\tH.M\n", no leading zeros.
    static QString DateLine(const QDateTime& now);

    // text with every control character (tab, carriage return, ...) and
    // line or paragraph separator shown as a blank.
    static QString PlainText(QString text);

    // Removes every line (the unread block goes with them).
    void RemoveAll();

private:
    void StorePiece(const QString& line, int headerLength);
    void WordSplit(const QString& piece, int headerLength);

    CPrivateUnreadState* m_pUnread = nullptr;
    std::vector<int> m_headerLengths;  // parallel to the lines
    int m_nStored = 0;                 // lines stored since construction
};

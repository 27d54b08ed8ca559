// The unread private messages, shared by the main window (which counts
// them and owns this state), the messenger's line queue (which marks the
// lines of the unread block as they are stored) and the history view (which
// holds the block back and reveals it one message at a time).
#pragma once

struct CPrivateUnreadState {
    // Incoming private messages not yet opened.
    int m_nUnreadPrivate = 0;
    // The unread block: its first line (-1: there is none) and its last line.
    int m_nFirstUnreadLine = -1;
    int m_nLastUnreadLine = 0;
    // Set while an incoming message is being stored: its lines join the block.
    bool m_bMarkingUnread = false;
    // Set when the user has just opened one unread message.
    bool m_bRevealUnread = false;

    bool HasBlock() const { return m_nFirstUnreadLine >= 0; }
    void DissolveBlock() {
        m_nFirstUnreadLine = -1;
        m_nLastUnreadLine = 0;
    }
};

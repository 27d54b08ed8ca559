// A list of connected users, painted as a scrolling three-column list
// (nickname, Vore ID, location) into a fixed rectangle of its owner window.
//
// Indexes given to and returned by callers are 1-based. The list keeps
// copies of the records it is given. New entries go in by nickname (byte
// order); Sort() reorders by name, ID or location. The first visible line is
// a plain number that the owner reads and adjusts.
//
// The selection belongs to a user, not to a line: whatever arrives, leaves
// or is re-sorted, the selected user stays selected (and a selected user who
// leaves leaves no selection behind), so that a command never reaches
// somebody else. Selected() is that user's current index.
//
// A search filter (SetFilter) narrows the list to the matching users; every
// index (GetItem, Count, Selected, scrolling, painting) then counts the
// matching users only. Lookups by Vore ID, address or room name still see
// everyone.
//
// Everything but Draw() works without a window, so the list's behaviour is
// tested without pixels; the width of a text is measured by a function that
// tests replace.
#pragma once

#include "CUserFilter.h"
#include "CUserSequence.h"
#include "UserRecord.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

class CUserList {
public:
    // Width of a text in pixels.
    using Measurer = std::function<int(const QString&)>;

    // The three column texts of one entry as they are painted.
    struct LineTexts {
        QString nickname;
        QString id;
        QString location;
    };

    CUserList();
    ~CUserList();
    CUserList(const CUserList&) = delete;
    CUserList& operator=(const CUserList&) = delete;

    // Copies the record in at its nickname position.
    void Insert(const UserRecord* record);
    // Deletes the first entry with that Vore ID (and the selection with it,
    // when it was that user's).
    void RemoveById(int talkId);
    // Deletes the selected entry: 1 when there was one, else 0. Nobody is
    // selected afterwards.
    int RemoveSelected();

    // The record at index (1-based), or null past the end.
    UserRecord* GetItem(int index);
    const UserRecord* GetItem(int index) const;
    UserRecord* FindById(int talkId);
    UserRecord* FindByAddressAndNick(const char* address, const char* nickname);
    bool HasRoomName(const char* roomName) const;
    // 1-based index of the first entry with that Vore ID, 0 when none (or
    // when the filter hides it).
    int IndexOfId(int talkId) const;
    // Whether the list holds that Vore ID, filter or not.
    bool HasId(int talkId) const;

    // Kind 1: every entry with that Vore ID is in roomName; kind 2: back in
    // the lobby; other kinds change nothing.
    void SetLocation(int kind, int talkId, const char* roomName);

    // 0 by name, 1 by ID, any other value by location. Stable; the first
    // visible line stays, the selected user stays selected.
    void Sort(int order);

    // Each returns 1 when the view moved, else 0.
    int ScrollDown();
    int ScrollUp();
    int PageDown();
    int PageUp();

    // Paints the visible lines into the owner's painter.
    void Draw(QPainter& painter) const;

    // The entries shown: all of them, or those the filter keeps.
    int Count() const;
    // Every entry, filter or not.
    int Total() const { return m_nCount; }
    // The selected user's index, 0 when nobody is selected (or the filter
    // hides the one selected).
    int Selected() const;
    // Selects the user at index; 0 or an index past the end selects nobody.
    void SetSelected(int index);
    // The selected user's Vore ID, if any (hidden by the filter or not).
    std::optional<std::int32_t> SelectedId() const;
    // Moves the selection by delta lines within the shown entries (from the
    // first line when nobody is selected) and scrolls it into view; true
    // when something changed.
    bool MoveSelection(int delta);

    // The search text as typed; an empty text shows everyone.
    void SetFilter(const QString& text);
    const QString& Filter() const { return m_filterText; }
    int TopIndex() const { return m_nTopIndex; }
    void SetTopIndex(int index) { m_nTopIndex = index; }
    int PageLines() const { return m_nPageLines; }
    int LineHeight() const { return m_nLineHeight; }
    QRect ListRect() const { return m_rcList; }
    const QFont& Font() const { return m_Font; }

    // The painted texts of the entry at index (1-based; empty past the end).
    LineTexts DisplayTexts(int index) const;
    // The location text of a record: "Lobby", or its trimmed room name
    // ("Room" when blank).
    static QString LocationText(const UserRecord& record);
    // text itself when at most maxWidth wide; otherwise the fewest trailing
    // characters are removed so that the rest fits, and ".." is appended.
    static QString ShortenToWidth(const QString& text, int maxWidth, const Measurer& measure);

    // Replaces the text measurer (null: the list font's metrics).
    void SetMeasurer(Measurer measure) { m_measure = std::move(measure); }

private:
    int Measure(const QString& text) const;
    void KeepTopInRange();
    bool Filtered() const { return !m_filter.IsEmpty(); }
    // The sequence position of a shown index (1-based), -1 outside.
    int PositionOf(int index) const;
    // The shown index (1-based) of a sequence position, 0 when hidden.
    int IndexOfPosition(int pos) const;
    // The positions the filter keeps, rebuilt on first use after a change.
    const std::vector<int>& View() const;
    void Changed() { m_bViewStale = true; }
    // Erases the entry at a sequence position, and the selection with it.
    void EraseAt(int pos);

    QFont m_Font;
    QRect m_rcList;
    int m_nLineHeight;
    int m_nPageLines;
    int m_nTopIndex = 1;
    // The selected user's entry (compared, never read: cleared before the
    // entry goes) and Vore ID.
    const UserRecord* m_pSelected = nullptr;
    std::int32_t m_nSelectedId = 0;
    CUserSequence m_Items;
    int m_nCount = 0;
    Measurer m_measure;
    QString m_filterText;
    CUserFilter m_filter;
    mutable std::vector<int> m_view;
    mutable bool m_bViewStale = true;
};

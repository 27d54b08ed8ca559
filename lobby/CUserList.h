// A list of connected users, painted as a scrolling three-column list
// (nickname, Vore ID, location) into a fixed rectangle of its owner window.
//
// Indexes given to and returned by callers are 1-based. The list keeps
// copies of the records it is given. New entries go in by nickname (byte
// order); Sort() reorders by name, ID or location. The selection and the
// first visible line are plain numbers that the owner reads and adjusts.
//
// Everything but Draw() works without a window, so the list's behaviour is
// tested without pixels; the width of a text is measured by a function that
// tests replace.
#pragma once

#include "CUserSequence.h"
#include "UserRecord.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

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

    // Copies the record in at its nickname position; a selection at or after
    // that position moves along so that the same user stays selected.
    void Insert(const UserRecord* record);
    // Deletes the first entry with that Vore ID. The selection is left to
    // the caller.
    void RemoveById(int talkId);
    // Deletes the selected entry: 1 when there was one at m_nSelected, else
    // 0. The selection number stays as it is.
    int RemoveSelected();

    // The record at index (1-based), or null past the end.
    UserRecord* GetItem(int index);
    const UserRecord* GetItem(int index) const;
    UserRecord* FindById(int talkId);
    UserRecord* FindByAddressAndNick(const char* address, const char* nickname);
    bool HasRoomName(const char* roomName) const;
    // 1-based index of the first entry with that Vore ID, 0 when none.
    int IndexOfId(int talkId) const;

    // Kind 1: every entry with that Vore ID is in roomName; kind 2: back in
    // the lobby; other kinds change nothing.
    void SetLocation(int kind, int talkId, const char* roomName);

    // 0 by name, 1 by ID, any other value by location. Stable; neither the
    // selection nor the first visible line changes.
    void Sort(int order);

    // Each returns 1 when the view moved, else 0.
    int ScrollDown();
    int ScrollUp();
    int PageDown();
    int PageUp();

    // Paints the visible lines into the owner's painter.
    void Draw(QPainter& painter) const;

    int Count() const { return m_nCount; }
    int Selected() const { return m_nSelected; }
    void SetSelected(int index) { m_nSelected = index; }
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

    QFont m_Font;
    QRect m_rcList;
    int m_nLineHeight;
    int m_nPageLines;
    int m_nTopIndex = 1;
    int m_nSelected = 0;
    CUserSequence m_Items;
    int m_nCount = 0;
    Measurer m_measure;
};

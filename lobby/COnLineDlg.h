// The online-users window: a skinned, modeless window listing the other
// connected users in two views, all users and My Friends (the friends who
// are online). From it the user invites a user, asks to join a user's room,
// adds or deletes friends, opens the private messenger, sends e-mail or a
// file, or views a profile. It keeps the friends list in "friends.dat" in
// the current directory.
//
// The main window creates it once, hidden, and forwards the server's user
// events to AddUser, RemoveUser and SetUserLocation. Everything the window
// does on a click or a menu command is a public operation, so tests drive
// it with or without pixels.
#pragma once

#include "CHLinkCtrl.h"
#include "CTimerSet.h"
#include "CUserList.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class CAccessibleHotSpot;
class IFileTransferStarter;
class IOnLineHost;
class QAction;
class QLineEdit;
class QMenu;

class COnLineDlg : public QDialog {
    Q_OBJECT
public:
    // host: the main window; fileTransfer: the peer file-transfer listener,
    // or null when the client runs without one.
    COnLineDlg(IOnLineHost* host, IFileTransferStarter* fileTransfer, QWidget* parent = nullptr);
    ~COnLineDlg() override;

    // Server events (61, 69, 65 / 66).
    void AddUser(const UserRecord* record);
    void RemoveUser(int talkId);
    void SetUserLocation(int kind, int talkId, const char* roomName);

    // Lookups for the main window.
    UserRecord* FindUserById(int talkId);
    UserRecord* FindUserByAddressAndNick(const char* address, const char* nickname);
    bool RoomNameInUse(const char* roomName) const;

    // The menu commands (ids of LobbyIds.h) and the two buttons.
    void OnCommand(int id);
    void Invite();
    void Join();

    // The search field: shown with the text typed so far, or hidden and
    // emptied. Both lists show only the users the text finds.
    void OpenSearch(const QString& typed = QString());
    void CloseSearch();
    QLineEdit* SearchField() const { return m_pSearch; }

    // The hotspot under a point (client coordinates), -1 for none.
    int HotspotAt(QPoint p) const;
    // The tooltip text of visible line 0..11, empty when the line is empty.
    QString TooltipText(int line) const;
    // The rectangle of visible line 0..11.
    static QRect LineRect(int line);

    // "friends.dat".
    static QString FriendsPath();
    void LoadFriends();
    bool SaveFriends() const;
    // Replaces the friends file at path with ids, atomically: a crash at any
    // moment leaves the old list or the new one.
    static bool SaveFriendsFile(const QString& path, const std::vector<std::int32_t>& ids);
    const std::vector<std::int32_t>& FriendIds() const { return m_FriendIds; }
    bool IsFriend(std::int32_t talkId) const { return m_FriendSet.count(talkId) != 0; }

    CUserList& AllUsers() { return m_AllUsers; }
    CUserList& Friends() { return m_Friends; }
    CUserList& ShownList() { return m_nView == 0 ? m_AllUsers : m_Friends; }
    const CUserList& ShownList() const { return m_nView == 0 ? m_AllUsers : m_Friends; }
    int View() const { return m_nView; }
    int SortOrder() const { return m_nSortOrder; }
    bool ScrollByLine() const { return m_bScrollByLine; }
    int Pressed() const { return m_nPressed; }
    bool ScrollUpHeld() const { return m_bScrollUpHeld; }
    bool ScrollDownHeld() const { return m_bScrollDownHeld; }
    CTimerSet& Timers() { return m_Timers; }
    QMenu* Menu() const { return m_Menu; }
    QAction* MenuAction(int id) const;

    // Milliseconds since some fixed point (tests move time on).
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Asks for the file to send; empty when the user cancels (tests answer).
    using FileChooser = std::function<QString(QWidget* parent)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

public slots:
    // Neither Enter nor Escape closes the window.
    void accept() override {}
    void reject() override {}

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnLButtonDown(QPoint p);
    void OnLButtonUp(QPoint p);
    void OnTimer(int id);
    // Arrow keys, page keys, Home and End move the selection; true when the
    // key was one of them.
    bool NavigationKey(QKeyEvent* e);
    void PostSpaceBar(QKeyEvent* e);
    void ShowContextMenu(QPoint globalPos);
    void BuildMenu();
    void AddOrDeleteFriend();
    void OpenMessenger();
    void SendEmail();
    void SendFile();
    void ShowProperties();
    void SortShown(int order);
    // The user of Invite and Join: the all-users selection in that view,
    // else the friends selection; null when neither names a user.
    const UserRecord* RequestTarget() const;
    // The selected user of the shown list, or null.
    const UserRecord* ShownSelection() const;
    bool IsLocalUser(const UserRecord& record) const;
    void ShowMessage(const QString& text);
    void HideToMainWindow();
    void RedrawList();
    QRegion HotspotRegion(int index) const;
    void DrawButton(QPainter& p, int hotspot, QPoint at, int upId, int downId) const;
    qint64 Now() const;
    void ShowLineTooltip();

    IOnLineHost* m_pHost;
    IFileTransferStarter* m_pFileTransfer;

    CUserList m_AllUsers;
    CUserList m_Friends;
    int m_nView = 0;
    std::vector<std::int32_t> m_FriendIds;     // in the order they were added
    std::unordered_set<std::int32_t> m_FriendSet;
    int m_nPressed = -1;
    bool m_bScrollUpHeld = false;
    bool m_bScrollDownHeld = false;
    bool m_bScrollByLine = true;
    int m_nSortOrder = 1;
    bool m_bListStarted = false;
    bool m_bListFullLogged = false;
    qint64 m_nListStart = 0;

    QMenu* m_Menu = nullptr;
    std::array<QRegion, 7> m_Hotspots;
    CTimerSet m_Timers;
    CHLinkCtrl m_MailLink;
    QLineEdit* m_pSearch = nullptr;
    CAccessibleHotSpot* m_pListSpot = nullptr;  // the painted list, for assistive tools
    void UpdateListName();
    int m_nWheelRest = 0;  // wheel turns short of a notch

    // Line tooltips: shown after the pointer rests on a line.
    QTimer m_TipTimer;
    int m_nTipLine = -1;
    QPoint m_tipPos;

    QElapsedTimer m_started;
    Clock m_clock;
    FileChooser m_chooseFile;
};

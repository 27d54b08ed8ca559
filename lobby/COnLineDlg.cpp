/*
 * Shows the online users in a shaped, frameless tool window with two views: all users, or the
 * friends kept in "friends.dat". Server events add, remove and relocate users. Each goes to the
 * friends list or the all-users list, depending on whether its ID is a friend's. Painted hotspots,
 * keys, the wheel, a search field and a context menu choose a user and run commands. Invite, join,
 * messenger and profile requests are handed to the host. File sending goes to the file-transfer
 * starter. A repeating scroll timer acts on held scroll buttons, and a one-shot resort timer
 * restores the ID order once new users stop arriving.
 */
#include "COnLineDlg.h"

#include "CAccessibleHotSpot.h"
#include "CMessageDlg.h"
#include "LobbyMessages.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "CWireText.h"
#include "FriendsFile.h"
#include "IFileTransferStarter.h"
#include "IOnLineHost.h"
#include "LobbyIds.h"
#include "PlainToolTip.h"
#include "WindowMessage.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

namespace {

// Decodes the fixed-size nickname field for display; NickBytes below keeps the raw bytes that the
// host expects.
QString Nick(const UserRecord& r) { return CWireText::FromField(r.Nickname, sizeof(r.Nickname)); }

std::string NickBytes(const UserRecord& r) { return RecordText(r.Nickname); }

// With left 10 and right 99, x from 11 through 99 counts as inside and x 10 does not; top and
// bottom work the same way.
bool OpenInside(QPoint p, const QRect& r) {
    // The list and the left strip count their edges as outside.
    return p.x() > r.left() && p.x() < r.right() + 1 && p.y() > r.top() && p.y() < r.bottom() + 1;
}

}  // namespace

COnLineDlg::COnLineDlg(IOnLineHost* host, IFileTransferStarter* fileTransfer, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_pHost(host),
      m_pFileTransfer(fileTransfer),
      m_MailLink(this) {
    setFixedSize(kOnlineSize);
    // Never shown (the window has no caption); it names the window to the
    // desktop and to tools that look for it.
    setWindowTitle(QStringLiteral("Online Users"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_MailLink.hide();
    m_started.start();

    // Each hotspot starts as its rectangle; the body entry is then replaced by the window outline,
    // or by the whole window without skin data.
    for (int i = 0; i < kOnlineHotspotCount; ++i) m_Hotspots[static_cast<std::size_t>(i)] = QRegion(kOnlineHotRects[i]);
#ifdef QUILLO_HAVE_SKIN_DATA
    m_Hotspots[kHotBody] = CSkin::WindowShape(OutlineId::OnlineUsers);
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::OnlineUsers));
#else
    m_Hotspots[kHotBody] = QRegion(QRect(QPoint(0, 0), kOnlineSize));
#endif

    // Start: the scroll timer runs for the window's whole life.
    m_Timers.SetHandler([this](int id) { OnTimer(id); });
    // This timer only polls m_bScrollUpHeld and m_bScrollDownHeld, so holding a scroll button
    // keeps scrolling at this rate.
    m_Timers.Set(IDT_ONLINE_SCROLL, kOnlineScrollMs);

    m_TipTimer.setSingleShot(true);
    m_TipTimer.setInterval(kUserTooltipDelayMs);
    connect(&m_TipTimer, &QTimer::timeout, this, [this] { ShowLineTooltip(); });

    // Friends must be loaded before any user arrives, because AddUser picks the list by friend ID.
    LoadFriends();
    BuildMenu();

    m_pSearch = new QLineEdit(this);
    m_pSearch->setGeometry(kOnlineSearchRect);
    m_pSearch->setFrame(false);
    // Uses the user list's font so the search text matches the lines it filters.
    m_pSearch->setFont(m_AllUsers.Font());
    m_pSearch->setPlaceholderText(QString::fromLatin1(kOnlineSearchHint));
    m_pSearch->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #3a8fb0;"
                                            " border-radius: 3px; padding: 0 2px; }"));
    m_pSearch->setAccessibleName(QStringLiteral("Find users"));
    m_pSearch->setAccessibleDescription(
        QStringLiteral("Shows only the users whose nickname or country contains the text, or whose Vore ID starts with it"));
    // Routes the field's keys through eventFilter so that Space, Escape and the navigation keys
    // keep their window meaning.
    m_pSearch->installEventFilter(this);
    m_pSearch->hide();
    // The painted buttons and the list, for assistive tools: each press
    // does what a click does.
    const auto click = [this](int hotspot) {
        // A press at the button's centre goes through HotspotAt, so the release lands on the same
        // hotspot and OnLButtonUp runs the command, exactly as a mouse click would.
        return [this, hotspot] {
            const QPoint at = kOnlineHotRects[hotspot].center();
            OnLButtonDown(at);
            OnLButtonUp(at);
        };
    };
    setAccessibleName(QStringLiteral("Online users"));
    setAccessibleDescription(QStringLiteral("Arrows select a user, typing searches; Ctrl+I invites, Ctrl+J joins, "
                                            "the menu key opens the user menu"));
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotShowAll], QStringLiteral("All users"), click(kHotShowAll),
                           QAccessible::PageTab);
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotShowFriends], QStringLiteral("My Friends"),
                           click(kHotShowFriends), QAccessible::PageTab);
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotInvite], QStringLiteral("Invite"), click(kHotInvite));
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotJoin], QStringLiteral("Join"), click(kHotJoin));
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotScrollUp], QStringLiteral("Scroll up"), [this] {
        if (ShownList().ScrollUp()) RedrawList();
    });
    new CAccessibleHotSpot(this, kOnlineHotRects[kHotScrollDown], QStringLiteral("Scroll down"), [this] {
        if (ShownList().ScrollDown()) RedrawList();
    });
    // The list entry has no action of its own; UpdateListName keeps its name and description
    // current.
    m_pListSpot = new CAccessibleHotSpot(this, kUserListRect, QStringLiteral("Users"), {}, QAccessible::List);
    UpdateListName();

    // Both lists get the filter, so switching views keeps the search in effect.
    connect(m_pSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_AllUsers.SetFilter(text);
        m_Friends.SetFilter(text);
        RedrawList();
    });
}

COnLineDlg::~COnLineDlg() = default;

// ---------------------------------------------------------------------------
// Server events

void COnLineDlg::AddUser(const UserRecord* record) {
    if (!record) return;
    // The time of the first arrival starts the window during which friends found online are shown
    // first.
    if (!m_bListStarted) {
        m_bListStarted = true;
        m_nListStart = Now();
    }
    const std::int32_t id = record->TalkId;
    // The cap counts both lists together; the overflow is logged only the first time, and later
    // users are dropped without a message.
    if (m_AllUsers.Count() + m_Friends.Count() >= kMaxListedUsers) {
        if (!m_bListFullLogged) {
            m_bListFullLogged = true;
            std::fprintf(stderr, "COnLineDlg::AddUser: %d users listed, further users are not added\n",
                         kMaxListedUsers);
        }
        return;
    }
    if (!IsFriend(id)) {
        // A duplicate ID is ignored.
        if (!m_AllUsers.HasId(id)) {
            m_AllUsers.Insert(record);
            // Killing and re-setting restarts the delay, so the resort runs only once users have
            // stopped arriving for kOnlineResortMs.
            m_Timers.Kill(IDT_ONLINE_RESORT);
            m_Timers.Set(IDT_ONLINE_RESORT, kOnlineResortMs);
        }
    } else {
        if (!m_Friends.HasId(id)) m_Friends.Insert(record);
        // Friends found online at login are shown first.
        if (Now() - m_nListStart < kFriendsFirstWindowMs && m_nView != 1) {
            m_nView = 1;
            m_Friends.SetSelected(0);
            update();
        }
    }
    RedrawList();
}

void COnLineDlg::RemoveUser(int talkId) {
    // The lists keep their selections on the users selected.
    if (m_Friends.HasId(talkId)) {
        m_Friends.RemoveById(talkId);
        SaveFriends();
    } else {
        m_AllUsers.RemoveById(talkId);
    }
    RedrawList();
}

void COnLineDlg::SetUserLocation(int kind, int talkId, const char* roomName) {
    if (IsFriend(talkId))
        m_Friends.SetLocation(kind, talkId, roomName);
    else
        m_AllUsers.SetLocation(kind, talkId, roomName);
    RedrawList();
    // When the record is our own, the host gets the room name cut to kCurrentRoomNameChars bytes;
    // a null room name leaves the host's name unchanged.
    if (roomName && m_pHost && talkId == m_pHost->OwnRecord().TalkId) {
        std::string name(roomName);
        if (name.size() > static_cast<std::size_t>(kCurrentRoomNameChars)) name.resize(kCurrentRoomNameChars);
        m_pHost->SetCurrentRoomName(name);
    }
}

UserRecord* COnLineDlg::FindUserById(int talkId) {
    // Friends are searched first here, but all users first in FindUserByAddressAndNick.
    if (UserRecord* r = m_Friends.FindById(talkId)) return r;
    return m_AllUsers.FindById(talkId);
}

UserRecord* COnLineDlg::FindUserByAddressAndNick(const char* address, const char* nickname) {
    if (UserRecord* r = m_AllUsers.FindByAddressAndNick(address, nickname)) return r;
    return m_Friends.FindByAddressAndNick(address, nickname);
}

bool COnLineDlg::RoomNameInUse(const char* roomName) const {
    return m_Friends.HasRoomName(roomName) || m_AllUsers.HasRoomName(roomName);
}

// ---------------------------------------------------------------------------
// "friends.dat"

QString COnLineDlg::FriendsPath() { return QDir::current().filePath(QString::fromLatin1(kFriendsFileName)); }

void COnLineDlg::LoadFriends() {
    // Cleared first, so a missing, empty or unopenable file leaves no friends at all.
    m_FriendIds.clear();
    m_FriendSet.clear();
    QFile file(FriendsPath());
    if (!file.exists() || file.size() == 0) return;
    if (!file.open(QIODevice::ReadOnly)) return;
    // Reads no more than the bytes that kMaxFriendIds IDs take, so any IDs beyond that limit are
    // ignored.
    const QByteArray bytes = file.read(static_cast<qint64>(FriendsFileBytesFor(kMaxFriendIds)));
    m_FriendIds = ParseFriendsFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                   kMaxFriendIds);
    // The set mirrors the vector for fast membership tests; both must change together.
    m_FriendSet.insert(m_FriendIds.begin(), m_FriendIds.end());
}

bool COnLineDlg::SaveFriends() const { return SaveFriendsFile(FriendsPath(), m_FriendIds); }

bool COnLineDlg::SaveFriendsFile(const QString& path, const std::vector<std::int32_t>& ids) {
    // Written beside the old file and renamed over it: a crash or a full disk
    // leaves the old list, never half a list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string bytes = FriendsFileBytes(ids);
    // A short write is cancelled so that the old file stays; commit's result is returned as is.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---------------------------------------------------------------------------
// Mouse, keys, timers

int COnLineDlg::HotspotAt(QPoint p) const {
    // The buttons before the body: the body outline contains them all, and
    // it has no action of its own.
    for (int i = 1; i < kOnlineHotspotCount; ++i)
        if (m_Hotspots[static_cast<std::size_t>(i)].contains(p)) return i;
    // A point outside the body outline hits nothing.
    return m_Hotspots[kHotBody].contains(p) ? kHotBody : -1;
}

void COnLineDlg::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to QDialog; the right button reaches the menu through contextMenuEvent.
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(e->position().toPoint());
    else
        QDialog::mousePressEvent(e);
}

void COnLineDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(e->position().toPoint());
    else
        QDialog::mouseReleaseEvent(e);
}

void COnLineDlg::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click shows the selected user's profile; other buttons' double clicks are dropped.
    if (e->button() == Qt::LeftButton) ShowProperties();
}

void COnLineDlg::OnLButtonDown(QPoint p) {
    m_nPressed = HotspotAt(p);
    // Repaints so the pressed button shows its down image.
    if (m_nPressed >= 0) update();

    // The view tabs act on press: they reset the new view's selection to none and clear m_nPressed
    // so no down image stays.
    if (m_nPressed == kHotShowAll || m_nPressed == kHotShowFriends) {
        m_nView = m_nPressed == kHotShowAll ? 0 : 1;
        ShownList().SetSelected(0);
        m_nPressed = -1;
        update();
        return;
    }
    if (m_nPressed == kHotScrollUp) {
        // Scrolling while held is left to the scroll timer; the release clears the flag.
        m_bScrollUpHeld = true;
        return;
    }
    if (m_nPressed == kHotScrollDown) {
        m_bScrollDownHeld = true;
        return;
    }
    CUserList& shown = ShownList();
    if (OpenInside(p, shown.ListRect())) {
        // With a top of 100, a line height of 16 and a top index of 5, a click at y 140 gives 40 /
        // 16 = 2, plus 5, so index 7.
        const int index = (p.y() - shown.ListRect().top()) / shown.LineHeight() + shown.TopIndex();
        if (index <= shown.Count()) shown.SetSelected(index);
        // Selection 0 means nobody is selected.
        if (shown.Selected() > 0)
            RedrawList();
        else
            m_AllUsers.SetSelected(0);
        return;
    }
    // A click in the left strip hides the window and tells the main window.
    if (p.x() > kOnlineStripLeft && p.x() < kOnlineStripRight && p.y() > kOnlineStripTop &&
        p.y() < kOnlineStripBottom)
        HideToMainWindow();
}

void COnLineDlg::OnLButtonUp(QPoint p) {
    const int pressed = m_nPressed;
    // A command runs only when the release lands on the hotspot that was pressed, so dragging off
    // a button cancels it.
    const bool same = pressed >= 0 && HotspotAt(p) == pressed;
    // The button comes up before its command runs: a command may hold a
    // message box open for a while.
    m_nPressed = -1;
    m_bScrollUpHeld = false;
    m_bScrollDownHeld = false;
    update();
    if (!same) return;
    if (pressed == kHotInvite)
        Invite();
    else if (pressed == kHotJoin)
        Join();
}

void COnLineDlg::OnTimer(int id) {
    if (id == IDT_ONLINE_RESORT) {
        m_Timers.Kill(IDT_ONLINE_RESORT);
        // New users go in by nickname; the ID order comes back once they
        // stop arriving.
        if (m_nSortOrder == kSortById) {
            // Only the all-users list is resorted, and only when ID order is the chosen one; other
            // orders stay as insertion left them.
            m_AllUsers.Sort(kSortById);
            RedrawList();
        }
        return;
    }
    if (id != IDT_ONLINE_SCROLL) return;
    CUserList& shown = ShownList();
    int moved = 0;
    // Scrolls one line or one page per tick, depending on the Scroll by menu choice; the results
    // are ORed so one repaint covers both.
    if (m_bScrollUpHeld) moved |= m_bScrollByLine ? shown.ScrollUp() : shown.PageUp();
    if (m_bScrollDownHeld) moved |= m_bScrollByLine ? shown.ScrollDown() : shown.PageDown();
    if (moved) RedrawList();
}

void COnLineDlg::PostSpaceBar(QKeyEvent* e) {
    if (!m_pHost) return;
    // Key-down carries the repeat count, at least 1, and marks auto-repeats as already down; these
    // go to the main window, which handles push-to-talk.
    if (e->type() == QEvent::KeyPress)
        PostWindowMessage(m_pHost->MainWindow(), WM_CLIENT_KEY_DOWN, static_cast<quint64>(std::max(1, e->count())),
                          e->isAutoRepeat() ? kKeyFlagPreviousDown : 0);
    else if (!e->isAutoRepeat())  // a held key repeats its key-down only; the one key-up is the real one
        PostWindowMessage(m_pHost->MainWindow(), WM_CLIENT_KEY_UP, 1, kKeyFlagPreviousDown | kKeyFlagTransitionUp);
}

bool COnLineDlg::NavigationKey(QKeyEvent* e) {
    CUserList& shown = ShownList();
    // A page moves one line fewer than a full page, so one line stays in view; with 10 lines a
    // page, PageDown moves by 9.
    const int page = shown.PageLines() - 1;
    int delta = 0;
    switch (e->key()) {
    case Qt::Key_Up: delta = -1; break;
    case Qt::Key_Down: delta = 1; break;
    case Qt::Key_PageUp: delta = -page; break;
    case Qt::Key_PageDown: delta = page; break;
    // Home and End move by the whole list length in either direction.
    case Qt::Key_Home: delta = -shown.Count(); break;
    case Qt::Key_End: delta = shown.Count(); break;
    default: return false;
    }
    if (shown.MoveSelection(delta)) RedrawList();
    // The key is consumed even when the selection did not move.
    return true;
}

void COnLineDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        // Push-to-talk works while this window has the keyboard.
        PostSpaceBar(e);
        return;
    }
    if (NavigationKey(e)) return;
    // The Find shortcut only opens the field; a printable key also opens it and adds what was
    // typed.
    if (e->matches(QKeySequence::Find)) {
        OpenSearch();
        return;
    }
    // Typing a name starts a search with what was typed.
    const QString text = e->text();
    // Space and keys with Ctrl, Alt or Meta are not taken as search text.
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        OpenSearch(text);
        return;
    }
    QDialog::keyPressEvent(e);
}

void COnLineDlg::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        PostSpaceBar(e);
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void COnLineDlg::wheelEvent(QWheelEvent* e) {
    // One notch (120) scrolls a few lines; fine-grained wheels add up.
    m_nWheelRest += e->angleDelta().y();
    // With 3 lines a notch, a delta of 40 gives 40 * 3 / 120 = 1 line and spends 40, leaving 0; a
    // delta of 30 gives 0 lines and is kept for the next event.
    const int lines = m_nWheelRest * kOnlineWheelLines / 120;
    if (lines == 0) {
        e->accept();
        return;
    }
    m_nWheelRest -= lines * 120 / kOnlineWheelLines;
    CUserList& shown = ShownList();
    int moved = 0;
    // A positive delta (wheel turned away) scrolls up.
    for (int i = 0; i < std::abs(lines); ++i) moved |= lines > 0 ? shown.ScrollUp() : shown.ScrollDown();
    if (moved) RedrawList();
    e->accept();
}

void COnLineDlg::OpenSearch(const QString& typed) {
    m_pSearch->show();
    m_pSearch->raise();
    // Whatever was typed so far stays, and typing goes on after it.
    m_pSearch->setFocus(Qt::OtherFocusReason);
    // Appends to any text still in the field, then moves the cursor to the end without a
    // selection.
    if (!typed.isEmpty()) m_pSearch->setText(m_pSearch->text() + typed);
    m_pSearch->deselect();
    m_pSearch->end(false);
}

void COnLineDlg::CloseSearch() {
    // Clearing the text fires textChanged, which removes the filter from both lists.
    m_pSearch->clear();
    m_pSearch->hide();
    // Gives the keyboard back to the window so navigation keys reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
    update();
}

bool COnLineDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_pSearch && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The space bar stays push-to-talk; the arrows move through what
        // the search found; Escape gives up the search.
        if (key->key() == Qt::Key_Space) {
            PostSpaceBar(key);
            return true;
        }
        if (e->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            CloseSearch();
            return true;
        }
        // Home and End stay with the field for moving its cursor; the other navigation keys move
        // the list's selection.
        if (e->type() == QEvent::KeyPress && key->key() != Qt::Key_Home && key->key() != Qt::Key_End &&
            NavigationKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void COnLineDlg::focusInEvent(QFocusEvent* e) {
    QDialog::focusInEvent(e);
    update();
}

void COnLineDlg::closeEvent(QCloseEvent* e) {
    // Closing from outside (the window manager) hides it as the strip does.
    e->ignore();
    HideToMainWindow();
}

void COnLineDlg::HideToMainWindow() {
    hide();
    if (m_pHost) SendWindowMessage(m_pHost->MainWindow(), WM_CLIENT_USERS_CLOSED, 0, 0);
}

// ---------------------------------------------------------------------------
// Tooltips

QRect COnLineDlg::LineRect(int line) {
    return LobbyRect(kUserListRect.left(), kUserListRect.top() + kUserListLineHeight * line, kUserListRect.right() + 1,
                     kUserListRect.top() + kUserListLineHeight * (line + 1));
}

QString COnLineDlg::TooltipText(int line) const {
    if (line < 0 || line >= kUserListPageLines) return QString();
    const CUserList& shown = ShownList();
    // The line is counted from the first visible user, so it follows scrolling.
    const UserRecord* r = shown.GetItem(shown.TopIndex() + line);
    if (!r) return QString();
    return QStringLiteral("Nickname: ") + Nick(*r) + QStringLiteral("   Vore ID: ") + QString::number(r->TalkId) +
           QStringLiteral("   Age: ") + CWireText::FromField(r->AgeGroup, sizeof(r->AgeGroup)) +
           QStringLiteral("   Country: ") + CWireText::FromField(r->Country, sizeof(r->Country)) +
           QStringLiteral("   Location: ") + CUserList::LocationText(*r);
}

void COnLineDlg::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    int line = -1;
    for (int i = 0; i < kUserListPageLines; ++i)
        if (LineRect(i).contains(p)) line = i;
    m_tipPos = p;
    // The delay restarts only when the pointer enters another line; moving within a line just
    // updates where the tip will appear.
    if (line != m_nTipLine) {
        m_nTipLine = line;
        QToolTip::hideText();
        if (line >= 0)
            m_TipTimer.start();
        else
            m_TipTimer.stop();
    }
    QDialog::mouseMoveEvent(e);
}

void COnLineDlg::leaveEvent(QEvent* e) {
    m_nTipLine = -1;
    m_TipTimer.stop();
    QToolTip::hideText();
    QDialog::leaveEvent(e);
}

void COnLineDlg::ShowLineTooltip() {
    const QString text = TooltipText(m_nTipLine);
    if (text.isEmpty()) return;
    // The tip appears 16 pixels below the pointer and is tied to the line's rectangle.
    PlainToolTip::Show(mapToGlobal(m_tipPos + QPoint(0, 16)), text, this, LineRect(m_nTipLine), -1);
}

bool COnLineDlg::event(QEvent* e) {
    // Lines have tooltips of their own, shown after their own delay.
    if (e->type() == QEvent::ToolTip) return true;
    return QDialog::event(e);
}

// ---------------------------------------------------------------------------
// Painting

QRegion COnLineDlg::HotspotRegion(int index) const { return m_Hotspots[static_cast<std::size_t>(index)]; }

void COnLineDlg::RedrawList() {
    // Repaints only the list area and refreshes what assistive tools read for the list.
    update(kOnlineListArea);
    UpdateListName();
}

void COnLineDlg::UpdateListName() {
    if (!m_pListSpot) return;
    const CUserList& shown = ShownList();
    // The name carries the count of the users shown, which may be filtered.
    m_pListSpot->SetName((m_nView == 0 ? QStringLiteral("All users: %1") : QStringLiteral("My Friends: %1"))
                             .arg(shown.Count()));
    const UserRecord* selected = ShownSelection();
    m_pListSpot->SetDescription(selected ? QStringLiteral("Selected: ") + Nick(*selected) + QStringLiteral(", ") +
                                               CUserList::LocationText(*selected)
                                         : QStringLiteral("Nobody selected"));
}

void COnLineDlg::DrawButton(QPainter& p, int hotspot, QPoint at, int upId, int downId) const {
    p.save();
    // Clipping to the hotspot region keeps the pixmap inside the button's shape.
    p.setClipRegion(HotspotRegion(hotspot));
    // The down image is shown while this hotspot is the pressed one.
    p.drawPixmap(at, CSkin::Pixmap(m_nPressed == hotspot ? downId : upId));
    p.restore();
}

void COnLineDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The list and buttons are painted after the background so they sit on top.
    p.drawPixmap(0, 0, CSkin::Pixmap(IDB_ONLINE_BACKGROUND));
    p.drawPixmap(kOnlineHeaderAt, CSkin::Pixmap(m_nView == 0 ? IDB_ONLINE_HEADER_ALL : IDB_ONLINE_HEADER_FRIENDS));
    ShownList().Draw(p);
    DrawButton(p, kHotInvite, kOnlineInviteAt, IDB_ONLINE_INVITE, IDB_ONLINE_INVITE_DOWN);
    DrawButton(p, kHotJoin, kOnlineJoinAt, IDB_ONLINE_JOIN, IDB_ONLINE_JOIN_DOWN);
    DrawButton(p, kHotScrollUp, kOnlineScrollUpAt, IDB_ONLINE_SCROLL_UP, IDB_ONLINE_SCROLL_UP_DOWN);
    DrawButton(p, kHotScrollDown, kOnlineScrollDownAt, IDB_ONLINE_SCROLL_DOWN, IDB_ONLINE_SCROLL_DOWN_DOWN);
}

// ---------------------------------------------------------------------------
// Context menu

void COnLineDlg::BuildMenu() {
    m_Menu = new QMenu(this);
    const auto add = [](QMenu* menu, int id, const QString& text) {
        QAction* a = menu->addAction(text);
        // The command ID is kept in the action's data; OnCommand and MenuAction both read it.
        a->setData(id);
        return a;
    };
    add(m_Menu, ID_FRIEND_ADD_DELETE, QStringLiteral("&Add to my friends"));
    add(m_Menu, ID_PRIVATE_MESSENGER, QStringLiteral("Pri&vate messenger"));
    add(m_Menu, ID_SEND_EMAIL, QStringLiteral("Send e&mail"));
    add(m_Menu, ID_SEND_FILE, QStringLiteral("Send &File"));
    add(m_Menu, ID_PROPERTIES, QStringLiteral("&Properties"));
    m_Menu->addSeparator();
    QMenu* sort = m_Menu->addMenu(QStringLiteral("&Sort"));
    add(sort, ID_SORT_BY_NAME, QStringLiteral("by Name"));
    add(sort, ID_SORT_BY_ID, QStringLiteral("by ID"));
    add(sort, ID_SORT_BY_LOCATION, QStringLiteral("by Location"));
    QMenu* scroll = m_Menu->addMenu(QStringLiteral("Scroll by"));
    add(scroll, ID_SCROLL_BY_LINE, QStringLiteral("Line"));
    add(scroll, ID_SCROLL_BY_PAGE, QStringLiteral("Page"));
    // Only the sort and scroll choices are checkable; ShowContextMenu sets their checks before
    // each display.
    for (QMenu* sub : {sort, scroll})
        for (QAction* a : sub->actions()) a->setCheckable(true);
}

QAction* COnLineDlg::MenuAction(int id) const {
    // Searches the menu and its submenus breadth first, skipping separators and submenu entries;
    // it returns null when no action has the ID.
    QList<QMenu*> menus{m_Menu};
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            if (a->menu()) menus.append(a->menu());
            if (!a->isSeparator() && !a->menu() && a->data().toInt() == id) return a;
        }
    }
    return nullptr;
}

void COnLineDlg::contextMenuEvent(QContextMenuEvent* e) {
    // Opened from the keyboard, the menu appears at a fixed point in the window rather than at the
    // pointer.
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(kOnlineKeyboardMenuAt) : e->globalPos();
    ShowContextMenu(at);
}

void COnLineDlg::ShowContextMenu(QPoint globalPos) {
    QAction* friendItem = MenuAction(ID_FRIEND_ADD_DELETE);
    QAction* properties = MenuAction(ID_PROPERTIES);
    if (ShownSelection()) {
        // In the all-users view the item adds a friend; in the friends view it deletes one.
        friendItem->setText(m_nView == 0 ? QStringLiteral("Add to my friends") : QStringLiteral("Delete from my friends"));
        friendItem->setEnabled(true);
        properties->setEnabled(true);
    } else {
        friendItem->setEnabled(false);
        properties->setEnabled(false);
        // With nobody selected the friend and profile items are disabled.
        m_AllUsers.SetSelected(0);
    }
    MenuAction(ID_SORT_BY_NAME)->setChecked(m_nSortOrder == kSortByName);
    MenuAction(ID_SORT_BY_ID)->setChecked(m_nSortOrder == kSortById);
    MenuAction(ID_SORT_BY_LOCATION)->setChecked(m_nSortOrder == kSortByLocation);
    MenuAction(ID_SCROLL_BY_LINE)->setChecked(m_bScrollByLine);
    MenuAction(ID_SCROLL_BY_PAGE)->setChecked(!m_bScrollByLine);

    QPointer<COnLineDlg> self(this);
    // exec runs its own event loop, and the window can be destroyed meanwhile, so the command runs
    // only if it still exists.
    QAction* chosen = m_Menu->exec(globalPos);
    if (self && chosen) OnCommand(chosen->data().toInt());
}

void COnLineDlg::OnCommand(int id) {
    switch (id) {
        case ID_FRIEND_ADD_DELETE: AddOrDeleteFriend(); break;
        case ID_PRIVATE_MESSENGER: OpenMessenger(); break;
        case ID_SEND_EMAIL: SendEmail(); break;
        case ID_SEND_FILE: SendFile(); break;
        case ID_PROPERTIES: ShowProperties(); break;
        case ID_SORT_BY_NAME: SortShown(kSortByName); break;
        case ID_SORT_BY_ID: SortShown(kSortById); break;
        case ID_SORT_BY_LOCATION: SortShown(kSortByLocation); break;
        case ID_SCROLL_BY_LINE: m_bScrollByLine = true; break;
        case ID_SCROLL_BY_PAGE: m_bScrollByLine = false; break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Commands

bool COnLineDlg::IsLocalUser(const UserRecord& record) const {
    // Without a host no record counts as our own.
    return m_pHost && record.TalkId == m_pHost->OwnRecord().TalkId;
}

const UserRecord* COnLineDlg::ShownSelection() const {
    const CUserList& shown = ShownList();
    // Index 0 means no selection, so null is returned then.
    return shown.Selected() > 0 ? shown.GetItem(shown.Selected()) : nullptr;
}

const UserRecord* COnLineDlg::RequestTarget() const {
    // Unlike ShownSelection, this falls back to the friends list's selection when the all-users
    // view has nobody selected.
    if (m_nView == 0 && m_AllUsers.Selected() > 0) return m_AllUsers.GetItem(m_AllUsers.Selected());
    if (m_Friends.Selected() > 0) return m_Friends.GetItem(m_Friends.Selected());
    return nullptr;
}

void COnLineDlg::ShowMessage(const QString& text) {
    CMessageDlg box(text, this);
    box.Show();
}

void COnLineDlg::Invite() {
    const UserRecord* r = RequestTarget();
    if (!r) {
        ShowMessage(QStringLiteral("Please select a Parlo user first."));
        return;
    }
    if (IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("You can not invite yourself!!"));
        return;
    }
    // A non-zero InRoom marks a user in a room; only users in the lobby can be invited.
    if (r->InRoom != 0) {
        ShowMessage(QStringLiteral("You can only invite a user who is in the Lobby"));
        return;
    }
    if (m_pHost) m_pHost->InviteUser(r->TalkId, NickBytes(*r));
}

void COnLineDlg::Join() {
    // Our own room state is checked before the selection, so this message wins even with nobody
    // selected.
    if (m_pHost && m_pHost->IsInRoom()) {
        ShowMessage(QStringLiteral("You must exit to the Lobby first in order to join another room."));
        return;
    }
    const UserRecord* r = RequestTarget();
    if (!r) {
        ShowMessage(QStringLiteral("Please select a Parlo user first."));
        return;
    }
    if (IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("You cannot join your own room!!"));
        return;
    }
    if (r->InRoom == 0) {
        ShowMessage(QStringLiteral("You can only join a user who is already in a Room."));
        return;
    }
    if (m_pHost) m_pHost->RequestJoin(r->TalkId, NickBytes(*r));
}

void COnLineDlg::AddOrDeleteFriend() {
    // In the all-users view with a selection, the user is added as a friend; otherwise the friends
    // list's selection is deleted, even from the all-users view.
    if (m_nView == 0 && m_AllUsers.Selected() > 0) {
        if (const UserRecord* r = m_AllUsers.GetItem(m_AllUsers.Selected())) {
            if (IsLocalUser(*r)) {
                ShowMessage(QStringLiteral("You cannot add yourself to My Friends."));
                return;
            }
            // Copied because r points into the list that RemoveSelected changes.
            const UserRecord user = *r;
            m_FriendIds.push_back(user.TalkId);
            m_FriendSet.insert(user.TalkId);
            // Inserted into the new list before removal from the old, so the copy is what both
            // steps use.
            m_Friends.Insert(&user);
            m_AllUsers.RemoveSelected();
            SaveFriends();
            update();
            return;
        }
    }
    if (m_Friends.Selected() < 1) return;
    const UserRecord* r = m_Friends.GetItem(m_Friends.Selected());
    if (!r) return;
    if (IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("You cannot delete yourself from your own My Friends list"));
        return;
    }
    const UserRecord user = *r;
    // Removes every copy of the ID from the vector and the set, so the user is no longer a friend
    // anywhere.
    m_FriendIds.erase(std::remove(m_FriendIds.begin(), m_FriendIds.end(), user.TalkId), m_FriendIds.end());
    m_FriendSet.erase(user.TalkId);
    m_AllUsers.Insert(&user);
    m_Friends.RemoveSelected();
    SaveFriends();
    update();
}

void COnLineDlg::OpenMessenger() {
    const UserRecord* r = ShownSelection();
    if (!r || IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("Please select a valid Parloer user to send a message to."));
        return;
    }
    if (m_pHost) m_pHost->OpenPrivateMessenger(r->TalkId, NickBytes(*r));
}

void COnLineDlg::SendEmail() {
    const UserRecord* r = ShownSelection();
    if (!r) {
        ShowMessage(QStringLiteral("Please click on a Parlo user first."));
        return;
    }
    if (IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("You cannot send mail to yourself."));
        return;
    }
    // Opens the user's address in a mailto link through the link widget's handler.
    m_MailLink.SetUrl(QStringLiteral("mailto:") + CWireText::FromField(r->Email, sizeof(r->Email)));
    m_MailLink.GoToURL();
}

void COnLineDlg::SendFile() {
    if (!m_pFileTransfer) {
        ShowMessage(QStringLiteral("The file transfer option is not available."));
        return;
    }
    const UserRecord* r = ShownSelection();
    // Sending to ourselves is refused only in the all-users view.
    if (m_nView == 0 && r && IsLocalUser(*r)) {
        ShowMessage(QStringLiteral("You cannot send a file to yourself."));
        return;
    }
    // A record with an empty address cannot be sent to.
    if (!r || r->Address[0] == '\0') {
        ShowMessage(QStringLiteral("Please click on a Parlo user first."));
        return;
    }
    // The list may change while the file dialog is open.
    const std::string address = RecordText(r->Address);
    QPointer<COnLineDlg> self(this);
    // When m_chooseFile is set it replaces the standard file dialog.
    const QString path = m_chooseFile ? m_chooseFile(this) : QFileDialog::getOpenFileName(this);
    if (!self || path.isEmpty()) return;
    const std::string sender = m_pHost ? RecordText(m_pHost->OwnRecord().Name) : std::string();
    QString error;
    // The starter's error text is shown when it gives one; otherwise a general message is shown.
    if (!m_pFileTransfer->StartSend(address, path, sender, kSendFilePort, &error))
        ShowMessage(error.isEmpty() ? QStringLiteral("File transfer error.\nOperation aborted.") : error);
}

void COnLineDlg::ShowProperties() {
    const UserRecord* r = nullptr;
    // Picks the same user as RequestTarget: the all-users selection in that view, otherwise the
    // friends list's selection.
    if (m_nView == 0 && m_AllUsers.Selected() > 0)
        r = m_AllUsers.GetItem(m_AllUsers.Selected());
    else if (m_Friends.Selected() > 0)
        r = m_Friends.GetItem(m_Friends.Selected());
    if (!r || !m_pHost) return;
    const UserRecord user = *r;  // the form is modal; the list may change meanwhile
    // The profile is labelled with where the user is: a room if InRoom is non-zero, otherwise the
    // lobby.
    m_pHost->ShowUserProfile(user, user.InRoom != 0 ? "ROOM" : "LOBBY");
}

void COnLineDlg::SortShown(int order) {
    // The order is remembered for both lists, but only the shown one is sorted now; the resort
    // timer also reads it.
    m_nSortOrder = order;
    ShownList().Sort(order);
    update();
}

// m_clock, when set, replaces the time elapsed since construction, so the friends-first window can
// be driven from outside.
qint64 COnLineDlg::Now() const { return m_clock ? m_clock() : m_started.elapsed(); }

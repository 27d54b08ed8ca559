// Shows the lobby windows with real contents and saves pictures of them, for
// people to look at (not a test, not installed):
//   LobbyShots OUTDIR [HOLD_MS]
// The online-users window in both views (about 30 users), an invitation
// that arrived, an invitation being written and the avatar choice are put
// side by side on the screen; each is saved as OUTDIR/lobby-<name>.png as it
// paints itself, then "showing" is printed and everything stays up for
// HOLD_MS (default 0) so that an outside tool can take its own picture.
#include "CAvatarsSelect.h"
#include "CInvitePopupDlg.h"
#include "COnLineDlg.h"
#include "CPopupDlg.h"
#include "CWaveSound.h"
#include "IOnLineHost.h"
#include "LobbyIds.h"
#include "PopupTexts.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// This host gives the online-users dialogs a plain window and an own record. It reports never
// being in a room and ignores every user action, so clicks in the dialogs have no effect beyond
// the dialogs.
class CShotHost : public IOnLineHost {
public:
    QWidget window;
    UserRecord own;
    QWidget* MainWindow() override { return &window; }
    const UserRecord& OwnRecord() const override { return own; }
    bool IsInRoom() const override { return false; }
    void InviteUser(std::int32_t, const std::string&) override {}
    void RequestJoin(std::int32_t, const std::string&) override {}
    void SetCurrentRoomName(const std::string&) override {}
    void OpenPrivateMessenger(std::int32_t, const std::string&) override {}
    void ShowUserProfile(const UserRecord&, const char*) override {}
};

// Fills a record with made-up name, age group and address. InRoom is 1 exactly when a room name is
// given, and only then is RoomName set.
UserRecord User(int id, const char* nick, const char* room, const char* country) {
    UserRecord r;
    r.TalkId = id;
    SetRecordText(r.Nickname, nick);
    SetRecordText(r.Name, std::string("Name of ") + nick);
    SetRecordText(r.AgeGroup, "20-25");
    SetRecordText(r.Country, country);
    SetRecordText(r.Address, "10.0.0.1");
    r.InRoom = room ? 1 : 0;
    if (room) SetRecordText(r.RoomName, room);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CWaveSound::SetOutputEnabled(false);
    const QStringList args = app.arguments();
    // The output directory is made absolute before setCurrent moves the working directory below,
    // so a relative OUTDIR still means the directory the program was started in.
    const QString out = args.size() > 1 ? QDir(args.at(1)).absolutePath() : QDir::currentPath();
    // toInt yields 0 for text that is not a number, so a bad HOLD_MS quits right after the
    // pictures are saved.
    const int holdMs = args.size() > 2 ? args.at(2).toInt() : 0;
    QDir().mkpath(out);

    // "friends.dat" in a directory of its own.
    QTemporaryDir dir;
    // The temporary directory becomes the working directory, so friends.dat is written there by
    // relative name. The directory is removed when dir is destroyed at the end of main.
    QDir::setCurrent(dir.path());
    {
        QFile f(QStringLiteral("friends.dat"));
        f.open(QIODevice::WriteOnly);
        QDataStream s(&f);
        s.setByteOrder(QDataStream::LittleEndian);
        // The file holds the count 4 followed by four ids, as little-endian 32-bit values. These
        // ids match the first four users of the list below.
        s << qint32(4) << qint32(4711) << qint32(86) << qint32(23001) << qint32(512);
    }

    // Thirty users, among them a room name of only spaces, a long room name, a six-digit id and
    // two nicks with non-ASCII bytes.
    const struct {
        int id;
        const char* nick;
        const char* room;
        const char* country;
    } users[] = {
        {4711, "Annabelle", nullptr, "Canada"},   {86, "bob", "Jazz Corner", "USA"},
        {23001, "Chen", nullptr, "Taiwan"},       {512, "dora_the_great", "   ", "Spain"},
        {1001, "Eduardo", nullptr, "Brazil"},     {1002, "fatima", "Book club", "Morocco"},
        {1003, "Gustav", nullptr, "Sweden"},      {1004, "hiro", "Rhythm and blues forever", "Japan"},
        {1005, "Ines", nullptr, "Portugal"},      {1006, "Jamal", nullptr, "Egypt"},
        {1007, "kasia", "Chess", "Poland"},       {1008, "Liam", nullptr, "Ireland"},
        {1009, "Mei", nullptr, "China"},          {1010, "nadia", "Jazz Corner", "Russia"},
        {1011, "Oskar", nullptr, "Germany"},      {1012, "Priya", nullptr, "India"},
        {1013, "quentin", nullptr, "France"},     {1014, "Rosa", "Salsa", "Cuba"},
        {1015, "sam", nullptr, "Australia"},      {1016, "Tariq", nullptr, "Pakistan"},
        {1017, "Uma", nullptr, "Nepal"},          {1018, "vlad", "Chess", "Romania"},
        {1019, "Wanjiru", nullptr, "Kenya"},      {1020, "Xena", nullptr, "Greece"},
        {123456, "Yusuf", nullptr, "Turkey"},     {1022, "zoe", "Book club", "New Zealand"},
        {1023, "\xC9lodie", nullptr, "France"},   {1024, "Bj\xF6rn", nullptr, "Norway"},
        {1025, "ana", nullptr, "Chile"},          {1026, "Zed", nullptr, "Canada"},
    };

    CShotHost host;
    host.own = User(9999, "me", nullptr, "Canada");

    // Both dialogs get the same thirty users; they differ only in the list touched below and in
    // the selection.
    COnLineDlg all(&host, nullptr);
    COnLineDlg friends(&host, nullptr);
    for (const auto& u : users) {
        const UserRecord r = User(u.id, u.nick, u.room, u.country);
        all.AddUser(&r);
        friends.AddUser(&r);
    }
    // All users by name, scrolled a little, one selected; My Friends with one selected.
    all.OnCommand(ID_SORT_BY_NAME);
    // If the view is not 0 after sorting, a press and release at (55,22) are sent to the dialog as
    // a click.
    if (all.View() != 0) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(55, 22), QPointF(55, 22), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&all, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(55, 22), QPointF(55, 22), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&all, &release);
    }
    // The all-users list is scrolled so that entry 3 is on top, and entry 5 is selected.
    all.AllUsers().SetTopIndex(3);
    all.AllUsers().SetSelected(5);
    friends.Friends().SetSelected(2);
    all.move(20, 20);
    friends.move(210, 20);
    all.show();
    friends.show();

    // Each popup is built with null pointers for the other two constructor arguments and filled
    // from ContentFor, so no controller has to run for it to be shown.
    CPopupDlg arrived(PopupKind::InvitationReceived, nullptr, nullptr);
    arrived.SetContent(CPopupDlg::ContentFor(PopupKind::InvitationReceived, QStringLiteral("Annabelle"),
                                             QStringLiteral("Come and chat about jazz!")));
    arrived.Create();
    arrived.move(420, 20);
    arrived.MessageField()->setText(QStringLiteral("On my way"));

    std::strcpy(g_szLastRoomName, "Jazz Corner 2");
    CInvitePopupDlg invite(nullptr, nullptr, {});
    PopupContent content = CPopupDlg::ContentFor(PopupKind::Inviting, QStringLiteral("Chen"), QString());
    // The second line is replaced so the inviting popup shows the room-name prompt.
    content.line2 = QStringLiteral("New room name:");
    invite.SetContent(content);
    invite.Create();
    invite.move(420, 150);
    invite.MessageField()->setText(QStringLiteral("Let's talk!"));

    CPopupDlg declined(PopupKind::InvitationDeclined, nullptr, nullptr);
    declined.SetContent(CPopupDlg::ContentFor(PopupKind::InvitationDeclined, QStringLiteral("bob"),
                                              QStringLiteral("Sorry, not now")));
    declined.Create();
    declined.move(630, 20);

    CAvatarsSelect avatars(nullptr);
    // Setup gets four flags and an index; the male chooser below gets other values for the same.
    avatars.Setup({true, false, true, true}, 1);
    avatars.move(630, 150);
    avatars.show();
    // Seat 3 picked, as after a click on it.
    const QPoint seat3 = kAvatarSeatAt[2] + QPoint(22, 29);
    QMouseEvent press(QEvent::MouseButtonPress, seat3, avatars.mapToGlobal(seat3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&avatars, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, seat3, avatars.mapToGlobal(seat3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&avatars, &release);

    CAvatarsSelect male(nullptr);
    male.Setup({false, true, true, false}, 0);
    male.move(760, 150);
    male.show();

    // The 500 ms delay lets the windows show before grab renders each widget into its picture. The
    // program then quits after HOLD_MS more.
    QTimer::singleShot(500, [&] {
        all.grab().save(out + QStringLiteral("/lobby-online-all.png"));
        friends.grab().save(out + QStringLiteral("/lobby-online-friends.png"));
        arrived.grab().save(out + QStringLiteral("/lobby-popup-invitation.png"));
        invite.grab().save(out + QStringLiteral("/lobby-popup-inviting.png"));
        declined.grab().save(out + QStringLiteral("/lobby-popup-declined.png"));
        avatars.grab().save(out + QStringLiteral("/lobby-avatars-female.png"));
        male.grab().save(out + QStringLiteral("/lobby-avatars-male.png"));
        // The output is flushed so that a tool reading stdout through a pipe sees "showing" at
        // once, not when the program exits.
        std::printf("showing\n");
        std::fflush(stdout);
        QTimer::singleShot(holdMs, &app, &QApplication::quit);
    });
    return app.exec();
}

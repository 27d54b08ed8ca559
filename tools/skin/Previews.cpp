/*
 * Composes sample client screens from an id-keyed map of pictures. Each function starts from one
 * background converted to premultiplied ARGB, paints further pictures from the map at fixed
 * positions, and adds sample text in ClientFont. Composer holds only a reference to the map, so
 * the map must outlive MakePreviews' calls. Pic uses std::map::at, so any id missing from the map
 * throws std::out_of_range. MakePreviews runs every composer in a set order and returns named
 * results.
 */
#include "Previews.h"

#include "SkinPaint.h"

using namespace skin;

namespace {

class Composer {
public:
    // Stores a reference only; nothing is copied.
    explicit Composer(const std::map<int, QImage>& pics) : m_pics(pics) {}

    const QImage& Pic(int id) const { return m_pics.at(id); }

    // convertToFormat returns a new image, so painting on the result never changes the picture
    // held in the map.
    QImage Start(int id) const { return Pic(id).convertToFormat(QImage::Format_ARGB32_Premultiplied); }

private:
    const std::map<int, QImage>& m_pics;
};

// The text face the client falls back to for "Arial" and "MS Sans Serif".
QFont ClientFont(int px, bool bold = false)
{
    QFont f = Font(px, bold);
    f.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    return f;
}

QImage MessageBox(const Composer& c, bool question, const QString& text)
{
    // question selects pictures 356 and 357 and a text box starting at x 150 to clear them.
    // Otherwise only 362 is drawn, with a wider box from x 90.
    QImage img = c.Start(355);
    QPainter p(&img);
    Prepare(p);
    if (question) {
        p.drawImage(20, 50, c.Pic(356));
        p.drawImage(83, 55, c.Pic(357));
    } else {
        p.drawImage(20, 50, c.Pic(362));
    }
    p.setFont(ClientFont(13));
    p.setPen(QColor(255, 0, 0));
    p.drawText(question ? QRect(150, 45, 160, 79) : QRect(90, 47, 235, 77), Qt::TextWordWrap, text);
    return img;
}

// Seat drawing positions of frames 0, 1, 2 (the client's table) and the
// name label positions.
struct SeatPos {
    QPoint male[3];
    QPoint female[3];
    QPoint label;
};
// Indexed by seat 0 to 3. Room uses index 0 for any frame other than 1 or 2, and indices 1 and 2
// for those frames.
const SeatPos kSeats[4] = {
    {{{78, 158}, {118, 184}, {123, 184}}, {{78, 160}, {120, 183}, {117, 184}}, {115, 138}},
    {{{209, 137}, {244, 156}, {244, 156}}, {{212, 135}, {245, 157}, {245, 157}}, {255, 118}},
    {{{297, 159}, {350, 184}, {350, 183}}, {{297, 161}, {352, 187}, {350, 186}}, {365, 138}},
    {{{385, 172}, {435, 198}, {435, 198}}, {{392, 174}, {439, 201}, {436, 174}}, {450, 156}},
};

struct Seated {
    bool female;
    int frame;
    int queue;  // 0 none, 1 speaking, 2..4 waiting
    const char* nick;
};

// light is the id of the picture drawn at (44,380). overlayFrame2 also draws frame 2 beneath the
// current frame.
QImage Room(const Composer& c, const Seated (&seats)[4], int light, bool overlayFrame2 = false)
{
    QImage img = c.Start(400);
    QPainter p(&img);
    Prepare(p);
    for (int s = 0; s < 4; ++s) {
        const Seated& st = seats[s];
        if (!st.nick)
            continue;
        // The avatar id is 300 + 10 per seat + 5 for female + the frame. A woman in seat 2 at
        // frame 3 uses 300 + 20 + 5 + 3 = 328.
        const int first = 300 + s * 10 + (st.female ? 5 : 0);
        const QPoint* pos = st.female ? kSeats[s].female : kSeats[s].male;
        // Frames 1 and 2 are layered over frame 0 at their own offsets. Other frames replace frame
        // 0 at its position. With overlayFrame2, a seat on frame 1 shows frame 2 beneath it.
        if (st.frame == 1 || st.frame == 2) {
            p.drawImage(pos[0], c.Pic(first));
            if (overlayFrame2)
                p.drawImage(pos[2], c.Pic(first + 2));
            p.drawImage(pos[st.frame], c.Pic(first + st.frame));
        } else {
            p.drawImage(pos[0], c.Pic(first + st.frame));
        }
    }
    const QFont bold = ClientFont(12, true);
    p.setFont(bold);
    // Labels get a second pass so they lie over every avatar, not just their own.
    for (int s = 0; s < 4; ++s) {
        const Seated& st = seats[s];
        if (!st.nick || st.queue == 0)
            continue;
        const QPoint l = kSeats[s].label;
        // The leading space pads the name inside its coloured bar.
        const QString name = QStringLiteral(" ") + QString::fromLatin1(st.nick);
        const QFontMetrics fm(bold);
        // Queue 1, the speaker, gets a green bar. Waiting users get an orange badge showing queue
        // - 1, so queue 3 shows 2, starting 15 pixels left, then a yellow bar under the name.
        if (st.queue == 1) {
            p.fillRect(QRect(l.x() + 3, l.y(), fm.horizontalAdvance(name), fm.height()), QColor(82, 214, 74));
        } else {
            const QString badge = QStringLiteral("   %1 ").arg(st.queue - 1);
            p.fillRect(QRect(l.x() - 15, l.y(), fm.horizontalAdvance(badge), fm.height()), QColor(233, 81, 3));
            p.setPen(Qt::white);
            p.drawText(QRect(l.x() - 15, l.y(), 200, fm.height()), Qt::AlignLeft | Qt::AlignTop, badge);
            p.fillRect(QRect(l.x() + 3, l.y(), fm.horizontalAdvance(name), fm.height()), QColor(217, 226, 62));
        }
        p.setPen(Qt::black);
        p.drawText(QRect(l.x() + 3, l.y(), 200, fm.height()), Qt::AlignLeft | Qt::AlignTop, name);
    }
    // The light, hint text, number and button row are drawn after the seats, so they cover any
    // avatar that reaches them.
    p.drawImage(44, 380, c.Pic(light));
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QPoint(224, 408 + QFontMetrics(bold).ascent()), QStringLiteral("Press on the space bar to speak"));
    p.drawText(QPoint(464, 95 + QFontMetrics(bold).ascent()), QStringLiteral("10428"));
    // Four pictures along y 398, 34 pixels apart. Lobby uses the same row with 194 in place of
    // 196.
    const int row[4][2] = {{395, 196}, {429, 213}, {463, 199}, {497, 193}};
    for (const auto& b : row)
        p.drawImage(b[0], 398, c.Pic(b[1]));
    return img;
}

QImage Lobby(const Composer& c)
{
    QImage img = c.Start(426);
    QPainter p(&img);
    Prepare(p);
    const QFont bold = ClientFont(12, true);
    p.setFont(bold);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QPoint(224, 408 + QFontMetrics(bold).ascent()), QStringLiteral("Waiting for a response"));
    p.setPen(Qt::black);
    p.drawText(QPoint(464, 95 + QFontMetrics(bold).ascent()), QStringLiteral("10428"));
    const int row[4][2] = {{395, 194}, {429, 213}, {463, 199}, {497, 193}};
    for (const auto& b : row)
        p.drawImage(b[0], 398, c.Pic(b[1]));
    return img;
}

QImage OnlineUsers(const Composer& c)
{
    QImage img = c.Start(403);
    QPainter p(&img);
    Prepare(p);
    // The header with "All" chosen.
    p.drawImage(35, 12, c.Pic(370));
    p.setFont(ClientFont(10));
    const char* rows[][3] = {{"Leo", "10231", "Lobby"},  {"Mia", "10233", "Lobby"},   {"Kofi", "10240", "Cozy"},
                             {"Yuna", "10388", "Lobby"}, {"Finn", "10402", "Jazz.."}, {"Ama", "10411", "Lobby"},
                             {"Raj", "10417", "Cozy"},   {"Zoe", "10428", "Lobby"}};
    // Row y is 50 + 12 × line, matching UsersBase's stripes. The third row is red and the rest
    // blue.
    int line = 0;
    for (const auto& r : rows) {
        p.setPen(line == 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
        const int y = 50 + 12 * line++;
        p.drawText(QRect(41, y, 32, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(r[0]));
        p.drawText(QRect(75, y, 38, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(r[1]));
        p.drawText(QRect(114, y, 36, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(r[2]));
    }
    p.drawImage(40, 206, c.Pic(373));
    p.save();
    // Join is drawn at (113,207) but clipped from x 115, hiding its two leftmost columns.
    p.setClipRect(QRect(115, 205, 40, 20));
    p.drawImage(113, 207, c.Pic(375));
    p.restore();
    p.drawImage(35, 43, c.Pic(378));
    p.drawImage(35, 197, c.Pic(380));
    return img;
}

QImage AvatarChoice(const Composer& c, bool female)
{
    QImage img = c.Start(402);
    QPainter p(&img);
    Prepare(p);
    // The id is 250 for men or 270 for women, plus the spot offset 0, 5, 11 or 15, plus state 0, 1
    // or 2. The picked spot 3 for women is 270 + 11 + 2 = 283.
    const int base = female ? 270 : 250;
    const QPoint at[4] = {{10, 14}, {10, 74}, {56, 14}, {56, 74}};
    const OutlineId spots[4] = {OutlineId::AvatarSeat1, OutlineId::AvatarSeat2, OutlineId::AvatarSeat3, OutlineId::AvatarSeat4};
    const int offsets[4] = {0, 5, 11, 15};
    const int state[4] = {0, 1, 2, 0};  // free, taken, picked, free
    for (int i = 0; i < 4; ++i) {
        p.save();
        // Each spot is clipped to its own outline so neighbouring pictures cannot overlap.
        p.setClipPath(OutlinePath(spots[i]));
        const int id = base + offsets[i] + (state[i] == 0 ? 0 : state[i] == 1 ? 1 : 2);
        p.drawImage(at[i], c.Pic(id));
        p.restore();
    }
    p.drawImage(38, 53, c.Pic(291));
    return img;
}

QImage SoundPanel(const Composer& c, bool meter)
{
    QImage img = c.Start(401);
    QPainter p(&img);
    Prepare(p);
    // Meter mode draws the lit meter, then covers its bottom h/v rows with the unlit one. With h =
    // 65 and v = 6, integer division covers 10 rows from y 85.
    if (meter) {
        p.drawImage(10, 30, c.Pic(341));
        const QImage cover = c.Pic(340);
        const int h = cover.height(), v = 6;
        p.drawImage(QPoint(10, 30 + h - h / v), cover, QRect(0, h - h / v, cover.width(), h / v));
    } else {
        // Slider mode shows the slider-mode switch and the muted speaker in place of the base's
        // level bars and live speaker.
        p.drawImage(31, 29, c.Pic(215));
        p.drawImage(10, 10, c.Pic(218));
    }
    p.drawImage(6, 124, c.Pic(209));
    return img;
}

QImage RoomChat(const Composer& c)
{
    QImage img = c.Start(289);
    QPainter p(&img);
    Prepare(p);
    QImage display = c.Pic(406).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter d(&display);
        d.setFont(ClientFont(12));
        const char* lines[] = {"Mia : hi everyone!", "Kofi : hey Mia, welcome to the room", "Ama : who has the next turn?",
                               "Raj : go ahead, I'm listening"};
        int y = 0;
        for (const char* l : lines) {
            d.drawText(QRect(0, y, 338, 14), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(l));
            y += 14;
        }
    }
    p.drawImage(22, 5, display);
    // A white fill hides the base's input well before the typed sample text is drawn.
    p.fillRect(QRect(23, 65, 348, 18), Qt::white);
    p.setFont(ClientFont(12));
    p.setPen(Qt::black);
    p.drawText(QRect(26, 65, 340, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("sounds good"));
    p.drawImage(338, 86, c.Pic(223));
    // The up arrow is shown unpressed (228) and the down arrow pressed (227).
    p.drawImage(365, 0, c.Pic(228));
    p.drawImage(365, 53, c.Pic(227));
    return img;
}

QImage Messenger(const Composer& c)
{
    QImage img = c.Start(358);
    QPainter p(&img);
    Prepare(p);
    p.setFont(ClientFont(12, true));
    p.setPen(Qt::white);
    // QPoint text positions are baselines, so + 12 drops the nick from the labels' top y of 11 and
    // 203.
    p.drawText(QPoint(147, 11 + 12), QStringLiteral("Zoe"));
    p.drawText(QPoint(92, 203 + 12), QStringLiteral("Zoe"));
    p.fillRect(QRect(20, 35, 347, 162), Qt::white);
    p.fillRect(QRect(21, 228, 348, 53), Qt::white);
    p.setFont(ClientFont(12));
    p.setPen(QColor(255, 0, 0));
    p.drawText(QPoint(30, 50), QStringLiteral("From Zoe:"));
    p.setPen(Qt::black);
    p.drawText(QPoint(96, 50), QStringLiteral("are you coming to the jazz room?"));
    // The partner entry and two white checkbox squares are beside their option labels.
    p.fillRect(QRect(381, 41, 108, 21), Qt::white);
    p.drawText(QPoint(386, 56), QStringLiteral("Zoe"));
    p.setPen(Qt::white);
    p.drawText(QPoint(400, 111), QStringLiteral("Auto Clear"));
    p.drawText(QPoint(400, 131), QStringLiteral("Send on Enter"));
    p.fillRect(QRect(383, 100, 12, 12), Qt::white);
    p.fillRect(QRect(383, 120, 12, 12), Qt::white);
    // These Up-state ids and positions match the messenger button table, so each cut-out lands
    // back on the pixels it was cut from.
    p.drawImage(448, 9, c.Pic(366));
    p.drawImage(379, 9, c.Pic(385));
    p.drawImage(436, 142, c.Pic(383));
    p.drawImage(436, 176, c.Pic(389));
    p.drawImage(436, 197, c.Pic(374));
    p.drawImage(381, 256, c.Pic(388));
    p.drawImage(449, 255, c.Pic(360));
    return img;
}

QImage Progress(const Composer& c)
{
    QImage img = c.Start(234);
    QPainter p(&img);
    Prepare(p);
    p.setFont(ClientFont(10));
    p.setPen(Qt::black);
    p.drawText(QPoint(14, 23 + 10), QStringLiteral("File: holiday-photos.zip"));
    p.drawText(QPoint(14, 40 + 10), QStringLiteral("Status: 61440 of 102400 bytes."));
    // Six of the ten slots are filled, about the 61440 / 102400 = 60% the status line gives.
    for (int i = 0; i < 6; ++i)
        p.drawImage(16 + i * 17, 70, c.Pic(235));
    p.drawImage(151, 4, c.Pic(237));
    return img;
}

QImage Popup(const Composer& c)
{
    QImage img = c.Start(292);
    QPainter p(&img);
    Prepare(p);
    const QFont f = ClientFont(12, true);
    p.setFont(f);
    p.setPen(QColor(0, 255, 0));
    p.drawText(QPoint(8, 7 + 11), QStringLiteral("Received invitation to chat from"));
    p.setPen(QColor(0, 255, 255));
    p.drawText(QPoint(8, 20 + 11), QStringLiteral("Zoe: "));
    p.setPen(QColor(0, 255, 0));
    p.drawText(QPoint(8, 34 + 11), QStringLiteral("come and talk about music!"));
    p.drawText(QPoint(8, 50 + 11), QStringLiteral("My reply message:"));
    p.fillRect(QRect(10, 65, 170, 15), Qt::white);
    p.drawImage(25, 87, c.Pic(295));
    p.drawImage(110, 87, c.Pic(294));
    p.setPen(QColor(0, 0, 255));
    p.drawText(QPoint(26, 88 + 11), QStringLiteral(" ACCEPT"));
    p.drawText(QPoint(111, 88 + 11), QStringLiteral(" DECLINE"));
    return img;
}

QImage Registration(const Composer& c, bool view)
{
    // view selects the profile base 363 with white values on eight rows. Otherwise the form base
    // 288 gets white fields, the one at y 223 narrower at 94.
    QImage img = c.Start(view ? 363 : 288);
    QPainter p(&img);
    Prepare(p);
    p.setFont(ClientFont(12));
    if (view) {
        p.setPen(Qt::white);
        const char* values[] = {"10428", "LOBBY", "Zoe", "zoe@example.org", "25-30", "Female", "90210", "United States "};
        const int ys[] = {103, 137, 170, 203, 236, 269, 302, 332};
        for (int i = 0; i < 8; ++i)
            p.drawText(QPoint(190, ys[i] + 12), QString::fromLatin1(values[i]));
    } else {
        const int ys[] = {129, 159, 189, 223, 287, 317};
        for (int y : ys)
            p.fillRect(QRect(190, y, y == 223 ? 94 : 144, 22), Qt::white);
        p.setPen(Qt::black);
        p.drawText(QPoint(196, 129 + 16), QStringLiteral("Zoe Example"));
        p.drawText(QPoint(205, 255 + 16), QStringLiteral("male"));
        p.drawText(QPoint(289, 255 + 16), QStringLiteral("female"));
    }
    // Only the top-left 64 x 67 of picture 362 is placed here.
    p.drawImage(320, 315, c.Pic(362).copy(0, 0, 64, 67));
    return img;
}

QImage ThankYou(const Composer& c)
{
    QImage img = c.Start(365);
    QPainter p(&img);
    Prepare(p);
    QFont f = ClientFont(20, true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QPoint(160, 165 + 19), QStringLiteral("Zoe"));
    p.drawText(QPoint(160, 195 + 19), QStringLiteral("10428"));
    return img;
}

}  // namespace

std::vector<Preview> MakePreviews(const std::map<int, QImage>& pictures)
{
    const Composer c(pictures);
    std::vector<Preview> out;
    out.push_back({QStringLiteral("messagebox-ok"),
                   MessageBox(c, false,
                              QStringLiteral("The connection to the Parlo server was lost.\nPlease try again in a few "
                                             "minutes."))});
    out.push_back({QStringLiteral("messagebox-yesno"),
                   MessageBox(c, true, QStringLiteral("Are you sure you want to go back to the lobby?"))});
    // Each entry is {female, frame, queue, nick}. Every seat has a nick, so Room draws four
    // avatars in each room preview.
    const Seated menFront[4] = {{false, 0, 2, "Leo"}, {false, 1, 1, "Kofi"}, {false, 4, 3, "Finn"}, {false, 4, 0, "Raj"}};
    const Seated women[4] = {{true, 3, 0, "Mia"}, {true, 3, 3, "Yuna"}, {true, 2, 1, "Ama"}, {true, 4, 2, "Zoe"}};
    const Seated mixed[4] = {{true, 0, 0, "Mia"}, {false, 2, 1, "Kofi"}, {true, 4, 0, "Ama"}, {false, 4, 0, "Raj"}};
    const Seated still[4] = {{false, 0, 0, "Leo"}, {true, 0, 0, "Yuna"}, {false, 0, 0, "Finn"}, {true, 0, 0, "Zoe"}};
    // The light ids 296 to 299 select the picture at (44,380) for each room.
    out.push_back({QStringLiteral("room-men"), Room(c, menFront, 299)});
    out.push_back({QStringLiteral("room-women"), Room(c, women, 298, true)});
    out.push_back({QStringLiteral("room-mixed"), Room(c, mixed, 296)});
    out.push_back({QStringLiteral("room-still"), Room(c, still, 297)});
    out.push_back({QStringLiteral("lobby"), Lobby(c)});
    out.push_back({QStringLiteral("online-users"), OnlineUsers(c)});
    out.push_back({QStringLiteral("avatar-choice-men"), AvatarChoice(c, false)});
    out.push_back({QStringLiteral("avatar-choice-women"), AvatarChoice(c, true)});
    out.push_back({QStringLiteral("sound-meter"), SoundPanel(c, true)});
    out.push_back({QStringLiteral("sound-sliders"), SoundPanel(c, false)});
    out.push_back({QStringLiteral("room-chat"), RoomChat(c)});
    out.push_back({QStringLiteral("messenger"), Messenger(c)});
    out.push_back({QStringLiteral("progress"), Progress(c)});
    out.push_back({QStringLiteral("popup"), Popup(c)});
    out.push_back({QStringLiteral("registration"), Registration(c, false)});
    out.push_back({QStringLiteral("profile"), Registration(c, true)});
    out.push_back({QStringLiteral("thank-you"), ThankYou(c)});
    return out;
}

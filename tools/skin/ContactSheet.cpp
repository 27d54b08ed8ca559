/*
 * Lays out every skin picture on one wide sheet, with an id-and-size label under each, so the
 * whole skin can be checked at a glance. Pictures are sorted tallest first and packed into shelves
 * from left to right. A picture that would cross the right margin starts a new shelf below the
 * tallest cell of the shelf before. Each picture is drawn over a checkerboard so its transparent
 * pixels show, and pictures with an outline are clipped to it.
 */
#include "ContactSheet.h"

#include "SkinPaint.h"
#include "SkinTable.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Background pictures whose window is cut to an outline.
std::optional<OutlineId> OutlineFor(int id)
{
    // The listed ids get the outline their window is cut to; any other id gets an empty result and
    // is drawn whole.
    switch (id) {
    case 400:
    case 426: return OutlineId::MainWindow;
    case 403: return OutlineId::OnlineUsers;
    case 292: return OutlineId::Popup;
    case 402: return OutlineId::AvatarSelect;
    case 288:
    case 363: return OutlineId::Registration;
    case 355: return OutlineId::MessageBox;
    case 365:
    case 368: return OutlineId::ThankYou;
    case 401: return OutlineId::SoundPanel;
    case 289: return OutlineId::TextChat;
    default: return std::nullopt;
    }
}

void Checker(QPainter& p, const QRect& r)
{
    p.save();
    p.setClipRect(r);
    // Parity is counted from the rectangle's own corner, so every board starts with the lighter
    // square: at (left, top) the sum is 0, which picks the light grey. The clip keeps the last,
    // partial squares inside r.
    for (int y = r.top(); y < r.bottom(); y += 8)
        for (int x = r.left(); x < r.right(); x += 8)
            p.fillRect(x, y, 8, 8, ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 ? QColor(226, 230, 233) : QColor(244, 246, 247));
    p.restore();
}

}  // namespace

QImage MakeContactSheet(const std::map<int, QImage>& pictures)
{
    using namespace skin;
    constexpr int kWidth = 1900, kGap = 14, kLabel = 26, kMargin = 20;
    struct Cell {
        int id;
        QRect at;
    };
    // Shelf packing, tallest first, so big windows sit together at the top.
    std::vector<int> ids;
    for (const auto& [id, img] : pictures)
        ids.push_back(id);
    // std::map yields ids in ascending order, and the stable sort keeps that order among pictures
    // of equal height.
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        return pictures.at(a).height() > pictures.at(b).height();
    });
    std::vector<Cell> cells;
    // The first shelf starts 50 pixels lower to leave room for the title drawn at y 10.
    int x = kMargin, y = kMargin + 50, shelf = 0;
    const QFont labelFont = Font(11, true);
    const QFontMetrics fm(labelFont);
    for (int id : ids) {
        const QImage& img = pictures.at(id);
        // A cell is at least as wide as a sample label, so a small icon still has room for its
        // text.
        const int w = std::max(img.width(), fm.horizontalAdvance(QStringLiteral("000  000x000")) + 4);
        const int h = img.height() + kLabel;
        // With a 1900 wide sheet and 20 pixel margins, a 300 wide cell at x 1600 would end at
        // 1900, past 1880, so it moves to x 20 on a new shelf.
        if (x + w > kWidth - kMargin) {
            x = kMargin;
            y += shelf + kGap;
            shelf = 0;
        }
        cells.push_back({id, QRect(x, y, w, h)});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    // With no pictures the sheet is 90 pixels high and holds only the title.
    const int height = y + shelf + kMargin;
    QImage sheet = Canvas(kWidth, height, QColor(250, 251, 252));
    QPainter p(&sheet);
    Prepare(p);
    Text(p, QRectF(kMargin, 10, kWidth - 2 * kMargin, 34), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("Quillo skin: %1 pictures, shown at 100%").arg(pictures.size()), Font(20, true), pal::TealDeep);
    for (const Cell& c : cells) {
        const QImage& img = pictures.at(c.id);
        const QRect pic(c.at.topLeft(), img.size());
        Checker(p, pic);
        if (const auto outline = OutlineFor(c.id)) {
            p.save();
            p.setClipPath(OutlinePath(*outline, pic.topLeft()));
            p.drawImage(pic.topLeft(), img);
            p.restore();
        } else {
            p.drawImage(pic.topLeft(), img);
        }
        const SkinEntry* e = FindSkinEntry(c.id);
        const QString label = QStringLiteral("%1  %2x%3%4")
                                  .arg(c.id)
                                  .arg(img.width())
                                  .arg(img.height())
                                  .arg(e && e->kind == SkinKind::Icon ? QStringLiteral(" icon") : QString());
        Text(p, QRectF(c.at.left(), pic.bottom() + 4, c.at.width() + kGap, 16), Qt::AlignLeft | Qt::AlignTop, label,
             labelFont, pal::Ink);
    }
    return sheet;
}

/*
 * Creates five accessible hot spots on the main window, each over a painted frame control, with a
 * name, a description naming its key, and the action a click there runs. The rectangles come from
 * CHotRegions: plain hot-spot rectangles for most, and the bounding box of the shaped exit region
 * for exit.
 */
#include "CFrameSpots.h"

#include "CAccessibleHotSpot.h"
#include "CHotRegions.h"

namespace {

// Returns the spot so that the caller can set more on it, as the text chat spot does with its
// availability test.
CAccessibleHotSpot* Add(QWidget* mainWindow, const QRect& rect, const QString& name, const QString& description,
                        std::function<void()> press) {
    auto* spot = new CAccessibleHotSpot(mainWindow, rect, name, std::move(press));
    spot->SetDescription(description);
    return spot;
}

}  // namespace

void CFrameSpots::Attach(QWidget* mainWindow, const Actions& actions) {
    using Spot = CHotRegions::HotSpot;
    Add(mainWindow, CHotRegions::Rect(Spot::Minimize), QStringLiteral("Minimise"),
        QStringLiteral("Hides the window behind its icon in the notification area"), actions.minimize);
    Add(mainWindow, CHotRegions::RegionRect(CHotRegions::kExit), QStringLiteral("Exit"),
        QStringLiteral("Asks, then leaves Quillo (Ctrl+Q)"), actions.exit);
    Add(mainWindow, CHotRegions::Rect(Spot::OnlineUsers), QStringLiteral("Online users"),
        QStringLiteral("Shows the list of connected users (F2)"), actions.onlineUsers);
    Add(mainWindow, CHotRegions::Rect(Spot::Sound), QStringLiteral("Sound panel"),
        QStringLiteral("Opens or closes the volume and microphone panel (Ctrl+D)"), actions.sound);
    // The text chat spot covers both the label's rectangle and the shaped region's box, so either
    // part answers to it.
    Add(mainWindow, CHotRegions::Rect(Spot::TextChat).united(CHotRegions::RegionRect(CHotRegions::kTextChat)),
        QStringLiteral("Text chat"), QStringLiteral("Opens the room's text chat while in a room with voice (Ctrl+T)"),
        actions.textChat)
        ->SetAvailable(actions.textChatAvailable);
}

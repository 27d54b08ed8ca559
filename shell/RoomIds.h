// Ids, geometry, colours and texts of the room view: the seats, the talk
// light, the button row and the talk button. Everything is in the main
// window's client coordinates. Rectangles are given by their left-top and
// right-bottom corners, the right and bottom edges excluded (EdgeRect).
#pragma once

#include "SeatMap.h"
#include "UiIds.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace RoomTimer {
constexpr int Speaking = 101;        // the speaker's animation, every 300 ms
constexpr int VoiceFallback = 110;   // one-shot, 45 s after choosing an avatar
constexpr int Turn = 114;            // one-shot, 8 s after a green light
constexpr int TurnCountdown = 115;   // every second of an unused green light: the queue line counts down
constexpr int kTurnCountdownMs = 1000;
constexpr int kSpeakingMs = 300;
constexpr int kVoiceFallbackMs = 45000;
constexpr int kTurnMs = 8000;
}  // namespace RoomTimer

// Controls of the main window that the room view owns.
namespace RoomButton {
constexpr int BackToLobby = 1701;
constexpr int Sound = 1703;
constexpr int Users = 1704;
constexpr int Help = 1705;
constexpr int Talk = 1706;
}  // namespace RoomButton

namespace RoomBitmap {
constexpr int Background = 400;   // 574 x 450, the main window in a room
constexpr int LightIdle = 296;    // the talk light, 108 x 47 each
constexpr int LightPressed = 297;
constexpr int LightWaiting = 298;
constexpr int LightGreen = 299;
// Five frames per seat and kind: neutral (also the first speaking frame),
// two speaking frames, facing right, facing left.
constexpr int FirstAvatar = 300;  // seat 1 male; + 5 for female, + 10 per seat
constexpr int kFramesPerAvatar = 5;
constexpr int kAvatarsPerSeat = 2;
constexpr int BackUp = 196, BackDown = 195, BackDisabled = 194;
constexpr int UsersUp = 213, UsersDown = 212, UsersDisabled = 230;
constexpr int SoundUp = 199, SoundDown = 198, SoundDisabled = 197;
constexpr int HelpUp = 193, HelpDown = 192, HelpDisabled = 191;
constexpr int TalkButton = 382;   // 4 x 3, every state
}  // namespace RoomBitmap

// Avatar frames.
namespace AvatarFrame {
constexpr int Neutral = 0;
constexpr int Speaking1 = 1;
constexpr int Speaking2 = 2;
constexpr int FacingRight = 3;
constexpr int FacingLeft = 4;
constexpr int kCount = 5;
}  // namespace AvatarFrame

// Where the frames 0, 1 and 2 of each seat's avatar are drawn, [seat][kind]
// with kind 0 male and 1 female; frames 3 and 4 go where frame 0 goes.
inline constexpr std::array<std::array<std::array<QPoint, 3>, 2>, kSeatCount> kAvatarFramePos{{
    {{{QPoint(78, 158), QPoint(118, 184), QPoint(123, 184)}, {QPoint(78, 160), QPoint(120, 183), QPoint(117, 184)}}},
    {{{QPoint(209, 137), QPoint(244, 156), QPoint(244, 156)}, {QPoint(212, 135), QPoint(245, 157), QPoint(245, 157)}}},
    {{{QPoint(297, 159), QPoint(350, 184), QPoint(350, 183)}, {QPoint(297, 161), QPoint(352, 187), QPoint(350, 186)}}},
    {{{QPoint(385, 172), QPoint(435, 198), QPoint(435, 198)}, {QPoint(392, 174), QPoint(439, 201), QPoint(436, 174)}}},
}};

// A dropped file counts for a seat when it lands inside this box from the
// seat's frame-0 position (both edges excluded).
constexpr QSize kAvatarDropBox(80, 120);

// Name labels: where each seat's label sits, the part repainted around it,
// and the colours.
inline constexpr std::array<QPoint, kSeatCount> kNameLabelPos{
    QPoint(115, 138), QPoint(255, 118), QPoint(365, 138), QPoint(450, 156)};
constexpr int kLabelRepaintLeft = -10;   // from the label's x
constexpr int kLabelRepaintRight = 73;
constexpr int kLabelRepaintHeight = 12;
constexpr int kLabelTextDx = 3;          // the name starts this far right of the label
constexpr int kBadgeDx = -15;            // the queue badge starts this far left of it
constexpr int kSpeakerLabelRgb = 0x52D64A;   // RGB(82,214,74)
constexpr int kWaitingLabelRgb = 0xD9E23E;   // RGB(217,226,62)
constexpr int kBadgeRgb = 0xE95103;          // RGB(233,81,3)

// Seat tooltips.
inline constexpr std::array<QRect, kSeatCount> kSeatTooltipRect{
    EdgeRect(80, 161, 190, 328), EdgeRect(210, 138, 279, 260), EdgeRect(299, 159, 380, 275),
    EdgeRect(393, 172, 466, 336)};
constexpr int kSeatTooltipDelayMs = 350;

// The talk light.
constexpr QPoint kLightPos(44, 380);
constexpr QRect kLightRect = EdgeRect(44, 380, 152, 427);
// The light's "Ask to talk" pill (hot region 5), as drawn.
constexpr QRect kAskToTalkRect(52, 362, 86, 17);
// The queue line, right of the light's "Ask to talk" pill: where we are in
// the talk queue, on the colour of our name label.
constexpr QRect kQueueLineRect(144, 362, 172, 17);

// The button row: 29 x 30 buttons at y 398 from x 395 with 5-pixel gaps;
// the talk button, 4 x 3 at (50,361).
constexpr int kButtonRowX = 395;
constexpr int kButtonRowY = 398;
constexpr int kButtonRowGap = 5;
constexpr QRect kTalkButtonRect(50, 361, 4, 3);

// The main window's bold font, for the name labels and the status line:
// bold Arial, 12 pixels high, 5 wide on average (a condensed face).
inline constexpr char kBoldFontFace[] = "Arial";
constexpr int kBoldFontHeight = 12;
constexpr int kBoldFontWidth = 5;
constexpr int kBoldFontWeight = 700;

// Tooltips of the buttons.
inline constexpr char kTipBackToLobby[] = "Back to lobby";
inline constexpr char kTipUsers[] = "Parloers dialog";
inline constexpr char kTipSound[] = "Sound dialog";
inline constexpr char kTipHelp[] = "Help";
inline constexpr char kTipTalk[] = "Microphone";

// Status texts.
inline constexpr char kStatusPressToSpeak[] = "Press on the space bar to speak";
inline constexpr char kStatusWaitForGreen[] = "Wait for a green light to speak ";
inline constexpr char kStatusWaitYourTurn[] = "Please wait your turn";
inline constexpr char kStatusTextOnly[] = "You can only use text chat";

// Messages and questions.
inline constexpr char kMsgNoVoice[] =
    "Connection to the audio server\nwas not established.\nPlease try again later.\n(You can still use the text chat.)";
inline constexpr char kAskBackToLobby[] = "Are you sure you want to go back to the lobby?";
inline constexpr char kMsgDropOnAvatar[] =
    "You must drop a file on an avatar for a file transfer or right-click the Parloers dialog.";
inline constexpr char kMsgNotToYourself[] = "You cannot send a file to yourself.";
inline constexpr char kMsgFileTransferError[] = "File transfer error.\nOperation aborted.";

// Sounds.
inline constexpr char kRedLightSound[] = "redLightSound";
inline constexpr char kTurnSound[] = "turnSound";
inline constexpr char kDeclineSound[] = "declineSound";
inline constexpr char kPopupSound[] = "popupSound";

// Longest nickname and address a seat keeps.
constexpr int kSeatNicknameChars = 15;
constexpr int kSeatAddressChars = 25;


// Push-to-talk: the talk light, the turn and the space bar, as a state
// machine without pixels, sockets or timers. Each event returns what the
// room view must do about it (request, status text, sound, turn timer,
// speaker change); the view does it, in that order.
//
// The light: Idle (nothing asked), Waiting (queued behind someone: red),
// Pressed (space held while waiting), Green (our turn). A turn: space on
// Idle asks for a turn (7); the server's queue update lights Waiting or
// Green; space on Green starts talking (8); releasing stops (9), after which
// the next press asks again. Green left unused for 8 seconds ends the turn as
// if released.
#pragma once

#include <cstdint>
#include <string>

enum class LightState { Idle, Pressed, Waiting, Green };

// TurnState values.
namespace Turn {
constexpr int None = 0;      // no turn
constexpr int Granted = 1;   // green, not yet speaking
constexpr int Speaking = 2;
constexpr int Ended = -1;
}  // namespace Turn

struct TalkEffects {
    enum class Request { None, RequestTurn, TalkStart, TalkStop };
    enum class Timer { Keep, Start, Kill };
    enum class Speaker { Keep, On, Off };

    Request request = Request::None;  // on the room connection, for our avatar
    const char* status = nullptr;     // the new status text; null leaves it
    bool redLightSound = false;
    bool turnSound = false;           // our turn has just come: the light went green
    Timer turnTimer = Timer::Keep;    // the 8-second turn timer
    Speaker speaker = Speaker::Keep;  // our avatar starts or stops speaking
    bool repaintLight = false;
};

class CTalkState {
public:
    // The queue position of our seat arrived (type 6): 0 not queued, 1 our
    // turn, 2 or more waiting. Status texts only while in the room.
    TalkEffects QueueUpdated(int position, bool inRoom);
    // The space bar went down / up in the room. A turn is asked for only in
    // the room stage (StartupStage 4).
    TalkEffects SpaceDown(int startupStage);
    TalkEffects SpaceUp();
    // The 8-second turn timer elapsed.
    TalkEffects TurnExpired();
    // The main window lost the keyboard (another window or program became
    // active) while the space bar may be held: its release would go
    // elsewhere, so it counts as released now.
    TalkEffects FocusLost();
    // The room answered (type 14), or voice gave up and text chat remains.
    TalkEffects RoomEntered();
    TalkEffects VoiceFallback();
    // Back to the state of a client outside any room.
    void Reset();

    // The line beside the light that says where we are in the talk queue:
    // "You're next", "2nd in line", "Your turn: 6 s left" (msLeft of the
    // unused turn, rounded up to whole seconds), "You're speaking"; empty
    // when we are not queued.
    std::string QueueLine(int msLeft) const;
    // Ours is the green light, not yet used: the line counts down.
    bool TurnCountingDown() const { return m_nPosition == 1 && m_nTurnState == Turn::Granted; }
    int Position() const { return m_nPosition; }

    LightState Light() const { return m_light; }
    int TurnState() const { return m_nTurnState; }
    bool IsTalking() const { return m_bTalking; }
    bool NeedsRequest() const { return m_bNeedRequest; }

private:
    TalkEffects EndOfTalk();

    LightState m_light = LightState::Idle;
    int m_nTurnState = Turn::None;
    bool m_bTalking = false;
    bool m_bNeedRequest = false;
    int m_nPosition = 0;  // our last queue position
};

// The push-to-talk state table, event by event: what each event asks to be
// sent, which light shows, which status text is set, what happens to the
// turn timer and to our speaking avatar, and whether the red-light sound
// plays.
#include "CTalkState.h"
#include "RoomIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Request = TalkEffects::Request;
using Timer = TalkEffects::Timer;
using Speaker = TalkEffects::Speaker;
using L = LightState;

// Each event matches one CTalkState call in RunSteps; only Queue and Down use the row's arg, as a
// queue position or a startup stage.
enum class Ev { Entered, Fallback, Queue, Down, Up, Expire, FocusLost };

// One row of a table: an event plus every effect expected from it. The last three fields have
// defaults, so a row that leaves them out expects no change to the timer, no change to the avatar
// and no sound.
struct Step {
    Ev event;
    int arg;  // queue position; the startup stage for Down
    Request request;
    L light;
    const char* status;  // null: left as it was
    Timer timer = Timer::Keep;
    Speaker speaker = Speaker::Keep;
    bool sound = false;
};

// Short local names for the shared status strings, so that each table row fits on one line.
const char* const kSpeak = kStatusPressToSpeak;
const char* const kWait = kStatusWaitForGreen;
const char* const kYourTurn = kStatusWaitYourTurn;

// Builds the label used in the failure trace, e.g. Down with arg 4 gives "space down (stage 4)".
// The "?" after the switch is reached only if e holds a value outside the enum.
std::string Name(Ev e, int arg) {
    switch (e) {
    case Ev::Entered: return "room entered";
    case Ev::Fallback: return "voice fallback";
    case Ev::Queue: return "queue position " + std::to_string(arg);
    case Ev::Down: return "space down (stage " + std::to_string(arg) + ")";
    case Ev::Up: return "space up";
    case Ev::Expire: return "turn timer";
    case Ev::FocusLost: return "focus lost";
    }
    return "?";
}

// One CTalkState serves the whole table, so each row sees the state left by the rows before it.
// inRoom reaches only QueueUpdated.
void RunSteps(const std::vector<Step>& steps, bool inRoom = true) {
    CTalkState state;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Steps are counted from 1, so a failure in the third row reads "step 3: space down (stage
        // 4)".
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + Name(s.event, s.arg));
        TalkEffects fx;
        switch (s.event) {
        case Ev::Entered: fx = state.RoomEntered(); break;
        case Ev::Fallback: fx = state.VoiceFallback(); break;
        case Ev::Queue: fx = state.QueueUpdated(s.arg, inRoom); break;
        case Ev::Down: fx = state.SpaceDown(s.arg); break;
        case Ev::Up: fx = state.SpaceUp(); break;
        case Ev::Expire: fx = state.TurnExpired(); break;
        case Ev::FocusLost: fx = state.FocusLost(); break;
        }
        EXPECT_EQ(fx.request, s.request);
        // The light is read back from the state after the call, not from the returned effects.
        EXPECT_EQ(state.Light(), s.light);
        // A null status in a row means the call must leave the status alone. The streamed
        // fx.status shows the unexpected text when the check fails.
        if (s.status)
            EXPECT_STREQ(fx.status, s.status);
        else
            EXPECT_EQ(fx.status, nullptr) << fx.status;
        EXPECT_EQ(fx.turnTimer, s.timer);
        EXPECT_EQ(fx.speaker, s.speaker);
        EXPECT_EQ(fx.redLightSound, s.sound);
    }
}

}  // namespace

// A full cycle. The first Down only asks for a turn. Position 1 turns the light green and starts
// the timer. The next Down starts talking and stops the timer. Up stops talking. A later Down asks
// again while the light is still green, and position 0 goes back to idle.
TEST(TalkState, AWholeTurnAsksWaitsTalksAndAsksAgain) {
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Up, 0, Request::None, L::Idle, nullptr},                 // nothing held yet
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
        {Ev::Up, 0, Request::None, L::Idle, nullptr},
        {Ev::Queue, 3, Request::None, L::Waiting, kWait},
        {Ev::Queue, 2, Request::None, L::Waiting, kWait},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start},
        {Ev::Down, 4, Request::TalkStart, L::Green, nullptr, Timer::Kill, Speaker::On},
        {Ev::Down, 4, Request::None, L::Green, nullptr},              // the key repeats while held
        {Ev::Up, 0, Request::TalkStop, L::Green, kSpeak, Timer::Keep, Speaker::Off},
        {Ev::Up, 0, Request::None, L::Green, nullptr},
        {Ev::Down, 4, Request::RequestTurn, L::Green, nullptr},       // the next press asks again
        {Ev::Queue, 0, Request::None, L::Idle, kSpeak},
    });
}

// While waiting, a Down switches the light to Pressed and plays the sound only on the first Down
// of a press. Key repeats are silent, and Up returns the light to Waiting.
TEST(TalkState, SpaceWhileWaitingPlaysTheRedLightOncePerPress) {
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
        {Ev::Queue, 2, Request::None, L::Waiting, kWait},
        {Ev::Down, 4, Request::None, L::Pressed, kYourTurn, Timer::Keep, Speaker::Keep, true},
        {Ev::Down, 4, Request::None, L::Pressed, nullptr},            // held: no second sound
        {Ev::Up, 0, Request::None, L::Waiting, kWait},
        {Ev::Down, 4, Request::None, L::Pressed, kYourTurn, Timer::Keep, Speaker::Keep, true},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start}, // turn comes while held
        {Ev::Up, 0, Request::None, L::Green, nullptr},                // released before talking
        {Ev::Down, 4, Request::TalkStart, L::Green, nullptr, Timer::Kill, Speaker::On},
        {Ev::Up, 0, Request::TalkStop, L::Green, kSpeak, Timer::Keep, Speaker::Off},
    });
}

// When the turn timer runs out, a stop is sent and our avatar is switched off even though no start
// was ever sent. After that, a new press asks for the turn again.
TEST(TalkState, AnUnusedGreenLightEndsAfterTheTurnTimerWithATalkOffAnyway) {
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start},
        {Ev::Expire, 0, Request::TalkStop, L::Green, kSpeak, Timer::Keep, Speaker::Off},  // 9 without 8
        {Ev::Up, 0, Request::None, L::Green, nullptr},
        {Ev::Down, 4, Request::RequestTurn, L::Green, nullptr},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start},
        {Ev::Down, 4, Request::TalkStart, L::Green, nullptr, Timer::Kill, Speaker::On},
    });
}

// A queue update at position 1 while we speak keeps the timer as it is instead of starting it
// again, and talking goes on.
TEST(TalkState, AQueueUpdateWhileSpeakingLeavesTheFloorAndNoTurnTimer) {
    // Someone else asked for a turn: the queue comes again with us first.
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start},
        {Ev::Down, 4, Request::TalkStart, L::Green, nullptr, Timer::Kill, Speaker::On},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Keep},
        {Ev::Down, 4, Request::None, L::Green, nullptr},              // still talking
        {Ev::Up, 0, Request::TalkStop, L::Green, kSpeak, Timer::Keep, Speaker::Off},
    });
}

// A Down at stage 1 sends nothing. With no Up in between, the stage 4 Down counts as the same
// press and sends nothing either.
TEST(TalkState, ATurnRequestGoesOnlyInTheRoomStageButThePressIsUsedUp) {
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Down, 1, Request::None, L::Idle, nullptr},
        {Ev::Down, 4, Request::None, L::Idle, nullptr},
    });
}

// After the voice fallback the status shows text-only, yet a press still asks for a turn.
TEST(TalkState, VoiceFallbackLeavesTextChatAndTheLightIdle) {
    RunSteps({
        {Ev::Fallback, 0, Request::None, L::Idle, kStatusTextOnly},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
    });
}

// Outside the room the light and timer still follow the queue, but no status text is set.
TEST(TalkState, OutsideTheRoomQueueUpdatesChangeTheLightButNoStatus) {
    RunSteps(
        {
            {Ev::Queue, 2, Request::None, L::Waiting, nullptr},
            {Ev::Queue, 1, Request::None, L::Green, nullptr, Timer::Start},
            {Ev::Queue, 0, Request::None, L::Idle, nullptr},
        },
        /*inRoom=*/false);
}

// NeedsRequest is false before entering the room, true once inside, false after a request, and
// true again once the turn has Ended. Reset brings back the Idle light and NeedsRequest false, as
// on a fresh state.
TEST(TalkState, TurnStateTalkingAndNeedRequestFollowTheTable) {
    CTalkState s;
    EXPECT_FALSE(s.NeedsRequest());
    s.RoomEntered();
    EXPECT_TRUE(s.NeedsRequest());
    s.SpaceDown(4);
    EXPECT_FALSE(s.NeedsRequest());
    s.QueueUpdated(1, true);
    EXPECT_EQ(s.TurnState(), Turn::Granted);
    s.SpaceDown(4);
    EXPECT_EQ(s.TurnState(), Turn::Speaking);
    EXPECT_TRUE(s.IsTalking());
    s.SpaceUp();
    EXPECT_EQ(s.TurnState(), Turn::Ended);
    EXPECT_FALSE(s.IsTalking());
    EXPECT_TRUE(s.NeedsRequest());
    s.QueueUpdated(0, true);
    EXPECT_EQ(s.TurnState(), Turn::None);
    s.Reset();
    EXPECT_EQ(s.Light(), LightState::Idle);
    EXPECT_FALSE(s.NeedsRequest());
}

// The space bar's release may go to another window once ours loses the
// keyboard: losing it counts as the release, and only a held bar is released.
TEST(TalkState, LosingTheKeyboardReleasesAHeldSpaceBar) {
    // Focus loss acts like a release only for a held bar. With nothing held it does nothing. While
    // Pressed it goes back to Waiting. On a granted turn with no talking it keeps the turn. While
    // talking it sends a stop. The later real Up changes nothing.
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::FocusLost, 0, Request::None, L::Idle, nullptr},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
        {Ev::Queue, 2, Request::None, L::Waiting, kWait},
        {Ev::Down, 4, Request::None, L::Pressed, kYourTurn, Timer::Keep, Speaker::Keep, true},
        {Ev::FocusLost, 0, Request::None, L::Waiting, kWait},
        {Ev::Queue, 1, Request::None, L::Green, kSpeak, Timer::Start},
        {Ev::FocusLost, 0, Request::None, L::Green, nullptr},  // granted, not talking: the turn stays
        {Ev::Down, 4, Request::TalkStart, L::Green, nullptr, Timer::Kill, Speaker::On},
        {Ev::FocusLost, 0, Request::TalkStop, L::Green, kSpeak, Timer::Keep, Speaker::Off},
        {Ev::Up, 0, Request::None, L::Green, nullptr},         // the late release is nothing more
        {Ev::FocusLost, 0, Request::None, L::Green, nullptr},
    });
}

// The line beside the light, from the queue position and the turn.
TEST(TalkState, TheQueueLineSaysWhereWeAre) {
    // What happens after the queue update: nothing more, a second press that starts talking, or
    // the turn timer running out.
    enum class Then { Nothing, Talk, Expire };
    struct Case {
        int position;
        Then then;
        int msLeft;
        const char* line;
    };
    // Position n above 1 reads as place n-1 with its ordinal suffix: 3 gives "2nd", 13 gives
    // "12th", 22 gives "21st". At position 1 the seconds round up, so 6001 ms shows 7 and 6000 ms
    // shows 6. Values below zero show 0, and 60000 ms shows at most 8.
    const Case cases[] = {
        {0, Then::Nothing, 8000, ""},
        {2, Then::Nothing, 8000, "You're next"},
        {3, Then::Nothing, 8000, "2nd in line"},
        {4, Then::Nothing, 8000, "3rd in line"},
        {5, Then::Nothing, 8000, "4th in line"},
        {12, Then::Nothing, 8000, "11th in line"},
        {13, Then::Nothing, 8000, "12th in line"},
        {14, Then::Nothing, 8000, "13th in line"},
        {22, Then::Nothing, 8000, "21st in line"},
        {23, Then::Nothing, 8000, "22nd in line"},
        {113, Then::Nothing, 8000, "112th in line"},
        {255, Then::Nothing, 8000, "254th in line"},
        {1, Then::Nothing, 8000, "Your turn: 8 s left"},
        {1, Then::Nothing, 6001, "Your turn: 7 s left"},
        {1, Then::Nothing, 6000, "Your turn: 6 s left"},
        {1, Then::Nothing, 1, "Your turn: 1 s left"},
        {1, Then::Nothing, 0, "Your turn: 0 s left"},
        {1, Then::Nothing, -40, "Your turn: 0 s left"},
        {1, Then::Nothing, 60000, "Your turn: 8 s left"},
        {1, Then::Talk, 5000, "You're speaking"},
        {1, Then::Expire, 8000, ""},
    };
    // Each case starts from a fresh state that enters the room, asks for a turn and receives the
    // queue position.
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", " + std::to_string(c.msLeft) + " ms left");
        CTalkState state;
        state.RoomEntered();
        state.SpaceDown(4);
        state.QueueUpdated(c.position, true);
        if (c.then == Then::Talk) state.SpaceDown(4);
        if (c.then == Then::Expire) state.TurnExpired();
        EXPECT_EQ(state.QueueLine(c.msLeft), c.line);
        // The countdown runs only at position 1 while we neither talk nor have let the timer run
        // out.
        EXPECT_EQ(state.TurnCountingDown(), c.position == 1 && c.then == Then::Nothing);
    }
}

// The turn's sound plays when the light turns green for us, once per turn,
// and only in the room.
TEST(TalkState, TheTurnSoundPlaysOncePerTurn) {
    // This local Step hides the table Step and keeps only the expected turn sound.
    struct Step {
        Ev event;
        int arg;
        bool sound;
    };
    // The sound plays on the first position-1 update after a request and not on repeats. It plays
    // again on a new turn after position 0 and a new request, and again after the timer runs out
    // and position 1 comes back.
    const Step steps[] = {
        {Ev::Entered, 0, false}, {Ev::Down, 4, false},  {Ev::Queue, 3, false}, {Ev::Queue, 2, false},
        {Ev::Queue, 1, true},    {Ev::Queue, 1, false}, {Ev::Down, 4, false},  {Ev::Queue, 1, false},
        {Ev::Up, 0, false},      {Ev::Queue, 0, false}, {Ev::Down, 4, false},  {Ev::Queue, 1, true},
        {Ev::Expire, 0, false},  {Ev::Queue, 1, true},
    };
    CTalkState state;
    for (const Step& s : steps) {
        SCOPED_TRACE(Name(s.event, s.arg));
        TalkEffects fx;
        switch (s.event) {
        case Ev::Entered: fx = state.RoomEntered(); break;
        case Ev::Queue: fx = state.QueueUpdated(s.arg, true); break;
        case Ev::Down: fx = state.SpaceDown(s.arg); break;
        case Ev::Up: fx = state.SpaceUp(); break;
        case Ev::Expire: fx = state.TurnExpired(); break;
        default: break;
        }
        EXPECT_EQ(fx.turnSound, s.sound);
    }
    // A fresh state outside the room gets no sound even at position 1.
    CTalkState outside;
    EXPECT_FALSE(outside.QueueUpdated(1, false).turnSound);
}

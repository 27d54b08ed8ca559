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

enum class Ev { Entered, Fallback, Queue, Down, Up, Expire };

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

const char* const kSpeak = kStatusPressToSpeak;
const char* const kWait = kStatusWaitForGreen;
const char* const kYourTurn = kStatusWaitYourTurn;

std::string Name(Ev e, int arg) {
    switch (e) {
    case Ev::Entered: return "room entered";
    case Ev::Fallback: return "voice fallback";
    case Ev::Queue: return "queue position " + std::to_string(arg);
    case Ev::Down: return "space down (stage " + std::to_string(arg) + ")";
    case Ev::Up: return "space up";
    case Ev::Expire: return "turn timer";
    }
    return "?";
}

void RunSteps(const std::vector<Step>& steps, bool inRoom = true) {
    CTalkState state;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + Name(s.event, s.arg));
        TalkEffects fx;
        switch (s.event) {
        case Ev::Entered: fx = state.RoomEntered(); break;
        case Ev::Fallback: fx = state.VoiceFallback(); break;
        case Ev::Queue: fx = state.QueueUpdated(s.arg, inRoom); break;
        case Ev::Down: fx = state.SpaceDown(s.arg); break;
        case Ev::Up: fx = state.SpaceUp(); break;
        case Ev::Expire: fx = state.TurnExpired(); break;
        }
        EXPECT_EQ(fx.request, s.request);
        EXPECT_EQ(state.Light(), s.light);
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

TEST(TalkState, ATurnRequestGoesOnlyInTheRoomStageButThePressIsUsedUp) {
    RunSteps({
        {Ev::Entered, 0, Request::None, L::Idle, kSpeak},
        {Ev::Down, 1, Request::None, L::Idle, nullptr},
        {Ev::Down, 4, Request::None, L::Idle, nullptr},
    });
}

TEST(TalkState, VoiceFallbackLeavesTextChatAndTheLightIdle) {
    RunSteps({
        {Ev::Fallback, 0, Request::None, L::Idle, kStatusTextOnly},
        {Ev::Down, 4, Request::RequestTurn, L::Idle, nullptr},
    });
}

TEST(TalkState, OutsideTheRoomQueueUpdatesChangeTheLightButNoStatus) {
    RunSteps(
        {
            {Ev::Queue, 2, Request::None, L::Waiting, nullptr},
            {Ev::Queue, 1, Request::None, L::Green, nullptr, Timer::Start},
            {Ev::Queue, 0, Request::None, L::Idle, nullptr},
        },
        /*inRoom=*/false);
}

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

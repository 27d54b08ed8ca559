#include "CTalkState.h"

#include "RoomIds.h"

#include <algorithm>

using Request = TalkEffects::Request;
using Timer = TalkEffects::Timer;
using Speaker = TalkEffects::Speaker;

TalkEffects CTalkState::QueueUpdated(int position, bool inRoom) {
    TalkEffects fx;
    fx.repaintLight = true;
    m_nPosition = position;
    if (position == 1) {
        if (inRoom) fx.status = kStatusPressToSpeak;
        m_light = LightState::Green;
        // The turn arriving is heard once; a repeated update of a turn
        // already granted is not a new turn.
        fx.turnSound = inRoom && m_nTurnState != Turn::Speaking && m_nTurnState != Turn::Granted;
        // A queue update while we speak (someone else asked for a turn)
        // leaves the floor with us: restarting the unused-turn timer would
        // cut the speaker off 8 seconds later.
        if (m_nTurnState != Turn::Speaking) {
            m_nTurnState = Turn::Granted;
            fx.turnTimer = Timer::Start;
        }
    } else if (position >= 2) {
        if (inRoom) fx.status = kStatusWaitForGreen;
        m_light = LightState::Waiting;
    } else {
        // A turn timer still running ends the lost turn as if it had run
        // out, which also makes the next press ask again.
        if (inRoom) fx.status = kStatusPressToSpeak;
        m_light = LightState::Idle;
        m_nTurnState = Turn::None;
    }
    return fx;
}

TalkEffects CTalkState::SpaceDown(int startupStage) {
    TalkEffects fx;
    if (m_light == LightState::Waiting) {
        fx.redLightSound = true;
        fx.status = kStatusWaitYourTurn;
        m_light = LightState::Pressed;
        fx.repaintLight = true;
    } else if (m_bNeedRequest) {
        m_bNeedRequest = false;
        if (startupStage == 4) fx.request = Request::RequestTurn;
    } else if (m_nTurnState == Turn::Granted) {
        fx.turnTimer = Timer::Kill;
        fx.request = Request::TalkStart;
        fx.speaker = Speaker::On;
        m_bTalking = true;
        m_nTurnState = Turn::Speaking;
    }
    return fx;
}

TalkEffects CTalkState::SpaceUp() {
    if (m_light == LightState::Pressed) {
        TalkEffects fx;
        fx.status = kStatusWaitForGreen;
        m_light = LightState::Waiting;
        fx.repaintLight = true;
        return fx;
    }
    if (m_bTalking) return EndOfTalk();
    return {};
}

TalkEffects CTalkState::TurnExpired() {
    // The light keeps its state until the next queue update.
    return EndOfTalk();
}

TalkEffects CTalkState::FocusLost() {
    // Exactly what a release does; a bar that is not held changes nothing.
    if (m_light == LightState::Pressed || m_bTalking) return SpaceUp();
    return {};
}

namespace {
std::string Ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(n) + suffix;
}
}  // namespace

std::string CTalkState::QueueLine(int msLeft) const {
    if (m_nPosition == 1) {
        if (m_nTurnState == Turn::Speaking) return "You're speaking";
        if (m_nTurnState != Turn::Granted) return {};
        const int seconds = std::clamp((std::max(msLeft, 0) + 999) / 1000, 0, RoomTimer::kTurnMs / 1000);
        return "Your turn: " + std::to_string(seconds) + " s left";
    }
    if (m_nPosition == 2) return "You're next";
    // Positions 2.. are places 1.. behind the speaker.
    if (m_nPosition > 2) return Ordinal(m_nPosition - 1) + " in line";
    return {};
}

TalkEffects CTalkState::EndOfTalk() {
    TalkEffects fx;
    m_nTurnState = Turn::Ended;
    m_bTalking = false;
    fx.request = Request::TalkStop;
    fx.speaker = Speaker::Off;
    fx.status = kStatusPressToSpeak;
    m_bNeedRequest = true;
    return fx;
}

TalkEffects CTalkState::RoomEntered() {
    TalkEffects fx;
    m_bNeedRequest = true;
    m_light = LightState::Idle;
    fx.status = kStatusPressToSpeak;
    fx.repaintLight = true;
    return fx;
}

TalkEffects CTalkState::VoiceFallback() {
    TalkEffects fx;
    m_bNeedRequest = true;
    m_light = LightState::Idle;
    fx.status = kStatusTextOnly;
    fx.repaintLight = true;
    return fx;
}

void CTalkState::Reset() { *this = CTalkState(); }

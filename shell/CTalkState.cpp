#include "CTalkState.h"

#include "RoomIds.h"

using Request = TalkEffects::Request;
using Timer = TalkEffects::Timer;
using Speaker = TalkEffects::Speaker;

TalkEffects CTalkState::QueueUpdated(int position, bool inRoom) {
    TalkEffects fx;
    fx.repaintLight = true;
    if (position == 1) {
        if (inRoom) fx.status = kStatusPressToSpeak;
        m_light = LightState::Green;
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

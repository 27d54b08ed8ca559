// The voice host's name, program and commands. The voice host is found by
// its endpoint title and commanded with window messages, each carrying the
// fixed wParam below so that a stray message is not taken for a command.
#pragma once

#include "PlatformIds.h"

namespace VoiceHostMsg {
constexpr int Close = WM_CLOSE;      // 16: end the voice host
constexpr int StartTransmit = 513;   // start sending the user's voice
constexpr int StopTransmit = 514;    // stop sending it
}  // namespace VoiceHostMsg

// The wParam of every voice host command.
constexpr unsigned long long kVoiceHostWParam = 9999;
// A post that fails is tried again, this many times in all.
constexpr int kVoiceHostPostAttempts = 3;

constexpr char kVoiceHostTitle[] = "Parlo Voice Host";
// The program file, beside the client's own.
constexpr char kVoiceHostProgram[] = "VoiceHost";
// What the voice host was told, appended in its working directory.
constexpr char kVoiceHostLogName[] = "voicehost.log";
// Played when the voice host answers right after it was started.
constexpr char kJoinSound[] = "joinSound";

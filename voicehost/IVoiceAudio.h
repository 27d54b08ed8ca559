// The audio side of the voice host: what the commands turn into. Kept apart
// from the command handling so that real capture and transport can replace
// the null implementation without touching how commands are taken.
#pragma once

#include <QString>

class IVoiceAudio {
public:
    virtual ~IVoiceAudio() = default;

    // The two start arguments: the room server's voice argument and the
    // argument of the voice start message.
    virtual void Open(const QString& voiceArg, const QString& startArg) = 0;
    virtual void StartTransmit() = 0;
    virtual void StopTransmit() = 0;
    virtual void Close() = 0;
};

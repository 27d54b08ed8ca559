// Fixed values of the peer file transfer: the port, the header tags, the
// answers, the buffer size, the timings and every text the user can see.
#pragma once

#include <cstdint>

namespace transfer {

constexpr int kPort = 1905;
constexpr int kListenBacklog = 5;

constexpr char kBeginTag[] = "_bTag_";
constexpr char kEndTag[] = "_eTag_";
constexpr int kTagLength = 6;
constexpr char kAcceptAnswer[] = "_Acpt_";
constexpr char kRefuseAnswer[] = "xxxxxx";
constexpr int kAnswerLength = 6;

// Receive buffer, header assembly and file chunks on both sides.
constexpr int kBufferSize = 50000;
// Bytes the sender keeps queued in its socket at most.
constexpr int kSendQueueBytes = 4 * kBufferSize;

// The header's size field is a signed 32-bit number.
constexpr std::int64_t kMaxFileSize = INT32_MAX;

// A refusing receiver keeps the connection this long so the answer arrives.
constexpr int kRefusalLingerMs = 1000;
// A header that has not arrived whole by then ends the connection.
constexpr int kHeaderTimeoutMs = 30000;
// A connect that has not completed by then is an unreachable destination.
constexpr int kConnectTimeoutMs = 30000;
// Incoming connections served at once; more are closed at once.
constexpr int kMaxIncoming = 8;
// Offers waiting for the one question at a time; more are refused.
constexpr int kMaxWaitingOffers = 4;

constexpr int kProgressBlocks = 10;

// Saved files are written beside the chosen path under this suffix and
// renamed when complete.
constexpr char kPartSuffix[] = ".part";
constexpr char kFallbackFileName[] = "received-file";

namespace text {
constexpr char kListenerNotCreated[] = "A listener for file transmission could not be created.";
constexpr char kListenerNotInitialized[] = "A listener for file transmission could not be initialized.";
constexpr char kNoSendSocket[] = "Socket creation for file sending failed.";
constexpr char kNetworkFailed[] = "Network subsystem failed.\nFile transfer aborted.";
constexpr char kReceiveError[] = "A network error was detected during file receive.\nFile transfer aborted.";
constexpr char kUnreachable[] = "Destination unreachable.\nFile transfer aborted.";
constexpr char kSendSetupFailed[] = "File transfer failed. Operation aborted";
constexpr char kRefused[] = "The user does not wish to receive your file.";
constexpr char kDataSendFailed[] = "File transfer failed.\nConnection with destination lost.";
constexpr char kReceiverLost[] = "The connection with the receiver was lost.\nIt may work if you try again.";
constexpr char kSenderLost[] = "The connection with the sender was lost.\nIt may work if you try again.";
constexpr char kAnswerFailed[] = "Transfer failed. Operation aborted";
constexpr char kSent[] = "File transfer complete.";
constexpr char kReceived[] = "File received successfully.";

constexpr char kCannotOpen[] = "The selected file could not be opened.";
constexpr char kEmptyFile[] = "The selected file is empty.";
constexpr char kTooLarge[] = "The selected file is too large.\nFiles of 2 GB or more cannot be sent.";
constexpr char kBadName[] =
    "The file cannot be sent: its name or your name contains \"_eTag_\".\nPlease rename the file.";
constexpr char kFileChanged[] = "The selected file could not be read to its end.\nFile transfer aborted.";
constexpr char kWriteFailed[] = "The received file could not be written.\nFile transfer aborted.";
constexpr char kCancelQuestion[] = "Cancel file transfer?";

constexpr char kSendCaption[] = "File sending operation";
constexpr char kReceiveCaption[] = "File receive operation";
constexpr char kConnecting[] = "Connecting...";
}  // namespace text

}  // namespace transfer

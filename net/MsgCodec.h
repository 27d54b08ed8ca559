// The '^'-separated message text: composition into the shared buffer and
// decomposition field by field. Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every request is composed here, one builder at a time on the main thread.
// A composed text has at most kMsgBufferSize - 1 characters.
constexpr std::size_t kMsgBufferSize = 504;
extern char g_szMsgBuffer[kMsgBufferSize];

constexpr char kMsgSeparator = '^';
constexpr std::string_view kMsgEmptyText = "NULL";

void ResetMsgBuffer();
void AppendMsgNumber(int value);
void AppendMsgSeparator();
void AppendMsgText(std::string_view text);

// The text composed since the last reset.
std::string_view MsgBufferText();

// Set when an append did not fit: the append wrote nothing, and the composed
// text must not be sent, since a cut request would be a corrupt one. Cleared
// by ResetMsgBuffer.
bool MsgBufferOverflowed();

// The type (field 1) of a message text; 0 when the text has no '^' or
// begins with one.
int GetMsgType(std::string_view text);

// Field number index (1 = the type) with "NULL" read as empty; missing
// fields read as empty.
std::string GetMsgField(std::string_view text, int index);

// The C library's decimal conversion (atoi): leading blanks and a sign
// accepted, stops at the first non-digit, no digits gives 0. Saturates
// instead of overflowing.
int MsgToInt(std::string_view text);

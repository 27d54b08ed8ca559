// One line per connection event on stderr, only with --verbose.
#pragma once

#include <QString>

#include <string>

void SetServerLogVerbose(bool verbose);
bool ServerLogVerbose();
void ServerLog(const QString& line);

// Every request a server receives, for tests that check what a client sent.
void SetServerLogTrace(bool trace);
void ServerTrace(const char* server, int userId, const std::string& text);

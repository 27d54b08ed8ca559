// One line per connection event on stderr, only with --verbose.
#pragma once

#include <QString>

void SetServerLogVerbose(bool verbose);
bool ServerLogVerbose();
void ServerLog(const QString& line);

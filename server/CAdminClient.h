// The operator's side of the admin endpoint: sends one command to the
// running server and reports its answer.
#pragma once

#include <QString>

class CAdminClient {
public:
    // Sends line (without newline) to the endpoint name. Returns true when
    // the server answered "ok ..."; *answer holds the answer or the failure.
    static bool Send(const QString& name, const QString& line, QString* answer, int timeoutMs = 5000);
};

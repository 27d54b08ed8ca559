// The two contents of each state file that the kill test's saver alternates.
#pragma once

#include "UserRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace StateFileContents {

inline UserRecord User(int which) {
    UserRecord r;
    r.TalkId = which ? 2002 : 1001;
    SetRecordText(r.Name, which ? "Grace Hopper" : "Ada Lovelace");
    SetRecordText(r.Nickname, which ? "grace" : "ada");
    SetRecordText(r.Email, which ? "grace@example.org" : "ada@example.org");
    SetRecordText(r.AgeGroup, "20-25");
    SetRecordText(r.Country, which ? "Canada" : "Algeria");
    return r;
}

inline std::vector<std::int32_t> Friends(int which) {
    std::vector<std::int32_t> ids;
    // Of different lengths, so that a torn file shows.
    for (int i = 0; i < (which ? 700 : 300); ++i) ids.push_back(which ? 50000 + i : 1000 + i);
    return ids;
}

inline std::string Secret(int which) { return which ? std::string(64, 'b') : std::string(64, 'a'); }

}  // namespace StateFileContents

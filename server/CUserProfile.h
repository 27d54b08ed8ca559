// One logged-in user as the lobby knows it: the profile from the login,
// already cut to the client's field widths, the address the server sees and
// where the user is.
#pragma once

#include <string>

class CUserProfile {
public:
    int m_nId = 0;
    std::string m_strName;
    std::string m_strNickname;
    std::string m_strEmail;
    std::string m_strAgeGroup;
    int m_nGender = 0;
    std::string m_strZipCode;
    std::string m_strCountry;
    std::string m_strAddress;
    int m_nRoomId = 0;  // 0 = in the lobby
    std::string m_strRoomName;

    // Fills the profile fields from a login text (message 30); the id, the
    // address and the location are left to the caller.
    void FromLogin(const std::string& text);

    // The user record message (61).
    std::string UserInfoText() const;
};

/*
 * Fills a user's profile from the fields of a login message and writes it back out as a user
 * record, each text cut to the width the client accepts.
 */
#include "CUserProfile.h"

#include "CMsgText.h"
#include "MsgCodec.h"
#include "MsgTypes.h"
#include "ServerConstants.h"

// Reads fields 3 to 9 in order. Each text passes through CMsgText::Clean with its width, so an
// overlong name from a client is already shortened when it is stored.
void CUserProfile::FromLogin(const std::string& text) {
    using namespace server;
    m_strName = CMsgText::Clean(GetMsgField(text, 3), kNameWidth, true);
    m_strNickname = CMsgText::Clean(GetMsgField(text, 4), kNicknameWidth, true);
    m_strEmail = CMsgText::Clean(GetMsgField(text, 5), kEmailWidth, true);
    m_strAgeGroup = CMsgText::Clean(GetMsgField(text, 6), kAgeGroupWidth, true);
    // Any nonzero value becomes 1: "2" gives 1, "0" gives 0.
    m_nGender = MsgToInt(GetMsgField(text, 7)) != 0 ? 1 : 0;
    m_strZipCode = CMsgText::Clean(GetMsgField(text, 8), kZipCodeWidth, true);
    m_strCountry = CMsgText::Clean(GetMsgField(text, 9), kCountryWidth, true);
}

std::string CUserProfile::UserInfoText() const {
    using namespace server;
    CMsgText t(ServerMsg::UserInfo);
    // The order of the calls is the record's field layout. The room name is sent empty while
    // m_nRoomId is 0, so a user back in the lobby shows no room.
    t.Number(m_nId)
        .Text(m_strName, kNameWidth)
        .Text(m_strNickname, kNicknameWidth)
        .Text(m_strEmail, kEmailWidth)
        .Text(m_strAgeGroup, kAgeGroupWidth)
        .Number(m_nGender)
        .Text(m_strZipCode, kZipCodeWidth)
        .Text(m_strCountry, kCountryWidth)
        .Number(m_nRoomId)
        .Text(m_strAddress, kAddressWidth)
        .Text(m_nRoomId != 0 ? m_strRoomName : std::string(), kRoomNameWidth);
    return t.Str();
}

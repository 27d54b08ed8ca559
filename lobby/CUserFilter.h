// What the search field of the online-users window keeps: the users whose
// nickname or country contains the typed text (ignoring case), or whose
// Vore ID starts with it. The text is in the wire's code page
// (Windows-1252); a text the code page cannot hold matches nobody, since no
// record can hold it either. Leading and trailing blanks do not count; an
// empty text keeps everyone. Standard library only.
#pragma once

#include "UserRecord.h"

#include <string>
#include <string_view>

class CUserFilter {
public:
    CUserFilter() = default;
    // representable: whether the typed text survived the conversion to the
    // code page.
    explicit CUserFilter(std::string_view typed, bool representable = true);

    bool IsEmpty() const { return m_bAll; }
    bool Matches(const UserRecord& record) const;

private:
    bool m_bAll = true;
    bool m_bNone = false;
    std::string m_folded;  // the typed text, trimmed, upper case folded
    bool m_bDigits = false;
};

// The registration form: every check in its order, driven through the form
// itself with simulated input, and its lists.
#include "CInputPrivateDataDlg.h"
#include "ShellTestSupport.h"
#include "UserRecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// One filling of the form. Empty texts are left untyped; an age group or a
// country index of -1 is left unchosen.
struct FormInput {
    // The defaults make up the "valid" case, and each parameter case changes only one or two
    // fields through With, so a refusal can be traced to the field that was changed.
    QString name = "Ada Lovelace";
    QString nickname = "ada";
    QString email = "ada@example.org";
    // Fill presses Down ageGroup + 1 times from the unchosen index -1, so 3 takes four presses
    // (-1, 0, 1, 2, 3) and lands on "20-25"; -1 presses nothing and leaves the box unchosen.
    int ageGroup = 3;  // "20-25"
    enum Gender { None, Male, Female } gender = Female;
    QString zipCode = "12345";
    // Three Down presses from the unchosen start reach index 2; -1 presses none.
    int country = 2;        // "Algeria", chosen from the list
    // Fill selects all of the box's text before typing this, so it replaces a chosen item's text
    // instead of adding to it.
    QString countryTyped;   // typed into the box (after any choice)
};

struct RegistrationCase {
    // Used by PrintTo and by the suite's name generator, so it must hold only letters, digits and
    // underscores to be accepted as a gtest parameter name.
    const char* name;
    FormInput input;
    // A non-empty message must equal the one box shown, character for character.
    QString message;  // empty: accepted
};

// Found by gtest through argument lookup, so a failing case is reported by its name instead of as
// raw bytes of the struct.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

// Starts from the defaults and applies one change, so each case owns its own copy and changes
// never leak between cases.
FormInput With(std::function<void(FormInput&)> change) {
    FormInput in;
    change(in);
    return in;
}

// Typed key by key; letters beyond ASCII, which the test's simulated
// keyboard lacks, come in as an input method would put them.
void Type(QLineEdit* edit, const QString& text) {
    // One letter above 0x7F is enough to send the whole text through insert, so "Zoë Brück" goes
    // in whole rather than as an ASCII part plus an insert.
    for (QChar c : text)
        if (c.unicode() > 0x7F) {
            // The edits start empty, so inserting at the cursor leaves exactly this text in the
            // field.
            edit->insert(text);
            return;
        }
    // Pure ASCII goes through real key events, so the edit's own key handling, such as its maximum
    // length, applies as it would for a user.
    QTest::keyClicks(edit, text);
}

// Types and clicks the input into the form as a user would.
void Fill(CInputPrivateDataDlg& form, const FormInput& in) {
    Type(form.NameEdit(), in.name);
    Type(form.NicknameEdit(), in.nickname);
    // Only the name and nickname cases carry letters beyond ASCII, so e-mail and zip code are
    // typed directly.
    QTest::keyClicks(form.EmailEdit(), in.email);
    // The loop bound is inclusive so that index 0 still takes one press; see the worked count on
    // the ageGroup field.
    for (int i = 0; i <= in.ageGroup; ++i) QTest::keyClick(form.AgeGroupBox(), Qt::Key_Down);
    // With None neither button is clicked, which is what the gender_none case relies on.
    if (in.gender == FormInput::Male) ClickAt(&form, form.MaleButton()->geometry().center());
    if (in.gender == FormInput::Female) ClickAt(&form, form.FemaleButton()->geometry().center());
    QTest::keyClicks(form.ZipCodeEdit(), in.zipCode);
    for (int i = 0; i <= in.country; ++i) QTest::keyClick(form.CountryBox(), Qt::Key_Down);
    if (!in.countryTyped.isEmpty()) {
        // Without selecting all, typing "Algeria" after choosing Algeria would give
        // "AlgeriaAlgeria" and turn the typed-over case into a refusal.
        form.CountryBox()->lineEdit()->selectAll();
        QTest::keyClicks(form.CountryBox()->lineEdit(), in.countryTyped);
    }
}

class RegistrationChecks : public ::testing::TestWithParam<RegistrationCase> {};

// Each case opens a fresh edit-mode form (false) on an empty record and fills it, then presses OK
// by its fixed rectangle rather than through a button object.
TEST_P(RegistrationChecks, FirstFailureIsToldAndTheFormStaysOpen) {
    UserRecord record;
    CInputPrivateDataDlg form(&record, false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Fill(form, GetParam().input);

    CBoxAnswerer boxes;
    ClickAt(&form, CInputPrivateDataDlg::kOkRect.center());
    // An empty expected message means acceptance: no box, an Accepted result and a hidden form.
    if (GetParam().message.isEmpty()) {
        EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join(" | ").toStdString();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    } else {
        // Exactly one box: checking stops at the first failure, so a second box would mean the
        // form went on checking after a refusal.
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages.front(), GetParam().message);
        EXPECT_TRUE(form.isVisible());
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
}

// Messages shared by several cases below; kReserved and kFullAddress carry an embedded line break.
const QString kNonNumeric = "Only non-numeric characters can be entered in this field.";
const QString kReserved = "You cannot use this nickname.\nThe name 'Support' is reserved by Parlo.";
const QString kFullAddress = "Please enter your full e-mail address (username@domain)\nin this field.";
const QString kCaret = "The '^' character cannot be used anywhere in this registration form.";

// The last argument names each instance after its case, and PrintTo uses the same name.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RegistrationChecks,
    ::testing::Values(
        RegistrationCase{"valid", FormInput{}, ""},
        RegistrationCase{"name_empty", With([](auto& in) { in.name = ""; }), "You must enter your name."},
        RegistrationCase{"name_with_digit", With([](auto& in) { in.name = "Ada 2"; }), kNonNumeric},
        RegistrationCase{"name_with_dash", With([](auto& in) { in.name = "Ada-Lee"; }),
                         "The '-' character cannot be used in this field."},
        RegistrationCase{"name_names_first_forbidden", With([](auto& in) { in.name = "A.d!a"; }),
                         "The '.' character cannot be used in this field."},
        RegistrationCase{"name_with_backslash", With([](auto& in) { in.name = "Ada\\L"; }),
                         "The '\\' character cannot be used in this field."},
        RegistrationCase{"digit_reported_before_punctuation", With([](auto& in) { in.name = "Ada-2"; }),
                         kNonNumeric},
        RegistrationCase{"nickname_empty", With([](auto& in) { in.nickname = ""; }),
                         "You must enter a nickname to use."},
        RegistrationCase{"nickname_support_lower", With([](auto& in) { in.nickname = "support"; }), kReserved},
        RegistrationCase{"nickname_support_mixed", With([](auto& in) { in.nickname = "Support"; }), kReserved},
        RegistrationCase{"nickname_support_inside_is_fine", With([](auto& in) { in.nickname = "supporter"; }), ""},
        RegistrationCase{"nickname_with_digits_is_fine", With([](auto& in) { in.nickname = "ada99"; }), ""},
        RegistrationCase{"email_empty", With([](auto& in) { in.email = ""; }),
                         "You must enter a valid e-mail address."},
        RegistrationCase{"email_without_at", With([](auto& in) { in.email = "ada.example.org"; }), kFullAddress},
        RegistrationCase{"email_at_last", With([](auto& in) { in.email = "ada@"; }), kFullAddress},
        RegistrationCase{"email_one_char_after_at", With([](auto& in) { in.email = "ada@b"; }), ""},
        RegistrationCase{"age_group_none", With([](auto& in) { in.ageGroup = -1; }), "You must select an age group."},
        RegistrationCase{"nickname_with_caret", With([](auto& in) { in.nickname = "a^b"; }), kCaret},
        RegistrationCase{"email_with_caret", With([](auto& in) { in.email = "a^b@c.d"; }), kCaret},
        RegistrationCase{"caret_after_age_group_check",
                         With([](auto& in) {
                             // The caret is in the nickname, a field that comes before the age
                             // group, yet the age-group message wins, so the caret check runs
                             // after the age-group check.
                             in.nickname = "a^b";
                             in.ageGroup = -1;
                         }),
                         "You must select an age group."},
        RegistrationCase{"gender_none", With([](auto& in) { in.gender = FormInput::None; }),
                         "You must specify your gender."},
        RegistrationCase{"zip_empty", With([](auto& in) { in.zipCode = ""; }), "You must enter your zip code."},
        RegistrationCase{"zip_with_digits_and_letters", With([](auto& in) { in.zipCode = "AB 123"; }), ""},
        RegistrationCase{"zip_with_dash", With([](auto& in) { in.zipCode = "123-45"; }),
                         "The '-' character cannot be used in this field."},
        RegistrationCase{"country_empty", With([](auto& in) { in.country = -1; }),
                         "You must indicate your country."},
        // A typed country completes to its list item (blanks and case aside).
        RegistrationCase{"country_typed", With([](auto& in) {
                             // The trailing blank and the case are ignored when matching, and the
                             // list item itself also reads "Canada ".
                             in.country = -1;
                             in.countryTyped = "Canada ";
                         }),
                         ""},
        RegistrationCase{"country_typed_in_part", With([](auto& in) {
                             // A partial, lower-case entry is accepted as long as it completes to
                             // exactly one item, here the first item starting with "swed".
                             in.country = -1;
                             in.countryTyped = "swed";
                         }),
                         ""},
        RegistrationCase{"country_not_in_the_list", With([](auto& in) {
                             // No item starts with this text, so there is nothing to complete to
                             // and the box's text is refused.
                             in.country = -1;
                             in.countryTyped = "Atlantis";
                         }),
                         "You can only enter a country from the list."},
        RegistrationCase{"country_chosen_then_typed_over", With([](auto& in) { in.countryTyped = "Algeria"; }), ""},
        RegistrationCase{"country_chosen_then_mistyped", With([](auto& in) { in.countryTyped = "Algeriax"; }),
                         "You can only enter a country from the list."},
        // Letters the wire's code page lacks are named, never sent as '?'.
        RegistrationCase{"name_in_cyrillic", With([](auto& in) { in.name = "\u0410\u0434\u0430"; }),
                         "The characters '\u0410\u0434\u0430' cannot be sent.\nPlease use Latin letters (Western "
                         "European) only."},
        RegistrationCase{"nickname_in_greek", With([](auto& in) { in.nickname = "\u03B1da"; }),
                         "The '\u03B1' character cannot be sent.\nPlease use Latin letters (Western European) only."},
        RegistrationCase{"western_letters_are_fine", With([](auto& in) { in.name = "Zo\u00EB Br\u00FCck"; }), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Validate writes each field into the record as soon as its check passes: name and nickname are
// written, the failing e-mail is not, and TalkId is never touched.
TEST(Registration, FieldsThatPassedAreWrittenBeforeTheFirstFailure) {
    UserRecord record;
    CInputPrivateDataDlg::Input in;
    in.name = "Ada Lovelace";
    in.nickname = "ada";
    in.email = "ada";  // fails
    EXPECT_EQ(CInputPrivateDataDlg::Validate(in, record), kFullAddress);
    EXPECT_EQ(RecordText(record.Name), "Ada Lovelace");
    EXPECT_EQ(RecordText(record.Nickname), "ada");
    EXPECT_EQ(RecordText(record.Email), "");
    EXPECT_EQ(record.TalkId, 0);  // never touched
}

// A TalkId of 99 set beforehand must survive acceptance, since the form fills only the profile
// fields.
TEST(Registration, AcceptedInputFillsTheRecordCountryBlanksIncluded) {
    UserRecord record;
    record.TalkId = 99;
    CInputPrivateDataDlg form(&record, false);
    form.show();
    FormInput in;
    in.gender = FormInput::Male;
    // Looking up the index from the list itself keeps Fill's Down count right; the item is stored
    // with its blanks on both sides.
    in.country = static_cast<int>(CInputPrivateDataDlg::Countries().indexOf(" Vanuatu "));
    Fill(form, in);
    CBoxAnswerer boxes;
    ClickAt(&form, CInputPrivateDataDlg::kOkRect.center());
    ASSERT_EQ(form.result(), QDialog::Accepted) << boxes.messages.join(" | ").toStdString();
    EXPECT_EQ(record.TalkId, 99);
    EXPECT_EQ(RecordText(record.Name), "Ada Lovelace");
    EXPECT_EQ(RecordText(record.Nickname), "ada");
    EXPECT_EQ(RecordText(record.Email), "ada@example.org");
    EXPECT_EQ(RecordText(record.AgeGroup), "20-25");
    // Choosing Male is stored as Gender 0.
    EXPECT_EQ(record.Gender, 0);
    EXPECT_EQ(RecordText(record.ZipCode), "12345");
    EXPECT_EQ(RecordText(record.Country), " Vanuatu ");
}

// The edits cap typed input, and Validate also cuts text handed to it directly to each field's
// width.
TEST(Registration, InputIsLimitedToTheFieldWidths) {
    UserRecord record;
    CInputPrivateDataDlg form(&record, false);
    EXPECT_EQ(form.NameEdit()->maxLength(), 31);
    EXPECT_EQ(form.NicknameEdit()->maxLength(), 14);
    EXPECT_EQ(form.EmailEdit()->maxLength(), 63);
    EXPECT_EQ(form.ZipCodeEdit()->maxLength(), 9);
    // Longer input (not typed, pasted through Validate) is cut, never spilled.
    CInputPrivateDataDlg::Input in;
    in.name = QString(40, 'n');
    in.nickname = QString(20, 'k');
    in.email = QString(70, 'e') + "@x";
    in.ageGroup = "20-25";
    in.ageSelected = true;
    in.female = true;
    in.zipCode = QString(12, '1');
    in.country = "Chad ";
    in.countrySelected = true;
    // 70 'e's plus "@x" is 72 characters; cut to the width of 63, only 'e's remain, so the address
    // has no '@' and is refused.
    EXPECT_EQ(CInputPrivateDataDlg::Validate(in, record), kFullAddress);  // the '@' was cut off
    // The name was cut to 31 and written before the e-mail failed, as in the test above.
    EXPECT_EQ(RecordText(record.Name), std::string(31, 'n'));
    EXPECT_EQ(RecordText(record.Nickname), std::string(14, 'k'));
}

TEST(Registration, AgeGroupsAndCountriesExactlyAsListed) {
    EXPECT_EQ(CInputPrivateDataDlg::AgeGroups(),
              QStringList({"5-10", "10-15", "15-20", "20-25", "25-30", "30-40", "40-50", "50-..."}));
    const QStringList& countries = CInputPrivateDataDlg::Countries();
    // 232 entries, and the QSet below confirms they are all distinct even with their blanks
    // counted.
    ASSERT_EQ(countries.size(), 232);
    EXPECT_EQ(countries.front(), "Afghanistan");
    EXPECT_EQ(countries.back(), " Zimbabwe");
    // Leading and trailing blanks are part of the names.
    EXPECT_EQ(countries[4], "Andorra ");
    EXPECT_EQ(countries.indexOf("Cote D'Ivoire (Ivory Coast) "), 50);
    EXPECT_EQ(countries.indexOf("S. Georgia and S. Sandwich Isls."), 172);
    EXPECT_EQ(countries.indexOf(" Virgin Islands (U.S.) "), 225);
    EXPECT_EQ(countries[229], "Zaire ");
    EXPECT_EQ(countries[230], " Zambia");
    // Matches entries that start with a blank or end in whitespace; 145 of the 232 do.
    EXPECT_EQ(countries.filter(QRegularExpression("^ |\\s$")).size(), 145);
    EXPECT_EQ(QSet<QString>(countries.begin(), countries.end()).size(), 232);

    UserRecord record;
    CInputPrivateDataDlg form(&record, false);
    ASSERT_EQ(form.CountryBox()->count(), 232);
    EXPECT_EQ(form.CountryBox()->itemText(12), "Australia ");
    // Both boxes start with no choice, which is why Fill's first Down press lands on index 0.
    EXPECT_EQ(form.CountryBox()->currentIndex(), -1);
    EXPECT_EQ(form.CountryBox()->currentText(), "");
    EXPECT_EQ(form.AgeGroupBox()->count(), 8);
    EXPECT_EQ(form.AgeGroupBox()->currentIndex(), -1);
    EXPECT_TRUE(form.CountryBox()->isEditable());
    EXPECT_FALSE(form.AgeGroupBox()->isEditable());
}

// Pressing inside and releasing elsewhere must not cancel; only a press and release both inside
// the close box reject the form.
TEST(Registration, TheCloseBoxCancelsOnlyWhenPressedAndReleasedInside) {
    UserRecord record;
    CInputPrivateDataDlg form(&record, false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint inside = CInputPrivateDataDlg::kCloseBox.center();

    QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_TRUE(form.isVisible());

    QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(RecordText(record.Name), "");  // nothing written
}

// Return runs the same checks as OK, and on an empty form the first check, the name, fails.
TEST(Registration, EnterChecksAndEscapeCancelsLikeTheCloseBox) {
    UserRecord record;
    CInputPrivateDataDlg form(&record, false);
    form.show();
    CBoxAnswerer boxes;
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(boxes.messages, QStringList{"You must enter your name."});
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(RecordText(record.Name), "");
}

// After a refused check the field it is about has the keyboard.
TEST(Registration, TheRefusedFieldGetsTheFocus) {
    // Each case breaks one field; field returns the widget expected to have the keyboard
    // afterwards.
    const struct {
        const char* what;
        std::function<void(FormInput&)> change;
        QWidget* (*field)(const CInputPrivateDataDlg&);
    } cases[] = {
        {"name", [](FormInput& in) { in.name = "Ada 2"; }, [](const CInputPrivateDataDlg& f) -> QWidget* { return f.NameEdit(); }},
        {"nickname", [](FormInput& in) { in.nickname = "support"; },
         [](const CInputPrivateDataDlg& f) -> QWidget* { return f.NicknameEdit(); }},
        {"e-mail", [](FormInput& in) { in.email = "ada^@b"; },
         [](const CInputPrivateDataDlg& f) -> QWidget* { return f.EmailEdit(); }},
        {"zip code", [](FormInput& in) { in.zipCode = "1-2"; },
         [](const CInputPrivateDataDlg& f) -> QWidget* { return f.ZipCodeEdit(); }},
        {"country", [](FormInput& in) { in.country = -1; },
         [](const CInputPrivateDataDlg& f) -> QWidget* { return f.CountryBox(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserRecord record;
        CInputPrivateDataDlg form(&record, false);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        Fill(form, With(c.change));
        // Moving the focus away first makes the check move it back; otherwise the country case
        // would pass just because Fill typed there last.
        form.AgeGroupBox()->setFocus();
        CBoxAnswerer boxes;
        ClickAt(&form, CInputPrivateDataDlg::kOkRect.center());
        ASSERT_EQ(boxes.messages.size(), 1);
        // focusWidget reports the form's keyboard holder even when the window is not active, so
        // the test does not depend on window activation.
        QWidget* focus = form.focusWidget();  // the form's keyboard holder, active or not
        QWidget* expected = c.field(form);
        // The ancestor test accepts the editable country box's own line edit holding the focus.
        EXPECT_TRUE(focus == expected || (focus && expected->isAncestorOf(focus)))
            << (focus ? focus->metaObject()->className() : "none");
    }
}

// FindCountry trims blanks and ignores case; with prefix set, a partial entry matches the first
// list item it begins.
TEST(Registration, FindCountryIgnoresBlanksAndCase) {
    const struct {
        const char* typed;
        bool prefix;
        const char* found;  // null: none
    } cases[] = {
        {"Canada", false, "Canada "}, {"canada ", false, "Canada "}, {"vanuatu", false, " Vanuatu "},
        {"Van", true, " Vanuatu "},   {"Van", false, nullptr},       {"united k", true, "United Kingdom "},
        {"", true, nullptr},          {"  ", true, nullptr},          {"Atlantis", true, nullptr},
        {"Ca", true, "Cambodia "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The typed texts are plain ASCII, so a Latin-1 conversion keeps them exact.
        const int index = CInputPrivateDataDlg::FindCountry(QString::fromLatin1(c.typed), c.prefix);
        if (!c.found) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        EXPECT_EQ(CInputPrivateDataDlg::Countries()[index], QString::fromLatin1(c.found));
    }
}

// In view mode (true) there are no edits: the name edit is null and OK accepts without any checks.
TEST(Registration, ViewModeShowsAProfileAndOkEndsIt) {
    UserRecord record;
    SetRecordText(record.Nickname, "bob");
    CInputPrivateDataDlg form(&record, true);
    EXPECT_TRUE(form.IsViewOnly());
    EXPECT_EQ(form.NameEdit(), nullptr);
    form.SetTalkId(1234);
    form.SetLocationText("LOBBY");
    EXPECT_EQ(form.LocationText(), "LOBBY");
    form.SetLocationText("A location far longer than thirty-one characters");
    // Location text is cut to 31 characters, and a null pointer clears it to empty.
    EXPECT_EQ(form.LocationText().size(), 31);
    form.SetLocationText(nullptr);
    EXPECT_EQ(form.LocationText(), "");

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    CBoxAnswerer boxes;
    ClickAt(&form, CInputPrivateDataDlg::kOkRect.center());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.messages.isEmpty());
    // The record is only read in view mode, so the nickname set before the form opened is
    // unchanged.
    EXPECT_EQ(RecordText(record.Nickname), "bob");  // read, never written
}

}  // namespace

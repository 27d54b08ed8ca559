/*
 * Shows either the registration form, where the user enters name, nickname, e-mail, age group,
 * gender, zip code and country, or, in view mode, another user's profile drawn as text over the
 * background. OK or Enter runs OnOK. CurrentInput reads the controls into an Input, Validate
 * checks the fields in a fixed order and stores each accepted one into the UserRecord, and the
 * first refusal is shown in a message box, with focus moved to the refused control. The country
 * box completes typed text against the Countries list and tracks whether its text is a list item.
 * A file-scope pointer remembers the shown form for Current.
 */
#include "CInputPrivateDataDlg.h"

#include "CMessageDlg.h"
#include "CSkin.h"
#include "CWindowShape.h"
#include "CWireText.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QWindow>

namespace {

// Set in showEvent and cleared in hideEvent only while it still points at the form being hidden,
// so Current returns the form most recently shown and not yet hidden.
CInputPrivateDataDlg* g_pShownForm = nullptr;

// Right and bottom lie just outside the rectangle: EdgeRect(190, 129, 334, 151) is 144 by 22, with
// right() 333 and bottom() 150.
constexpr QRect EdgeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Control rectangles. A drop-down's rectangle includes its open list; the
// closed box is as high as an edit.
constexpr QRect kNameRect = EdgeRect(190, 129, 334, 151);
constexpr QRect kNicknameRect = EdgeRect(190, 159, 334, 181);
constexpr QRect kEmailRect = EdgeRect(190, 189, 334, 211);
// The age group and country rectangles are 204 and 122 pixels high. Only their x, y and width are
// used for geometry; the height comes from kClosedBoxHeight.
constexpr QRect kAgeGroupRect = EdgeRect(190, 223, 284, 427);
constexpr QRect kMaleRect = EdgeRect(190, 255, 264, 277);
constexpr QRect kFemaleRect = EdgeRect(274, 255, 359, 277);
constexpr QRect kZipCodeRect = EdgeRect(190, 287, 320, 309);
constexpr QRect kCountryRect = EdgeRect(190, 317, 321, 439);
constexpr int kClosedBoxHeight = 22;

// Where view mode writes each value (left, top).
constexpr int kViewX = 190;
// These are top edges; paintEvent adds the font ascent to reach each baseline.
constexpr int kViewTalkIdY = 103, kViewLocationY = 137, kViewNicknameY = 170, kViewEmailY = 203,
              kViewAgeGroupY = 236, kViewGenderY = 269, kViewZipCodeY = 302, kViewCountryY = 332;

// Checked only when digits are rejected, which Validate asks for the full name alone.
const QString kDigits = QStringLiteral("1234567890");
// Besides the punctuation of the keyboard's top rows, the backslash and the
// double quote are refused as well.
const QString kForbidden = QStringLiteral("~!@#$%^&*()_+|~`-=[]{};:',.<>/?\\\"");

// For an N-byte record slot, the conversion is limited to N - 1, one below the slot's width.
template <std::size_t N>
void Store(char (&slot)[N], const QString& text) {
    SetRecordText(slot, CWireText::ToWire(text, static_cast<int>(N) - 1));
}

}  // namespace

// Built on the first call. The age group box takes its items from this list in the same order.
const QStringList& CInputPrivateDataDlg::AgeGroups() {
    static const QStringList groups = {"5-10", "10-15", "15-20", "20-25", "25-30", "30-40", "40-50", "50-..."};
    return groups;
}

// Several names carry a leading or trailing blank; it is part of the name,
// stored and sent as it is.
const QStringList& CInputPrivateDataDlg::Countries() {
    // Built once. m_pCountry's items are added from this list in order, so an index that
    // FindCountry returns is also an item index of the box, which CompleteCountry relies on.
    static const QStringList countries = {
    "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra ", "Angola ", "Anguilla", "Antarctica",
    "Antigua and Barbuda ", "Argentina ", "Armenia ", "Aruba ", "Australia ", "Austria ", "Azerbaijan",
    "Bahamas ", "Bahrain ", "Bangladesh", "Barbados ", "Belarus ", "Belgium ", "Belize ", "Benin ",
    "Bermuda", "Bhutan ", "Bolivia ", "Bosnia and Herzegovina ", "Botswana ", "Bouvet Island ", "Brazil ",
    "Brunei Darussalam ", "Bulgaria ", "Burkina Faso ", "Burundi ", "Cambodia ", "Cameroon ", "Canada ",
    "Cape Verde ", "Cayman Islands ", "Central African Republic ", "Chad ", "Chile ", "China ",
    "Christmas Island ", "Cocos (Keeling) Islands ", "Colombia ", "Comoros ", "Congo ", "Cook Islands ",
    "Costa Rica ", "Cote D'Ivoire (Ivory Coast) ", "Croatia (Hrvatska) ", "Cyprus ", "Czech Republic ",
    "Denmark ", "Djibouti ", "Dominica ", "Dominican Republic ", "East Timor ", "Ecuador ", "Egypt ",
    "El Salvador ", "Equatorial Guinea ", "Eritrea ", "Estonia ", "Ethiopia ",
    "Falkland Islands (Malvinas) ", "Faroe Islands ", "Fiji ", "Finland ", "France ", "French Guiana ",
    "French Polynesia ", "Gabon ", "Gambia ", "Georgia ", "Germany ", "Ghana ", "Gibraltar ",
    "Great Britain (UK) ", "Greece ", "Greenland ", "Grenada ", "Guadeloupe", "Guam ", "Guatemala ",
    "Guinea ", "Guinea-Bissau ", "Guyana ", "Haiti ", "Heard and McDonald Islands ", "Honduras ",
    "Hong Kong ", "Hungary ", "Iceland ", "India ", "Indonesia ", "Ireland ", "Israel ", "Italy ", "Jamaica",
    "Japan ", "Jordan ", "Kazakhstan ", "Kenya ", "Kiribati", "Korea (North)", "Korea (South)", "Kuwait",
    "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "Marshall Islands", "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia",
    "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru",
    "Nepal", "Netherlands", "Netherlands Antilles", "New Caledonia", "New Zealand", "Nicaragua", "Niger",
    "Nigeria", "Niue", "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman", "Pakistan", "Palau",
    "Panama", "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal",
    "Puerto Rico", "Qatar", "Reunion", "Romania", "Russia", "Rwanda", "S. Georgia and S. Sandwich Isls.",
    "Saint Kitts and Nevis", "Saint Lucia", "Saint Vincent and the Grenadines", "Samoa", "San Marino ",
    "Sao Tome and Principe", "Saudi Arabia ", "Senegal ", "Seychelles", "Sierra Leone ", "Singapore ",
    "Slovak Republic ", "Slovenia ", "Solomon Islands ", "Somalia ", "South Africa ", "Spain ", "Sri Lanka ",
    "St. Hela ", "St. Pierre and Miquelon ", "Sudan ", "Suriname ", "Svalbard and Jan Mayen Islands ",
    "Swaziland ", "Sweden ", "Switzerland ", "Syria ", "Taiwan ", "Tajikistan ", "Tanzania ", "Thailand ",
    "Togo ", "Tokelau", "Tonga ", "Trinidad and Tobago ", "Tunisia ", "Turkey ", "Turkmenistan ",
    "Turks and Caicos Islands ", "Tuvalu ", "Uganda ", "Ukraine ", "United Arab Emirates ",
    "United Kingdom ", "United States ", "Uruguay ", "Uzbekistan", " Vanuatu ", " Vatican City State ",
    " Venezuela ", " Vietnam ", " Virgin Islands (British) ", " Virgin Islands (U.S.) ",
    " Wallis and Futuna Islands ", " Yemen ", " Yugoslavia ", "Zaire ", " Zambia", " Zimbabwe",
    };
    return countries;
}

// Returns an empty string when the text passes. Otherwise it returns the message for the first
// problem: a digit, when digits are rejected, is reported before any forbidden character, and
// among forbidden characters the first in the text is named, so 'Jo-Ann' is refused for '-'.
QString CInputPrivateDataDlg::CheckCharacters(const QString& text, bool rejectDigits) {
    if (rejectDigits)
        for (QChar c : text)
            if (kDigits.contains(c)) return QStringLiteral("Only non-numeric characters can be entered in this field.");
    for (QChar c : text)
        if (kForbidden.contains(c))
            return QStringLiteral("The '%1' character cannot be used in this field.").arg(c);
    return {};
}

// Returns at the first refusal, with its field in *refused when a pointer is given; an empty
// return means every check passed. Each field is cut to its limit before it is checked, and each
// accepted field is written into record at once, so a refusal leaves the earlier fields already
// stored there.
QString CInputPrivateDataDlg::Validate(const Input& input, UserRecord& record, Field* refused) {
    Field unused = Field::None;
    // Without a refused pointer, the field goes to a local, so the refuse lambda can always
    // assign.
    Field& failed = refused ? *refused : unused;
    const auto refuse = [&failed](Field field, QString why) {
        failed = field;
        return why;
    };
    // Reset first, so an accepted form reports Field::None.
    failed = Field::None;

    // 1. Full name.
    const QString name = input.name.left(kNameLimit);
    if (name.isEmpty()) return refuse(Field::Name, QStringLiteral("You must enter your name."));
    // The name's forbidden characters include '^', so the separator check further down need not
    // look at the name.
    if (QString why = CheckCharacters(name, true); !why.isEmpty()) return refuse(Field::Name, why);
    if (QString why = CWireText::UnsendableMessage(name); !why.isEmpty()) return refuse(Field::Name, why);
    Store(record.Name, name);

    // 2. Nickname.
    const QString nickname = input.nickname.left(kNicknameLimit);
    if (nickname.isEmpty()) return refuse(Field::Nickname, QStringLiteral("You must enter a nickname to use."));
    // The comparison is made after upper-casing, so 'support' and 'Support' are refused. '
    // support' passes, since nothing is trimmed.
    if (nickname.toUpper() == QLatin1String("SUPPORT"))
        return refuse(Field::Nickname,
                      QStringLiteral("You cannot use this nickname.\nThe name 'Support' is reserved by Parlo."));
    if (QString why = CWireText::UnsendableMessage(nickname); !why.isEmpty()) return refuse(Field::Nickname, why);
    Store(record.Nickname, nickname);

    // 3. E-mail address.
    const QString email = input.email.left(kEmailLimit);
    if (email.isEmpty()) return refuse(Field::Email, QStringLiteral("You must enter a valid e-mail address."));
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Only an '@' that is not the last character is required: 'a@' is refused and 'a@b' passes.
    if (at < 0 || at == email.size() - 1)
        return refuse(Field::Email,
                      QStringLiteral("Please enter your full e-mail address (username@domain)\nin this field."));
    if (QString why = CWireText::UnsendableMessage(email); !why.isEmpty()) return refuse(Field::Email, why);
    Store(record.Email, email);

    // 4. Gender, from the radio pair.
    record.Gender = input.male ? 0 : 1;

    // 5. Age group.
    const QString ageGroup = input.ageGroup.left(kAgeGroupLimit);
    // Gender has already been written above; with neither radio checked it is 1, and the gender
    // step below then refuses the form. The age group text is empty when nothing is selected, so
    // the selection flag decides here, not the text.
    if (!input.ageSelected) return refuse(Field::AgeGroup, QStringLiteral("You must select an age group."));

    // 6. The field separator of the protocol, anywhere.
    const QChar caret = QLatin1Char('^');
    // The name and zip code already meet '^' through kForbidden, and the country must equal a list
    // item, none of which holds one. When several of these three fields hold it, the first of
    // nickname, e-mail and age group is reported.
    if (nickname.contains(caret) || email.contains(caret) || ageGroup.contains(caret))
        return refuse(nickname.contains(caret) ? Field::Nickname
                      : email.contains(caret)  ? Field::Email
                                               : Field::AgeGroup,
                      QStringLiteral("The '^' character cannot be used anywhere in this registration form."));
    Store(record.AgeGroup, ageGroup);

    // 7. Gender chosen at all.
    if (!input.male && !input.female) return refuse(Field::Gender, QStringLiteral("You must specify your gender."));

    // 8. Zip code.
    const QString zipCode = input.zipCode.left(kZipCodeLimit);
    if (zipCode.isEmpty()) return refuse(Field::ZipCode, QStringLiteral("You must enter your zip code."));
    // Digits are allowed in the zip code, but forbidden characters are not.
    if (QString why = CheckCharacters(zipCode, false); !why.isEmpty()) return refuse(Field::ZipCode, why);
    if (QString why = CWireText::UnsendableMessage(zipCode); !why.isEmpty()) return refuse(Field::ZipCode, why);
    Store(record.ZipCode, zipCode);

    // 9. Country, from the list.
    const QString country = input.country.left(kCountryLimit);
    if (country.isEmpty()) return refuse(Field::Country, QStringLiteral("You must indicate your country."));
    // countrySelected compares the box's text with the item at m_nCountrySelection, so any text
    // that differs from a list item, blanks included, is refused.
    if (!input.countrySelected)
        return refuse(Field::Country, QStringLiteral("You can only enter a country from the list."));
    Store(record.Country, country);
    return {};
}

// Blanks at both ends are ignored and case does not matter, and the first matching entry in list
// order wins. With prefix on, 'Nige' finds Niger, not Nigeria, until 'Nigeri' is typed. Empty or
// all-blank text returns -1.
int CInputPrivateDataDlg::FindCountry(const QString& typed, bool prefix) {
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty()) return -1;
    const QStringList& countries = Countries();
    for (qsizetype i = 0; i < countries.size(); ++i) {
        const QString name = countries[i].trimmed();
        const bool match = prefix ? name.startsWith(wanted, Qt::CaseInsensitive)
                                  : name.compare(wanted, Qt::CaseInsensitive) == 0;
        if (match) return static_cast<int>(i);
    }
    return -1;
}

CInputPrivateDataDlg::CInputPrivateDataDlg(UserRecord* record, bool viewOnly, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_pRecord(record), m_bViewOnly(viewOnly) {
    setWindowTitle(viewOnly ? QStringLiteral("Parloer profile") : QStringLiteral("Quillo registration"));
    setFixedSize(kSize);
    m_background = CSkin::Pixmap(viewOnly ? IDB_REG_VIEW : IDB_REG_INPUT);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    // In view mode no input control is created, so the country mask and the first-focus step below
    // are skipped.
    if (!viewOnly) CreateInputControls();
    m_OkButton.Create(kOkRect, this, IDC_REG_OK);
    m_OkButton.LoadBitmaps(IDB_REG_OK_UP, IDB_REG_OK_DOWN);
    // NoFocus keeps the keyboard focus in the form's controls when the button is clicked.
    m_OkButton.setFocusPolicy(Qt::NoFocus);
    m_OkButton.setAccessibleName(QStringLiteral("OK"));
    m_OkButton.setAccessibleDescription(viewOnly ? QStringLiteral("Closes the profile")
                                                 : QStringLiteral("Checks the form and registers (Enter)"));
    // kCountryRect.right() is 320, so the mask starts at dialog x 322, which is 322 -
    // kOkRect.left() in button coordinates, and runs to the button's right edge.
    if (m_pCountry) {
        // The country box ends one pixel into the OK button's rectangle: the
        // box stays whole, the button takes clicks from just right of it.
        m_OkButton.setMask(QRegion(kCountryRect.right() + 2 - kOkRect.left(), 0,
                                   kOkRect.width() - (kCountryRect.right() + 2 - kOkRect.left()), kOkRect.height()));
    }
    connect(&m_OkButton, &QAbstractButton::clicked, this, &CInputPrivateDataDlg::OnOK);
    setAccessibleName(windowTitle());
    setAccessibleDescription(viewOnly ? QStringLiteral("Another user's profile. Escape closes it.")
                                      : QStringLiteral("Registration: enter your details, then OK. Escape cancels."));
    // In input mode, the age group box takes the first focus.
    if (m_pAgeGroup) m_pAgeGroup->setFocus();
}

void CInputPrivateDataDlg::CreateInputControls() {
    auto edit = [this](int id, const QRect& rect, int limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setGeometry(rect);
        e->setMaxLength(limit);
        return e;
    };
    m_pName = edit(IDC_REG_NAME, kNameRect, kNameLimit);
    m_pName->setAccessibleName(QStringLiteral("Full name"));
    m_pNickname = edit(IDC_REG_NICKNAME, kNicknameRect, kNicknameLimit);
    m_pNickname->setAccessibleName(QStringLiteral("Nickname"));
    m_pEmail = edit(IDC_REG_EMAIL, kEmailRect, kEmailLimit);
    m_pEmail->setAccessibleName(QStringLiteral("E-mail"));

    m_pAgeGroup = new QComboBox(this);
    m_pAgeGroup->setObjectName(QString::number(IDC_REG_AGE_GROUP));
    // Only the closed box's height is given; the list opens below it.
    m_pAgeGroup->setGeometry(kAgeGroupRect.x(), kAgeGroupRect.y(), kAgeGroupRect.width(), kClosedBoxHeight);
    m_pAgeGroup->addItems(AgeGroups());
    m_pAgeGroup->setCurrentIndex(-1);  // nothing chosen until the user chooses
    m_pAgeGroup->setAccessibleName(QStringLiteral("Age group"));

    m_pMale = new QRadioButton(QStringLiteral("male"), this);
    m_pMale->setObjectName(QString::number(IDC_REG_MALE));
    m_pMale->setGeometry(kMaleRect);
    m_pFemale = new QRadioButton(QStringLiteral("female"), this);
    m_pFemale->setObjectName(QString::number(IDC_REG_FEMALE));
    m_pFemale->setGeometry(kFemaleRect);
    // The radio labels are drawn in black, whatever palette the dialog passes on.
    for (QRadioButton* radio : {m_pMale, m_pFemale}) {
        QPalette p = radio->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        radio->setPalette(p);
    }

    m_pZipCode = edit(IDC_REG_ZIP_CODE, kZipCodeRect, kZipCodeLimit);
    m_pZipCode->setAccessibleName(QStringLiteral("Zip code"));

    m_pCountry = new QComboBox(this);
    m_pCountry->setObjectName(QString::number(IDC_REG_COUNTRY));
    m_pCountry->setGeometry(kCountryRect.x(), kCountryRect.y(), kCountryRect.width(), kClosedBoxHeight);
    m_pCountry->setEditable(true);
    // NoInsert stops typed text from becoming a new item, so the items stay exactly the Countries
    // list that FindCountry indexes.
    m_pCountry->setInsertPolicy(QComboBox::NoInsert);
    m_pCountry->setCompleter(nullptr);  // completed by CompleteCountry, blanks and case aside
    m_pCountry->addItems(Countries());
    // The box starts with no item and an empty edit text, so an untouched country is refused as
    // empty.
    m_pCountry->setCurrentIndex(-1);
    m_pCountry->clearEditText();
    m_pCountry->setMaxVisibleItems(8);
    m_pCountry->setAccessibleName(QStringLiteral("Country"));
    m_pCountry->setAccessibleDescription(QStringLiteral("Type the first letters to complete a country of the list"));
    // Choosing from the list selects; typing over the text unselects.
    connect(m_pCountry, &QComboBox::currentIndexChanged, this, [this](int index) { m_nCountrySelection = index; });
    // currentIndexChanged also fires when CompleteCountry sets the index, so the tracked selection
    // follows completions as well as choices. textEdited fires only for the user's typing, not for
    // those programmatic changes, so a completion does not re-enter CompleteCountry.
    connect(m_pCountry, &QComboBox::activated, this, [this](int index) { m_nCountrySelection = index; });
    connect(m_pCountry->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { CompleteCountry(text); });

    // The open lists read as lists: dark text on white, whatever the
    // program's dialog colour.
    for (QComboBox* box : {m_pAgeGroup, m_pCountry}) {
        QPalette p = box->view()->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        box->view()->setPalette(p);
        // The container holding the view, when there is one, gets the same palette.
        if (QWidget* popup = box->view()->parentWidget()) popup->setPalette(p);
    }
}

void CInputPrivateDataDlg::CompleteCountry(const QString& typed) {
    // Typing on completes to the first name of the list that starts with
    // what was typed, the completed part selected so that the next key
    // replaces it; deleting completes nothing, though a whole name still
    // selects its item.
    const bool deleting = typed.size() <= m_countryTyped.size() && m_countryTyped.startsWith(typed);
    m_countryTyped = typed;
    const int index = FindCountry(typed, !deleting);
    // With no match, the selection is cleared and the typed text stays in the box, where Validate
    // refuses it.
    if (index < 0) {
        m_nCountrySelection = -1;
        return;
    }
    const QString name = Countries()[index];
    // lead counts the blanks before the name. For ' Vanuatu ', which is 9 long, lead is 1, and
    // typing 'va' gives kept = 1 + 2 = 3.
    const qsizetype lead = name.size() - name.trimmed().size() == 0 ? 0 : name.indexOf(name.trimmed().at(0));
    const qsizetype kept = lead + typed.trimmed().size();
    m_pCountry->setCurrentIndex(index);  // the edit text becomes the item's, blanks and all
    m_nCountrySelection = index;
    // A negative length selects backwards from the end. For ' Vanuatu ', setSelection(9, -6)
    // selects positions 3 to 9, the completed part, and leaves the cursor at 3, just after what
    // was typed.
    m_pCountry->lineEdit()->setSelection(static_cast<int>(name.size()), static_cast<int>(kept - name.size()));
}

// Field::Gender maps to the male radio. Field::None gives null, and OnOK then moves no focus.
QWidget* CInputPrivateDataDlg::FieldWidget(Field field) const {
    switch (field) {
    case Field::Name: return m_pName;
    case Field::Nickname: return m_pNickname;
    case Field::Email: return m_pEmail;
    case Field::AgeGroup: return m_pAgeGroup;
    case Field::Gender: return m_pMale;
    case Field::ZipCode: return m_pZipCode;
    case Field::Country: return m_pCountry;
    case Field::None: break;
    }
    return nullptr;
}

// A null text stores an empty location.
void CInputPrivateDataDlg::SetLocationText(const char* text) {
    SetRecordText(m_szLocation, std::string_view(text ? text : ""));
}

QString CInputPrivateDataDlg::LocationText() const { return CWireText::FromField(m_szLocation, sizeof m_szLocation); }

CInputPrivateDataDlg::Input CInputPrivateDataDlg::CurrentInput() const {
    Input in;
    // In view mode there are no controls to read, so the default Input is returned.
    if (m_bViewOnly) return in;
    in.name = m_pName->text();
    in.nickname = m_pNickname->text();
    in.email = m_pEmail->text();
    in.ageSelected = m_pAgeGroup->currentIndex() >= 0;
    in.ageGroup = in.ageSelected ? m_pAgeGroup->currentText() : QString();
    in.male = m_pMale->isChecked();
    in.female = m_pFemale->isChecked();
    in.zipCode = m_pZipCode->text();
    in.country = m_pCountry->currentText();
    // The country counts as chosen only when the tracked index is a valid item and that item's
    // text equals the box's text exactly, blanks included.
    in.countrySelected = m_nCountrySelection >= 0 && m_nCountrySelection < m_pCountry->count() &&
                         m_pCountry->itemText(m_nCountrySelection) == in.country;
    return in;
}

void CInputPrivateDataDlg::OnOK() {
    if (m_bViewOnly) {
        accept();
        return;
    }
    UserRecord scratch;
    // Without a record pointer, the form is still checked, into a scratch record that is then
    // dropped.
    UserRecord& record = m_pRecord ? *m_pRecord : scratch;
    Field refused = Field::None;
    const QString why = Validate(CurrentInput(), record, &refused);
    if (!why.isEmpty()) {
        CMessageDlg box(why, this);
        box.Show();
        // The user sees which field to mend.
        if (QWidget* field = FieldWidget(refused)) {
            activateWindow();
            field->setFocus(Qt::OtherFocusReason);
            // A line edit's whole text is selected so that typing replaces it; the boxes and the
            // radio only get focus.
            if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        }
        return;
    }
    // Only a form that passes every check is accepted.
    accept();
}

CInputPrivateDataDlg* CInputPrivateDataDlg::Current() { return g_pShownForm; }

void CInputPrivateDataDlg::showEvent(QShowEvent* e) {
    // Every show puts the form at kScreenPos, wherever it was dragged before.
    move(kScreenPos);
#ifdef QUILLO_HAVE_SKIN_DATA
    CWindowShape::Apply(this, CSkin::OutlinePolygon(OutlineId::Registration));
#endif
    g_pShownForm = this;
    QDialog::showEvent(e);
}

void CInputPrivateDataDlg::hideEvent(QHideEvent* e) {
    if (g_pShownForm == this) g_pShownForm = nullptr;
    QDialog::hideEvent(e);
}

void CInputPrivateDataDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    // Input mode needs only the background, because its controls draw themselves. View mode
    // without a record draws the background alone.
    if (!m_bViewOnly || !m_pRecord) return;
    // Another user's profile, as the server sent it: drawn as plain text.
    painter.setPen(Qt::white);
    const int ascent = painter.fontMetrics().ascent();
    // Values are placed by their top edge; adding the ascent turns that into the baseline that
    // drawText expects.
    auto text = [&](int y, const QString& value) { painter.drawText(QPoint(kViewX, y + ascent), value); };
    const UserRecord& r = *m_pRecord;
    text(kViewTalkIdY, QString::number(m_nTalkId));
    text(kViewLocationY, LocationText());
    text(kViewNicknameY, CWireText::FromField(r.Nickname, sizeof r.Nickname));
    text(kViewEmailY, CWireText::FromField(r.Email, sizeof r.Email));
    text(kViewAgeGroupY, CWireText::FromField(r.AgeGroup, sizeof r.AgeGroup));
    // Gender 0 is shown as Male and any other value as Female, matching Validate's 0 for the male
    // radio.
    text(kViewGenderY, r.Gender == 0 ? QStringLiteral("Male") : QStringLiteral("Female"));
    text(kViewZipCodeY, CWireText::FromField(r.ZipCode, sizeof r.ZipCode));
    text(kViewCountryY, CWireText::FromField(r.Country, sizeof r.Country));
}

void CInputPrivateDataDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A press in the close box only arms it; the form is cancelled on the release.
    if (kCloseBox.contains(e->position().toPoint())) {
        m_bInCloseBox = true;
        return;
    }
    // The platform's own window move is tried first. Only when it refuses does the form follow the
    // mouse itself, by the offset kept here.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_dragOffset = e->globalPosition().toPoint() - pos();
}

void CInputPrivateDataDlg::mouseMoveEvent(QMouseEvent* e) {
    if (m_bDragging) move(e->globalPosition().toPoint() - m_dragOffset);
}

void CInputPrivateDataDlg::mouseReleaseEvent(QMouseEvent* e) {
    // A release that ends a manual drag does nothing more.
    if (m_bDragging) {
        m_bDragging = false;
        return;
    }
    const bool pressedHere = m_bInCloseBox;
    m_bInCloseBox = false;
    // The form closes only when both the press and the release fall in the close box with the left
    // button. Releasing outside just disarms it.
    if (pressedHere && e->button() == Qt::LeftButton && kCloseBox.contains(e->position().toPoint())) reject();
}

void CInputPrivateDataDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    // Enter runs the same checks as the OK button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        // As the close box: the form is cancelled (at the first start that
        // ends the program, as the close box does).
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

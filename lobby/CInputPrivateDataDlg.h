// The registration form. In input mode it collects the local user's full
// name, nickname, e-mail address, age group, gender, zip code and country,
// checks them in a fixed order (the first failure is told in a message box
// and the form stays open) and writes them into the caller's record, from
// Name on. In view mode it shows another user's profile, read-only.
//
// The checks are a function of the input (Validate), so that they can be
// driven without the window; the window only gathers the input.
#pragma once

#include "CTalkButton.h"
#include "UserRecord.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;

// Ids of the form and its controls.
constexpr int IDD_INPUT_PRIVATE_DATA = 110;
constexpr int IDC_REG_OK = 311;
constexpr int IDC_REG_NAME = 350;
constexpr int IDC_REG_NICKNAME = 351;
constexpr int IDC_REG_AGE_GROUP = 352;
constexpr int IDC_REG_MALE = 353;
constexpr int IDC_REG_FEMALE = 354;
constexpr int IDC_REG_ZIP_CODE = 355;
constexpr int IDC_REG_COUNTRY = 356;
constexpr int IDC_REG_EMAIL = 357;
// Bitmaps.
constexpr int IDB_REG_INPUT = 288;
constexpr int IDB_REG_VIEW = 363;
constexpr int IDB_REG_OK_UP = 362;
constexpr int IDB_REG_OK_DOWN = 361;

class CInputPrivateDataDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr QPoint kScreenPos{150, 150};
    static constexpr QSize kSize{400, 400};
    static constexpr QRect kOkRect{320, 315, 71, 67};   // (320,315)-(391,382)
    static constexpr QRect kCloseBox{5, 5, 19, 19};     // (5,5)-(24,24)

    // Input limits, in characters.
    static constexpr int kNameLimit = 31;
    static constexpr int kNicknameLimit = 14;
    static constexpr int kEmailLimit = 63;
    static constexpr int kAgeGroupLimit = 6;
    static constexpr int kZipCodeLimit = 9;
    static constexpr int kCountryLimit = 63;

    // What the form holds when OK is pressed.
    struct Input {
        QString name;
        QString nickname;
        QString email;
        QString ageGroup;      // the selected item's text
        bool ageSelected = false;
        bool male = false;     // the radio buttons' states
        bool female = false;
        QString zipCode;
        QString country;       // the text of the country box
        bool countrySelected = false;  // a list item is the selection
    };

    // The fields a check can refuse; the refused one gets the focus.
    enum class Field { None, Name, Nickname, Email, AgeGroup, Gender, ZipCode, Country };

    // record: written from Name on after a successful input (view mode: read).
    CInputPrivateDataDlg(UserRecord* record, bool viewOnly, QWidget* parent = nullptr);

    void SetLocationText(const char* text);
    void SetTalkId(int talkId) { m_nTalkId = talkId; }

    // The checks of OK in input mode, in their order. Every field that passed
    // before the first failure is already written into record. Returns the
    // message of the first failure, empty when everything passed; refused,
    // when given, names the field that failed. A text with characters that
    // the wire's code page lacks is refused before it is stored, rather than
    // sent with question marks in their place.
    static QString Validate(const Input& input, UserRecord& record, Field* refused = nullptr);
    // The list item (index) whose name, without its leading and trailing
    // blanks, is typed, or starts with typed when prefix is set (ignoring
    // case); -1 when none.
    static int FindCountry(const QString& typed, bool prefix);
    // Empty when text may be used; otherwise the message that says why not.
    static QString CheckCharacters(const QString& text, bool rejectDigits);

    // The age groups and countries offered, in their order, exactly as shown
    // and stored.
    static const QStringList& AgeGroups();
    static const QStringList& Countries();

    // The form's current input.
    Input CurrentInput() const;
    // OK: in input mode the checks (a failure shows its message and keeps
    // the form open), in view mode the end of the form.
    void OnOK();

    bool IsViewOnly() const { return m_bViewOnly; }
    QString LocationText() const;
    int TalkId() const { return m_nTalkId; }

    // The controls, for tests; null in view mode.
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* NicknameEdit() const { return m_pNickname; }
    QLineEdit* EmailEdit() const { return m_pEmail; }
    QComboBox* AgeGroupBox() const { return m_pAgeGroup; }
    QRadioButton* MaleButton() const { return m_pMale; }
    QRadioButton* FemaleButton() const { return m_pFemale; }
    QLineEdit* ZipCodeEdit() const { return m_pZipCode; }
    QComboBox* CountryBox() const { return m_pCountry; }
    CTalkButton* OkButton() { return &m_OkButton; }

    // The registration form being shown, or null.
    static CInputPrivateDataDlg* Current();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreateInputControls();
    // Completes a country typed into the country box and selects its item.
    void CompleteCountry(const QString& typed);
    QWidget* FieldWidget(Field field) const;

    UserRecord* m_pRecord;
    bool m_bViewOnly;
    int m_nTalkId = 0;
    char m_szLocation[32] = {};
    CTalkButton m_OkButton;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pNickname = nullptr;
    QLineEdit* m_pEmail = nullptr;
    QComboBox* m_pAgeGroup = nullptr;
    QRadioButton* m_pMale = nullptr;
    QRadioButton* m_pFemale = nullptr;
    QLineEdit* m_pZipCode = nullptr;
    QComboBox* m_pCountry = nullptr;
    int m_nCountrySelection = -1;  // the list item chosen, -1 once typed over
    QString m_countryTyped;        // what the user typed into the country box, completion aside
    QPixmap m_background;
    bool m_bDragging = false;
    bool m_bInCloseBox = false;
    QPoint m_dragOffset;
};

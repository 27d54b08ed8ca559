// The small skinned popup of invitations and join requests: up to three
// lines of text, a label, a one-line message field and up to three drawn
// buttons. Answering it ends it and posts WM_CLIENT_POPUP_YES (OK: button 1
// or 2, Enter) or WM_CLIENT_POPUP_NO (Cancel: button 3, Escape) with its
// kind to its message target, after leaving the first line of the message
// field in g_szPopupText. The controller that created it destroys it then.
#pragma once

#include "LobbyIds.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

#include <array>

class QLineEdit;

// What a popup shows.
struct PopupContent {
    QString line1;
    QString line2;
    QString line3;
    QString label;                        // above the message field
    std::array<QString, 3> buttons;       // texts of buttons 1-3
    std::array<bool, 3> buttonVisible{};  // which buttons are shown
    bool hasMessageField = false;
};

class CPopupDlg : public QDialog {
    Q_OBJECT
public:
    // owner: the main window (the popup sits at its corner + (187, 318) and
    // stays above it); target: receives 605 / 606.
    CPopupDlg(PopupKind kind, QWidget* owner, QObject* target);
    ~CPopupDlg() override;

    // The texts, buttons and field of a kind. nickname and text are the
    // other user's nickname and message (or reply); line 2 of kind 6 is left
    // to the invitation popup.
    static PopupContent ContentFor(PopupKind kind, const QString& nickname, const QString& text);

    void SetContent(const PopupContent& content) { m_content = content; }
    const PopupContent& Content() const { return m_content; }
    PopupKind Kind() const { return m_kind; }

    // Creates the controls, places and shapes the window and shows it on
    // top. Unless the kind is 6 or 7, the window that had the keyboard focus
    // is told (message 9999, wParam = this window) so that it can bring the
    // popup forward.
    virtual void Create();

    // A number the controller gives the popup; it travels in lParam of 605 /
    // 606 so that an answer can be told from an answer to an older popup.
    void SetSerial(qint64 serial) { m_nSerial = serial; }
    qint64 Serial() const { return m_nSerial; }

    QLineEdit* MessageField() const { return m_pMessage; }
    // The visible button (0-2) under a point, -1 for none.
    int ButtonAt(QPoint p) const;
    bool IsButtonPressed(int button) const { return m_bPressed[static_cast<std::size_t>(button)]; }
    // The popup was answered (OK or Cancel went through).
    bool IsEnded() const { return m_bEnded; }

    virtual void OnOK();
    void OnCancel();

public slots:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

    // Leaves the message field's first line in g_szPopupText.
    void CopyMessageText();
    // Ends the popup and posts msg with the kind.
    void End(int msg);
    QLineEdit* CreateField(const QRect& rect, int id, int maxChars);
    QWidget* Owner() const { return m_pOwner; }

    // Line 2 in green Arial (the invitation popup) or in cyan in the
    // window's own font.
    bool m_bLine2Arial = false;

private:
    PopupKind m_kind;
    QPointer<QWidget> m_pOwner;
    QPointer<QObject> m_pTarget;
    QPointer<QWidget> m_pFocusAtCreation;
    PopupContent m_content;
    QFont m_Font;
    QLineEdit* m_pMessage = nullptr;
    std::array<bool, 3> m_bPressed{};
    int m_nHeld = -1;  // the button the mouse went down on, while it is held
    bool m_bEnded = false;
    qint64 m_nSerial = 0;
};

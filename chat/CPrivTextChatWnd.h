// The private messenger: one top-level window, created hidden with the main
// window and shown on demand, in which the user writes one-to-one messages
// (request 77 through the host), reads the history of every conversation or
// of the partner selected in the drop-down list, opens unread messages one
// at a time, saves the history to a text file and sends a file to the
// partner. Closing only hides it and empties the history; the partner list
// stays.
//
// The buttons are painted from the skin and hit-tested here; each also has
// an invisible stand-in child that carries its accessible name. Window
// message 9999 brings the window to the front with the focus in the input.
#pragma once

#include "CMsgHistory.h"
#include "CPrivateEdit.h"
#include "WindowMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include <array>
#include <cstdint>

class IFileTransferStarter;
class IPrivateMessengerHost;
class QAbstractButton;

class CPrivTextChatWnd : public QWidget, public IWindowMessageTarget {
    Q_OBJECT
public:
    // The painted buttons, in the order they are hit-tested.
    enum Button { CloseButton, SaveButton, RemoveButton, SendFileButton, NewMessageButton, SendButton, ClearButton,
                  kButtonCount };

    // transfer: the file-transfer starter, null when transfers are unavailable.
    CPrivTextChatWnd(IPrivateMessengerHost* host, IFileTransferStarter* transfer, QWidget* parent = nullptr);
    ~CPrivTextChatWnd() override;

    void SetTransferStarter(IFileTransferStarter* transfer) { m_pTransfer = transfer; }

    // ---- What the main window and the user list call --------------------
    void AddPartner(const QString& nick, std::int32_t talkId);
    void MarkPartnerOffline(std::int32_t talkId);
    // Selects the entry whose text is text; false when there is none.
    bool SelectPartnerText(const QString& text);

    // ---- The button actions ----------------------------------------------
    void SendTypedMessage();
    void SaveConversationDialog();
    void CloseMessenger();
    void SendFileToPartner();
    void OpenNextUnread();
    void RemovePartner();
    void ClearInput();
    // The drop-down closed on an entry (or the selection was made in code).
    void OnPartnerSelected();
    // Shows the window (restored if minimised) with the focus in the input.
    void BringToFront();

    void SetNoUnread(bool noUnread);
    bool NoUnread() const { return m_bNoUnread; }
    bool IsUnsaved() const { return m_bUnsaved; }
    bool AutoClear() const { return m_bAutoClear; }
    bool SendOnEnter() const { return m_bSendOnEnter; }
    void SetAutoClear(bool on);
    void SetSendOnEnter(bool on);

    CMsgHistory* History() { return &m_history; }
    CPrivateEdit* Edit() { return &m_edit; }
    QComboBox* Partners() { return &m_partners; }
    QCheckBox* AutoClearBox() { return &m_autoClearBox; }
    QCheckBox* SendOnEnterBox() { return &m_sendOnEnterBox; }
    // The list's entry texts, in order.
    QStringList PartnerTexts() const;
    bool IsPressed(Button b) const { return m_pressed[static_cast<std::size_t>(b)]; }
    // The picture a button shows now.
    int ButtonBitmap(Button b) const;
    static int ButtonAt(QPoint p);

    bool OnWindowMessage(int msg, quint64 wParam, qint64 lParam) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void RunButton(Button b);
    void SetEditWritable(bool writable);
    QString SelectedText() const;
    std::int32_t SelectedId() const;
    int FindEntryById(std::int32_t talkId) const;
    int InsertSorted(const QString& text, std::int32_t talkId);
    void EnsureDisplayAll();

    IPrivateMessengerHost* m_pHost;
    IFileTransferStarter* m_pTransfer;
    CMsgHistory m_history;
    CPrivateEdit m_edit;
    QComboBox m_partners;
    QCheckBox m_autoClearBox;
    QCheckBox m_sendOnEnterBox;
    std::array<QAbstractButton*, kButtonCount> m_standIns{};
    std::array<bool, kButtonCount> m_pressed{};
    QFont m_labelFont;
    QColor m_edgeColour{32, 120, 160};
    bool m_bSendOnEnter = false;
    bool m_bAutoClear = true;
    bool m_bUnsaved = false;
    bool m_bNoUnread = true;
    // A "select a user" or "not online" box is up: the same button again does nothing.
    bool m_bSendBoxOpen = false;
    bool m_bSendFileBoxOpen = false;
};

#include "CPrivTextChatWnd.h"

#include "CPrivateUnreadState.h"
#include "CSkin.h"
#include "CSkinFont.h"
#include "IFileTransferStarter.h"
#include "IPrivateMessengerHost.h"
#include "MessengerIds.h"
#include "PlatformIds.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>

namespace {

// These four tables are indexed by Button value: entry b belongs to the button that
// static_cast<Button>(b) names in the constructor, the mouse handlers and paintEvent.
constexpr std::array<QRect, CPrivTextChatWnd::kButtonCount> kHits{
    kMsgCloseHit, kMsgSaveHit, kMsgRemoveHit, kMsgSendFileHit, kMsgNewHit, kMsgSendHit, kMsgClearHit};
constexpr std::array<QPoint, CPrivTextChatWnd::kButtonCount> kPositions{
    kMsgClosePos, kMsgSavePos, kMsgRemovePos, kMsgSendFilePos, kMsgNewPos, kMsgSendPos, kMsgClearPos};
constexpr std::array<const char*, CPrivTextChatWnd::kButtonCount> kNames{
    "Close", "Save conversation", "Remove partner", "Send file", "Open next unread message", "Send", "Clear"};
constexpr std::array<const char*, CPrivTextChatWnd::kButtonCount> kDescriptions{
    "Hides the messenger and empties the history, asking first whether to save it (Escape)",
    "Saves the history to a text file",
    "Takes the selected partner off the list",
    "Sends a file to the selected partner",
    "Shows the next message that has not been read",
    "Sends the message to the selected partner",
    "Empties the message input"};

// An invisible child standing in for a painted button: it carries the
// button's accessible name, takes the keyboard in its turn (Space or Enter
// press it) and then draws a focus ring; the window paints and hit-tests
// the button itself.
class CPaintedButtonStandIn : public QAbstractButton {
public:
    CPaintedButtonStandIn(const QString& name, const QString& description, const QRect& rect, QWidget* parent)
        : QAbstractButton(parent) {
        setAccessibleName(name);
        setAccessibleDescription(description);
        setText(name);
        setGeometry(rect);
        // Reachable only with Tab, never by a click.
        setFocusPolicy(Qt::TabFocus);
        // Mouse events pass through to the window, whose hit test and pressed-picture handling
        // serve the painted button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Unfocused, it paints nothing, and the painted button below shows through.
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 214, 64), 2, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return or Enter click once per press; auto-repeat is ignored so holding the key fires
        // only one click. Space is left to QAbstractButton.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        // Repaints so the focus ring appears or disappears.
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractButton::focusOutEvent(e);
        update();
    }
};

QString Unwrapped(const QString& text) {
    // "(Ann)" gives "Ann" and "()" gives an empty string; a lone "(" is shorter than 2 and comes
    // back unchanged.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        return text.mid(1, text.size() - 2);
    return text;
}

bool IsWrapped(const QString& text) { return Unwrapped(text) != text; }

}  // namespace

CPrivTextChatWnd::CPrivTextChatWnd(IPrivateMessengerHost* host, IFileTransferStarter* transfer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_pHost(host),
      m_pTransfer(transfer),
      m_history(host ? &host->Unread() : nullptr, this),
      m_edit(this),
      m_partners(this),
      m_autoClearBox(this),
      m_sendOnEnterBox(this) {
    setWindowTitle(QString::fromLatin1(kMessengerTitle));
    setWindowIcon(QIcon(CSkin::Pixmap(IDI_MESSENGER)));
    setFixedSize(kMessengerRect.size());
    move(kMessengerRect.topLeft());
    // Closing this window must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_history.setGeometry(kHistoryRect);
    m_history.setObjectName(QStringLiteral("history"));
    m_history.setAccessibleDescription(
        QStringLiteral("The messages with the partner chosen in the list, or with everybody; arrow keys scroll"));

    m_edit.setGeometry(kEditRect);
    m_edit.SetMaxLength(kMaxPrivateInput);
    m_edit.setAccessibleDescription(QStringLiteral("The message to the chosen partner; the Send button sends it"));
    connect(&m_edit, &CPrivateEdit::sendRequested, this, &CPrivTextChatWnd::SendTypedMessage);

    // Only the closed drop-down shows; its list opens below it.
    m_partners.setGeometry(kPartnerListRect.x(), kPartnerListRect.y(), kPartnerListRect.width(), 21);
    m_partners.setMaxVisibleItems(12);
    m_partners.setAccessibleName(QStringLiteral("Conversation partner"));
    m_partners.setAccessibleDescription(QStringLiteral("Whose conversation the history shows and who gets the message"));
    // Id 0, so SelectedId gives 0 while "Display all" is chosen.
    m_partners.addItem(QString::fromLatin1(kDisplayAll), 0);
    // activated fires only on the user's choice, not on setCurrentIndex, so the code's own changes
    // of selection do not run OnPartnerSelected.
    connect(&m_partners, &QComboBox::activated, this, [this](int) { OnPartnerSelected(); });

    m_autoClearBox.setGeometry(kAutoClearRect);
    m_autoClearBox.setChecked(true);
    m_autoClearBox.setAccessibleName(QStringLiteral("Auto Clear"));
    m_autoClearBox.setAccessibleDescription(QStringLiteral("Empties the input after each message sent"));
    connect(&m_autoClearBox, &QCheckBox::toggled, this, &CPrivTextChatWnd::SetAutoClear);
    m_sendOnEnterBox.setGeometry(kSendOnEnterRect);
    m_sendOnEnterBox.setChecked(false);
    m_sendOnEnterBox.setAccessibleName(QStringLiteral("Send on Enter"));
    m_sendOnEnterBox.setAccessibleDescription(QStringLiteral("Enter sends the message; Shift+Enter starts a new line"));
    connect(&m_sendOnEnterBox, &QCheckBox::toggled, this, &CPrivTextChatWnd::SetSendOnEnter);

    for (int b = 0; b < kButtonCount; ++b) {
        const auto at = static_cast<std::size_t>(b);
        auto* standIn = new CPaintedButtonStandIn(QString::fromLatin1(kNames[at]),
                                                  QString::fromLatin1(kDescriptions[at]), kHits[at], this);
        connect(standIn, &QAbstractButton::clicked, this, [this, b] { RunButton(static_cast<Button>(b)); });
        m_standIns[at] = standIn;
    }
    // Tab goes from the partner to the conversation, the input and its
    // buttons, the options, then the buttons on the right and the top.
    const std::array<QWidget*, 12> tabOrder{&m_partners,
                                            &m_history,
                                            &m_edit,
                                            m_standIns[SendButton],
                                            m_standIns[ClearButton],
                                            &m_autoClearBox,
                                            &m_sendOnEnterBox,
                                            m_standIns[RemoveButton],
                                            m_standIns[SendFileButton],
                                            m_standIns[NewMessageButton],
                                            m_standIns[SaveButton],
                                            m_standIns[CloseButton]};
    // Each pair links one widget to the next, so Tab follows the array from the drop-down to
    // Close.
    for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Private messages to one partner at a time. Escape closes it."));

    const QImage background = CSkin::Pixmap(IDB_MESSENGER_BACKGROUND).toImage();
    // The bottom-centre pixel gives the fill colour; with no picture the colour keeps its default.
    if (!background.isNull()) m_edgeColour = background.pixelColor(background.width() / 2, background.height() - 1);
    m_labelFont = CSkinFont::Make({QStringLiteral("MS Sans Serif")}, 13, 6, 700);
    // Starts on "Display all" with the input read-only, since no partner is chosen yet.
    m_history.SetFilter(QString::fromLatin1(kDisplayAll));
    SetEditWritable(false);
    SetNoUnread(m_bNoUnread);
    // Stays hidden until BringToFront shows it.
    hide();
}

CPrivTextChatWnd::~CPrivTextChatWnd() = default;

// ---------------------------------------------------------------------------
// The partner list

QStringList CPrivTextChatWnd::PartnerTexts() const {
    QStringList texts;
    for (int i = 0; i < m_partners.count(); ++i) texts.append(m_partners.itemText(i));
    return texts;
}

QString CPrivTextChatWnd::SelectedText() const {
    return m_partners.currentIndex() >= 0 ? m_partners.currentText() : QString();
}

std::int32_t CPrivTextChatWnd::SelectedId() const {
    return m_partners.currentIndex() >= 0 ? m_partners.currentData().toInt() : 0;
}

int CPrivTextChatWnd::FindEntryById(std::int32_t talkId) const {
    // Starts at 1 so that "Display all" (id 0) is never matched; the first entry with the id wins.
    for (int i = 1; i < m_partners.count(); ++i)
        if (m_partners.itemData(i).toInt() == talkId) return i;
    return -1;
}

int CPrivTextChatWnd::InsertSorted(const QString& text, std::int32_t talkId) {
    int at = 1;
    while (at < m_partners.count() && QString::compare(m_partners.itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    m_partners.insertItem(at, text, talkId);
    return at;
}

void CPrivTextChatWnd::EnsureDisplayAll() {
    // Drops an existing "Display all" from the top and puts one back there, so index 0 holds it
    // afterwards whether or not it was there before.
    if (m_partners.count() > 0 && m_partners.itemText(0) == QLatin1String(kDisplayAll)) m_partners.removeItem(0);
    m_partners.insertItem(0, QString::fromLatin1(kDisplayAll), 0);
}

void CPrivTextChatWnd::AddPartner(const QString& nickIn, std::int32_t talkId) {
    // The nick is stored as plain text, so the filter and the list use the same form.
    const QString nick = CStringQueuePrivateChat::PlainText(nickIn);
    EnsureDisplayAll();
    int index = FindEntryById(talkId);
    if (index < 0) {
        index = InsertSorted(nick, talkId);
    } else if (IsWrapped(m_partners.itemText(index))) {
        m_partners.setItemText(index, Unwrapped(m_partners.itemText(index)));
    }
    m_partners.setCurrentIndex(index);
    m_history.SetFiltered(true);
    // The filter is the entry's text, read after any unwrapping, so it names the bare nick.
    m_history.SetFilter(m_partners.itemText(index));
    if (m_partners.count() >= 2) SetEditWritable(true);
    update();
}

void CPrivTextChatWnd::MarkPartnerOffline(std::int32_t talkId) {
    const int index = FindEntryById(talkId);
    // An unknown id, or a partner already marked offline, is left alone.
    if (index < 0 || IsWrapped(m_partners.itemText(index))) return;
    m_partners.setItemText(index, QLatin1Char('(') + m_partners.itemText(index) + QLatin1Char(')'));
    update();
}

bool CPrivTextChatWnd::SelectPartnerText(const QString& text) {
    // Only the selection changes; the history's filter is not touched.
    const int index = m_partners.findText(text, Qt::MatchExactly);
    if (index < 0) return false;
    m_partners.setCurrentIndex(index);
    return true;
}

void CPrivTextChatWnd::OnPartnerSelected() {
    m_history.SetFiltered(true);
    // With nothing selected, the first entry is chosen.
    if (m_partners.currentIndex() < 0 && m_partners.count() > 0) m_partners.setCurrentIndex(0);
    const QString text = SelectedText();
    if (text == QLatin1String(kDisplayAll)) {
        m_history.SetFilter(text);
        SetEditWritable(false);
    } else {
        // An offline partner's conversation is shown under the bare nick; the input opens, but
        // SendTypedMessage refuses to send to them.
        m_history.SetFilter(Unwrapped(text));
        SetEditWritable(true);
    }
    // A new partner's conversation is shown from its start.
    m_history.ScrollToTop();
    update();
}

void CPrivTextChatWnd::RemovePartner() {
    const int index = m_partners.currentIndex();
    if (index < 0 || m_partners.itemText(index).isEmpty()) return;
    m_partners.removeItem(index);
    // Selection moves to the entry above; when that is "Display all", the input becomes read-only.
    // Removing entry 0 leaves an empty filter.
    if (index > 0) {
        m_partners.setCurrentIndex(index - 1);
        m_history.SetFilter(Unwrapped(m_partners.itemText(index - 1)));
        if (index - 1 == 0) SetEditWritable(false);
    } else {
        m_history.SetFilter(QString());
    }
    m_history.SetFiltered(true);
    if (m_partners.count() <= 1) SetEditWritable(false);
    update();
}

void CPrivTextChatWnd::SetEditWritable(bool writable) { m_edit.setReadOnly(!writable); }

// ---------------------------------------------------------------------------
// Sending

void CPrivTextChatWnd::SendTypedMessage() {
    if (!m_pHost) return;
    const QString selected = SelectedText();
    // The flag keeps a second box from opening while ShowMessage for the first is still running,
    // should a send come in again meanwhile.
    if (m_history.Filter() == QLatin1String(kDisplayAll) || selected.isEmpty() ||
        selected == QLatin1String(kDisplayAll)) {
        if (m_bSendBoxOpen) return;
        m_bSendBoxOpen = true;
        m_pHost->ShowMessage(QString::fromLatin1(kMsgSelectUser));
        m_bSendBoxOpen = false;
        return;
    }
    if (IsWrapped(selected)) {
        if (m_bSendBoxOpen) return;
        m_bSendBoxOpen = true;
        m_pHost->ShowMessage(QString::fromLatin1(kMsgNotOnline));
        m_bSendBoxOpen = false;
        return;
    }
    m_history.SetAutoScroll(true);
    const std::int32_t recipient = SelectedId();
    // Cut to the smaller of the input limit and the host's limit for this recipient: with limits
    // of 500 and 300, the first 300 characters go.
    const QString text = m_edit.Text().left(std::min(kMaxPrivateInput, m_pHost->MaxMessageLength(recipient)));
    // Empty text sends nothing and skips auto clear.
    if (text.isEmpty()) return;
    if (!m_pHost->SendPrivateMessage(recipient, text)) {
        m_pHost->ShowMessage(QString::fromLatin1(kMsgNotSent));
    } else {
        // The history records the message only after the host accepted it; it is filed under
        // kToPrefix and the selected nick, and marks the conversation unsaved.
        m_history.AddMessage(QString::fromLatin1(kToPrefix), selected, text);
        m_bUnsaved = true;
    }
    // With auto clear on, the input is emptied whether the send worked or failed.
    if (m_bAutoClear) {
        m_edit.clear();
        m_edit.setFocus(Qt::OtherFocusReason);
    }
}

void CPrivTextChatWnd::ClearInput() {
    m_edit.clear();
    // Focus goes back to the input only while a filter is set.
    if (!m_history.Filter().isEmpty()) m_edit.setFocus(Qt::OtherFocusReason);
}

void CPrivTextChatWnd::SetAutoClear(bool on) {
    m_bAutoClear = on;
    // setChecked emits toggled, which calls this again; the check makes that second call stop
    // here.
    if (m_autoClearBox.isChecked() != on) m_autoClearBox.setChecked(on);
}

void CPrivTextChatWnd::SetSendOnEnter(bool on) {
    m_bSendOnEnter = on;
    // The input decides what Enter does.
    m_edit.SetSendOnEnter(on);
    if (m_sendOnEnterBox.isChecked() != on) m_sendOnEnterBox.setChecked(on);
}

// ---------------------------------------------------------------------------
// Unread messages

void CPrivTextChatWnd::SetNoUnread(bool noUnread) {
    m_bNoUnread = noUnread;
    // Shown as "none", the button does nothing: assistive tools and Tab say so.
    if (QAbstractButton* standIn = m_standIns[NewMessageButton]) standIn->setEnabled(!noUnread);
    // Repaints only the new-message button, whose picture depends on this flag.
    update(kMsgNewArea);
}

void CPrivTextChatWnd::OpenNextUnread() {
    if (m_bNoUnread || !m_pHost) return;
    CPrivateUnreadState& unread = m_pHost->Unread();
    // Consumed by the history's next layout, which opens one more message of the block. The count
    // is lowered first, so that layout sees it already lowered.
    unread.m_bRevealUnread = true;
    --unread.m_nUnreadPrivate;
    // The last sender becomes the selected partner and the filter, so the lines outside the block
    // show that conversation.
    AddPartner(m_pHost->LastSenderNick(), m_pHost->LastSenderId());
    if (unread.m_nUnreadPrivate <= 0) {
        // Clamped at zero; with the last message opened, the button shows "none".
        unread.m_nUnreadPrivate = 0;
        SetNoUnread(true);
    }
    SetEditWritable(true);
    m_history.Refresh();
    update();
}

// ---------------------------------------------------------------------------
// Saving and closing

void CPrivTextChatWnd::SaveConversationDialog() {
    if (!m_pHost) return;
    const QString path = m_pHost->AskSaveFileName();
    if (path.isEmpty()) return;
    // Written beside the file and put in its place only when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_pHost->ShowMessage(QString::fromLatin1(kMsgCannotCreate));
        return;
    }
    // The file is committed only if writing worked; on any failure it is discarded, and the
    // conversation stays marked unsaved.
    if (!m_history.Queue()->SaveConversation(file) || !file.commit()) {
        file.cancelWriting();
        m_pHost->ShowMessage(QString::fromLatin1(kMsgWritingError));
        return;
    }
    m_bUnsaved = false;
}

void CPrivTextChatWnd::CloseMessenger() {
    // Asks only if something was sent since the last save. A failed or cancelled save does not
    // stop the close: the history is emptied anyway.
    if (m_bUnsaved && m_pHost && m_pHost->AskYesNo(QString::fromLatin1(kMsgAskSave))) SaveConversationDialog();
    m_history.RemoveAll();
    m_bUnsaved = false;
    // Set before the deferred relayout queued by RemoveAll runs, so that pass sees nothing unread
    // and dissolves any block.
    if (m_pHost) m_pHost->Unread().m_nUnreadPrivate = 0;
    SetNoUnread(true);
    hide();
}

void CPrivTextChatWnd::closeEvent(QCloseEvent* e) {
    // Ignored so the window is neither closed nor destroyed; CloseMessenger hides it instead.
    e->ignore();
    CloseMessenger();
}

// ---------------------------------------------------------------------------
// Sending a file

void CPrivTextChatWnd::SendFileToPartner() {
    // The flag stops a second send attempt while a box of this function is showing.
    if (!m_pHost || m_bSendFileBoxOpen) return;
    auto tell = [this](const char* text) {
        m_bSendFileBoxOpen = true;
        m_pHost->ShowMessage(QString::fromLatin1(text));
        m_bSendFileBoxOpen = false;
    };
    // Each refusal shows one box and returns; tell returns void, so "return tell(...)" is allowed.
    if (!m_pTransfer) return tell(kMsgNoTransfer);
    if (m_history.Filter() == QLatin1String(kDisplayAll)) return tell(kMsgSelectUser);
    std::string address;
    // No address found and an empty address found get different messages.
    if (!m_pHost->FindUserAddress(SelectedId(), &address)) return tell(kMsgNotDetected);
    if (address.empty()) return tell(kMsgSelectParloUser);
    const QString path = m_pHost->AskFileToSend();
    if (path.isEmpty()) return;
    QString error;
    // The starter's own error text is shown when it gives one, the generic message otherwise.
    if (!m_pTransfer->StartSend(address, path, m_pHost->OwnFullName(), kMessengerTransferPort, &error))
        m_pHost->ShowMessage(error.isEmpty() ? QString::fromLatin1(kMsgTransferError) : error);
}

// ---------------------------------------------------------------------------
// Window

void CPrivTextChatWnd::BringToFront() {
    // A minimized window is restored rather than only shown.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // The keyboard goes to the input so the user can type at once.
    m_edit.setFocus(Qt::OtherFocusReason);
    update();
}

bool CPrivTextChatWnd::OnWindowMessage(int msg, quint64, qint64) {
    // Only this message is handled; any other goes on to QWidget::event.
    if (msg != WM_BRING_TO_FRONT) return false;
    BringToFront();
    return true;
}

bool CPrivTextChatWnd::event(QEvent* e) {
    if (DispatchWindowMessage(e, this)) return true;
    return QWidget::event(e);
}

void CPrivTextChatWnd::keyPressEvent(QKeyEvent* e) {
    // Escape answers as the close box does; other keys that reach the window
    // itself (no child took them) go nowhere.
    e->accept();
    // Auto-repeat is ignored, so holding Escape closes the window only once.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) CloseMessenger();
}

int CPrivTextChatWnd::ButtonAt(QPoint p) {
    // If hit rectangles overlap, the first one in table order wins; -1 means no button.
    for (int b = 0; b < kButtonCount; ++b)
        if (kHits[static_cast<std::size_t>(b)].contains(p)) return b;
    return -1;
}

int CPrivTextChatWnd::ButtonBitmap(Button b) const {
    const bool down = m_pressed[static_cast<std::size_t>(b)];
    switch (b) {
    case CloseButton: return down ? IDB_MSG_CLOSE_DOWN : IDB_MSG_CLOSE_UP;
    case SaveButton: return down ? IDB_MSG_SAVE_DOWN : IDB_MSG_SAVE_UP;
    // Shown pressed only while there is a partner besides "Display all".
    case RemoveButton: return down && m_partners.count() > 1 ? IDB_MSG_REMOVE_DOWN : IDB_MSG_REMOVE_UP;
    case SendFileButton: return down ? IDB_MSG_SENDFILE_DOWN : IDB_MSG_SENDFILE_UP;
    // With nothing unread, the "none" picture shows whether pressed or not.
    case NewMessageButton: return m_bNoUnread ? IDB_MSG_NEW_NONE : down ? IDB_MSG_NEW_DOWN : IDB_MSG_NEW_UP;
    case SendButton: return down ? IDB_MSG_SEND_DOWN : IDB_MSG_SEND_UP;
    case ClearButton: return down ? IDB_MSG_CLEAR_DOWN : IDB_MSG_CLEAR_UP;
    default: return 0;
    }
}

void CPrivTextChatWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The window is a little larger than its picture: the rest takes the
    // colour of the picture's bottom edge.
    painter.fillRect(rect(), m_edgeColour);
    // Background first, then every button's picture on top at its own position.
    painter.drawPixmap(0, 0, CSkin::Pixmap(IDB_MESSENGER_BACKGROUND));
    for (int b = 0; b < kButtonCount; ++b)
        painter.drawPixmap(kPositions[static_cast<std::size_t>(b)], CSkin::Pixmap(ButtonBitmap(static_cast<Button>(b))));
    painter.setFont(m_labelFont);
    painter.setPen(Qt::white);
    const int ascent = painter.fontMetrics().ascent();
    // Positions give the top of the text; adding the ascent turns them into baselines.
    painter.drawText(kAutoClearLabelPos + QPoint(0, ascent), QStringLiteral("Auto Clear"));
    painter.drawText(kSendOnEnterLabelPos + QPoint(0, ascent), QStringLiteral("Send on Enter"));
    const QString filter = m_history.Filter();
    // The partner's nick is drawn twice, each copy clipped to a 20-pixel-high strip that ends at
    // the right edge of the history or of the input.
    if (!filter.isEmpty() && filter != QLatin1String(kDisplayAll)) {
        // Plain text, cut to the room the picture leaves for it.
        painter.save();
        painter.setClipRect(QRect(kPartnerNickPos1, QSize(kHistoryRect.right() - kPartnerNickPos1.x(), 20)));
        painter.drawText(kPartnerNickPos1 + QPoint(0, ascent), filter);
        painter.setClipRect(QRect(kPartnerNickPos2, QSize(kEditRect.right() - kPartnerNickPos2.x(), 20)));
        painter.drawText(kPartnerNickPos2 + QPoint(0, ascent), filter);
        painter.restore();
    }
}

void CPrivTextChatWnd::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const int b = ButtonAt(e->position().toPoint());
    if (b < 0) return;
    m_pressed[static_cast<std::size_t>(b)] = true;
    // Repaints just the pressed button: from its picture's position, the size of its hit rectangle
    // plus 2 pixels each way.
    update(QRect(kPositions[static_cast<std::size_t>(b)], kHits[static_cast<std::size_t>(b)].size() + QSize(2, 2)));
}

void CPrivTextChatWnd::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const int b = ButtonAt(e->position().toPoint());
    // A button runs only when it is pressed and released on the same button; releasing elsewhere
    // runs nothing.
    const bool wasPressed = b >= 0 && m_pressed[static_cast<std::size_t>(b)];
    m_pressed.fill(false);
    // Every pressed flag was cleared, so the whole window repaints with all buttons up.
    update();
    if (wasPressed) RunButton(static_cast<Button>(b));
}

void CPrivTextChatWnd::RunButton(Button b) {
    switch (b) {
    case CloseButton: CloseMessenger(); break;
    case SaveButton: SaveConversationDialog(); break;
    case RemoveButton: RemovePartner(); break;
    case SendFileButton: SendFileToPartner(); break;
    case NewMessageButton: OpenNextUnread(); break;
    case SendButton: SendTypedMessage(); break;
    case ClearButton: ClearInput(); break;
    default: break;
    }
}

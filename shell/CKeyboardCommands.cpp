/*
 * Builds one application-wide shortcut per row of a fixed key table and routes each activation to
 * a single handler as a KeyCommand. The same table feeds Bindings and Describe, so the key lists
 * shown to users match the keys that work. A command may have several rows, as online users has
 * with F2 and Ctrl+U.
 */
#include "CKeyboardCommands.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

#include <array>

namespace {

// A function-local static: built on first use and shared by every caller.
const std::array<KeyBinding, 10>& Table() {
    static const std::array<KeyBinding, 10> table{{
        {KeyCommand::OnlineUsers, QKeySequence(Qt::Key_F2), "Online users"},
        {KeyCommand::OnlineUsers, QKeySequence(Qt::CTRL | Qt::Key_U), "Online users"},
        {KeyCommand::Invite, QKeySequence(Qt::CTRL | Qt::Key_I), "Invite the selected user"},
        {KeyCommand::Join, QKeySequence(Qt::CTRL | Qt::Key_J), "Join the selected user's room"},
        {KeyCommand::BackToLobby, QKeySequence(Qt::CTRL | Qt::Key_L), "Back to lobby"},
        {KeyCommand::Sound, QKeySequence(Qt::CTRL | Qt::Key_D), "Sound panel"},
        {KeyCommand::Messenger, QKeySequence(Qt::CTRL | Qt::Key_M), "Private messenger"},
        {KeyCommand::TextChat, QKeySequence(Qt::CTRL | Qt::Key_T), "Room text chat"},
        {KeyCommand::Help, QKeySequence(Qt::Key_F1), "Help"},
        {KeyCommand::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q), "Exit"},
    }};
    return table;
}

}  // namespace

CKeyboardCommands::CKeyboardCommands(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

void CKeyboardCommands::Attach(QWidget* window) {
    if (!window) return;
    for (const KeyBinding& b : Table()) {
        auto* shortcut = new QShortcut(b.keys, window);
        // The docked windows (online users, sound panel, room chat) are
        // windows of their own: the keys work there too, but never in a
        // modal box or form, which blocks the main window.
        shortcut->setContext(Qt::ApplicationShortcut);
        const KeyCommand command = b.command;
        connect(shortcut, &QShortcut::activated, this, [this, command, window] {
            // An open modal box other than window swallows the key, so no command runs behind a
            // dialog.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return;
            if (m_handler) m_handler(command);
        });
    }
}

std::span<const KeyBinding> CKeyboardCommands::Bindings() { return Table(); }

QString CKeyboardCommands::Describe(KeyCommand command) {
    QString what, keys;
    for (const KeyBinding& b : Table()) {
        if (b.command != command) continue;
        if (what.isEmpty()) what = QString::fromLatin1(b.what);
        if (!keys.isEmpty()) keys += QStringLiteral(", ");
        keys += b.keys.toString(QKeySequence::NativeText);
    }
    // Example: OnlineUsers gives "Online users (F2, Ctrl+U)" in the platform's key text; a command
    // with no row gives an empty string.
    return what.isEmpty() ? QString() : what + QStringLiteral(" (") + keys + QLatin1Char(')');
}

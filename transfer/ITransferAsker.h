// What a file transfer needs from its user, on the user-interface thread:
// the accept question, the save dialog, message boxes and a progress view.
// The program's windows implement it (CTransferAsker); tests fake it.
//
// AskAccept, ChooseSavePath and ShowMessage may run a nested event loop
// and return once answered; callers re-check what they hold afterwards.
#pragma once

#include <QString>

#include <functional>

// One transfer's progress window.
class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    // Shows the view with a caption, a file name, the total size and a
    // status line (an empty status leaves the one shown).
    virtual void Show(const QString& caption, const QString& fileName, qint64 size, const QString& status) = 0;
    virtual void SetFile(const QString& fileName, qint64 size, const QString& status) = 0;
    virtual void SetProgress(qint64 bytes) = 0;
    // Takes the view down and frees it; the pointer is dead afterwards.
    virtual void Dismiss() = 0;
};

class ITransferAsker {
public:
    virtual ~ITransferAsker() = default;
    // The yes/no question for an offered file; true for yes.
    virtual bool AskAccept(const QString& question) = 0;
    // Where to save a file offered as name; empty when the user cancels.
    virtual QString ChooseSavePath(const QString& name) = 0;
    // Tells the user something (the end of a transfer).
    virtual void ShowMessage(const QString& text) = 0;
    // A new progress view; onCancel runs when the user confirmed cancelling.
    virtual ITransferProgress* CreateProgress(std::function<void()> onCancel) = 0;
};

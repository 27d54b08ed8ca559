// The private messenger's input: several lines of plain text, at most a set
// number of characters. While "Send on Enter" is on, Return asks for the
// message to be sent instead of starting a new line.
#pragma once

#include <QPlainTextEdit>

class CPrivateEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CPrivateEdit(QWidget* parent = nullptr);

    void SetSendOnEnter(bool on) { m_bSendOnEnter = on; }
    bool SendOnEnter() const { return m_bSendOnEnter; }
    void SetMaxLength(int length);
    int MaxLength() const { return m_nMaxLength; }
    QString Text() const { return toPlainText(); }

signals:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void EnforceLimit();

    bool m_bSendOnEnter = false;
    int m_nMaxLength = 499;
    bool m_bTrimming = false;
};

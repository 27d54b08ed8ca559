// The room chat's input box. Return asks for the line to be sent (the
// window that owns the chat decides, see returnPressed) and Escape does
// nothing; neither reaches the box.
//
// The space bar is also push-to-talk: a user who holds it down while typing
// means to talk. After three space key-downs in a row, the next one (auto
// repeat included) hands the keyboard to the main window (the box's
// grandparent), whose space handling takes over, and takes the typed spaces
// back out of the text. When the space bar is released there, the main
// window calls MoveCaretToEnd, which brings the keyboard back to the box.
#pragma once

#include <QPlainTextEdit>

class CEnterEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CEnterEdit(QWidget* parent = nullptr);

    // Places the box on parent at rect with a control id.
    bool Create(const QRect& rect, QWidget* parent, int id);
    int ControlId() const { return m_nId; }

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);

    // Caret at the end of the text, the keyboard back in the box, and the
    // hand-over forgotten.
    void MoveCaretToEnd();

    bool HasHandedOverSpace() const { return m_bSpaceHandedOver; }
    int SpaceCount() const { return m_nSpaceCount; }

    // The window the space bar is handed to.
    QWidget* MainWindow() const;

signals:
    // Return (or Enter) was pressed in the box.
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void HandOverSpace();

    int m_nId = 0;
    int m_nSpaceCount = 0;
    bool m_bSpaceHandedOver = false;
};

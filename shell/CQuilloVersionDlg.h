// The About box: a small captioned dialog with an empty title and a close
// box, showing the splash picture. It closes with the close box, Enter or
// Escape.
#pragma once

#include <QDialog>

class QLabel;

class CQuilloVersionDlg : public QDialog {
    Q_OBJECT
public:
    // The picture's place inside the dialog (7,7 dialog units).
    static constexpr QPoint kPicturePos{10, 11};

    explicit CQuilloVersionDlg(QWidget* parent = nullptr);
    ~CQuilloVersionDlg() override;

    QLabel* Picture() const { return m_pPicture; }

    // The About box being shown, or null (there is one at a time).
    static CQuilloVersionDlg* Current();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_pPicture;
};

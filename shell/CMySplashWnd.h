// The picture shown while the client starts. It closes itself when its
// timer fires or on any click or key press.
#pragma once

#include <QPixmap>
#include <QWidget>

class CMySplashWnd : public QWidget {
    Q_OBJECT
public:
    CMySplashWnd(int bitmapId, int displayMs);

    // Loads the picture, centres the window and shows it; false (and nothing
    // shown) when the picture is missing.
    bool Create();

    // The splash being shown, if any (the main window raises it).
    static CMySplashWnd* Current();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void End();

    int m_nBitmapId;
    int m_nDisplayMs;
    int m_nTimerId = 0;
    QPixmap m_bitmap;
};

// Turns SIGTERM and SIGINT into a clean quit of the event loop (the account
// database is closed properly), through a self-pipe: the signal handler only
// writes one byte.
#pragma once

#include <QObject>

class QSocketNotifier;

class CShutdownSignal : public QObject {
    Q_OBJECT
public:
    explicit CShutdownSignal(QObject* parent = nullptr);
    ~CShutdownSignal() override;

signals:
    void Requested(int signalNumber);

private:
    QSocketNotifier* m_pNotifier = nullptr;
};

/*
 * Passes each accepted descriptor to the callback rather than wrapping it in a QTcpSocket.
 */
#include "CLinkListener.h"

CLinkListener::CLinkListener(Accept accept, QObject* parent) : QTcpServer(parent), m_accept(std::move(accept)) {}

void CLinkListener::incomingConnection(qintptr fd) { m_accept(static_cast<int>(fd)); }

#pragma once

#include <QHostAddress>
#include <QStringView>

// Writes "<program> listening on <root>" as the first line on standard output and flushes it:
// the scripts and tests that start a local service read its root address from that line.
void announceListening(QStringView program, const QHostAddress &address, quint16 port);

#pragma once

#include <QString>

namespace tw::docs {

// The colour a participant of a shared document is drawn in, from their user id (else their
// name): a string hash over the UTF-16 code units picks one of eight colours, so that everyone
// in a room sees the same person in the same colour without agreeing on it.
QString participantColor(const QString &key);

} // namespace tw::docs

#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace tw::server {

// One field of a multipart/form-data body.
struct FormPart {
    QByteArray name;
    QByteArray fileName; // empty for a plain field
    QByteArray contentType; // empty when the part names none
    QByteArray data;
};

// Reads a multipart/form-data body (RFC 7578): the parts between the boundary lines that the
// `contentType` header names. Nothing when that header names no boundary or the body does not
// follow it to its closing line.
std::optional<QList<FormPart>> readMultipartForm(const QByteArray &contentType, const QByteArray &body);

} // namespace tw::server

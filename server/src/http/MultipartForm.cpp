/*
 * Splits a multipart/form-data body into its parts by walking an index through the bytes. After
 * the opening boundary line, each round reads a part's header block up to the blank line and takes
 * its name, filename and content type from it. It then cuts the data up to the next
 * CRLF-plus-boundary. Any break in that structure returns nothing at all, not the parts read so
 * far.
 */
#include "MultipartForm.h"

namespace tw::server {

namespace {

// The value of `name=` in a header's parameter list, unquoted ("" when absent).
QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    // Each ';'-separated item is matched by its lower-cased key, so `Name="a"` answers a lookup of
    // "name"; the first match wins.
    for (const QByteArray &piece : header.split(';')) {
        const QByteArray item = piece.trimmed();
        const qsizetype equals = item.indexOf('=');
        if (equals < 0 || item.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = item.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::optional<QList<FormPart>> readMultipartForm(const QByteArray &contentType, const QByteArray &body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray boundary = parameter(contentType, "boundary");
    // A missing boundary and one longer than 70 characters both refuse the body.
    if (boundary.isEmpty() || boundary.size() > 70)
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The CRLF before each later boundary belongs to the delimiter, so it is never counted as part
    // of a part's data.
    const QByteArray nextDelimiter = "\r\n" + delimiter;

    QList<FormPart> parts;
    // The first boundary line may follow a preamble, which is ignored.
    qsizetype at = 0;
    if (body.startsWith(delimiter)) {
        at = delimiter.size();
    } else {
        at = body.indexOf(nextDelimiter);
        if (at < 0)
            return std::nullopt;
        at += nextDelimiter.size();
    }
    while (true) {
        // Traced: for boundary "b" and body `--b\r\nContent-Disposition: form-data;
        // name="a"\r\n\r\nhi\r\n--b--`, the one part's data is "hi". After it, `at` lands on "--"
        // and the list of one part is returned.
        if (body.mid(at, 2) == "--")
            return parts; // the closing boundary line
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return std::nullopt;
        FormPart part;
        // Splitting on '\n' leaves a '\r' at the end of each line, which the trim of the value
        // removes. Lines without a colon are skipped.
        for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = parameter(value, "name");
                part.fileName = parameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headersEnd + 4;
        const qsizetype dataEnd = body.indexOf(nextDelimiter, dataStart);
        if (dataEnd < 0)
            return std::nullopt;
        part.data = body.mid(dataStart, dataEnd - dataStart);
        parts.append(std::move(part));
        at = dataEnd + nextDelimiter.size();
    }
}

} // namespace tw::server

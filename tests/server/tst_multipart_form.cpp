// Reading multipart/form-data bodies: the parts a well-formed form holds, binary data with
// boundary-like bytes inside it, and the malformed forms that must be refused.
#include "http/MultipartForm.h"

#include <QTest>

using namespace tw::server;

namespace {

// Boundary XyZ: each body below opens parts with "--XyZ" lines and closes with "--XyZ--".
const QByteArray kType = "multipart/form-data; boundary=XyZ";

} // namespace

class TestMultipartForm : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QByteArray>("lastFileName");
        QTest::addColumn<QByteArray>("lastType");
        QTest::addColumn<QByteArray>("lastData");

        // Boundary-like bytes that are not a boundary line stay in the data.
        const QByteArray binary = QByteArray("\x00\r\n--Xy\r\n-XyZ\xff", 14);
        QTest::newRow("one file") << kType
                                  << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"audio\"; "
                                                "filename=\"recording.webm\"\r\nContent-Type: "
                                                "audio/ogg;codecs=opus\r\n\r\nOggS...\r\n--XyZ--\r\n")
                                  << QByteArrayList { "audio" } << QByteArray("recording.webm")
                                  << QByteArray("audio/ogg;codecs=opus") << QByteArray("OggS...");
        // The media type matches without regard to case and the quoted boundary is unquoted. The
        // preamble before the first boundary is dropped and the unquoted name is read. The file
        // part has no Content-Type, so lastType is empty, and the closing line may lack a trailing
        // CRLF.
        QTest::newRow("quoted boundary, preamble, two parts")
            << QByteArray("Multipart/Form-Data; boundary=\"XyZ\"")
            << QByteArray("ignored preamble\r\n--XyZ\r\ncontent-disposition: form-data; name=model\r\n\r\n"
                          "whisper-1\r\n--XyZ\r\nContent-Disposition: form-data; name=\"file\"; "
                          "filename=\"a.ogg\"\r\n\r\n")
                + binary + QByteArray("\r\n--XyZ--")
            << QByteArrayList { "model", "file" } << QByteArray("a.ogg") << QByteArray() << binary;
        // A part with no bytes between its blank line and the next boundary yields empty data, not
        // a refusal.
        QTest::newRow("empty part") << kType
                                    << QByteArray(
                                           "--XyZ\r\nContent-Disposition: form-data; name=\"audio\"\r\n\r\n"
                                           "\r\n--XyZ--\r\n")
                                    << QByteArrayList { "audio" } << QByteArray() << QByteArray()
                                    << QByteArray();
    }

    void reads()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArrayList, names);
        QFETCH(QByteArray, lastFileName);
        QFETCH(QByteArray, lastType);
        QFETCH(QByteArray, lastData);
        // The result tests false when the form is refused and otherwise holds the parts in body
        // order, so the last part is the one checked below.
        const auto parts = readMultipartForm(contentType, body);
        QVERIFY(parts);
        QByteArrayList got;
        for (const FormPart &part : *parts)
            got << part.name;
        QCOMPARE(got, names);
        QCOMPARE(parts->last().fileName, lastFileName);
        QCOMPARE(parts->last().contentType, lastType);
        QCOMPARE(parts->last().data, lastData);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // A well-formed one-part body; the first three rows pair it with a content type that does
        // not fit it.
        const QByteArray good = "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--XyZ--\r\n";
        QTest::newRow("JSON") << QByteArray("application/json") << good;
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << good;
        // The body contains no "--Other" line, so no part can be found.
        QTest::newRow("other boundary") << QByteArray("multipart/form-data; boundary=Other") << good;
        QTest::newRow("no closing line")
            << kType << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx");
        QTest::newRow("headers never end") << kType << QByteArray("--XyZ\r\nContent-Disposition: form-data");
        // A boundary line must end right after "--XyZ" or "--XyZ--"; extra text on the line is
        // refused.
        QTest::newRow("junk after a boundary") << kType << QByteArray("--XyZjunk\r\n\r\nx\r\n--XyZ--");
        // An empty body has no boundary at all and is refused rather than read as a form with no
        // parts.
        QTest::newRow("empty body") << kType << QByteArray();
    }

    void refuses()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QVERIFY(!readMultipartForm(contentType, body));
    }
};

QTEST_GUILESS_MAIN(TestMultipartForm)
#include "tst_multipart_form.moc"

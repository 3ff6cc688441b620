// The room wire: permission-denied messages, batch markers as the npm provider writes them, the
// frames a large message becomes, and the reassembly of batches with its refusals.
#include "ycrdt/Doc.h"
#include "ycrdt/Error.h"
#include "ycrdt/RoomWire.h"
#include "ycrdt/Sync.h"

#include <QTest>

using namespace ycrdt;
using namespace ycrdt::room;

namespace {
// The lowercase hex form lets the framing rows below be written as hex literals.
QByteArray hex(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex();
}

// i*7 alone repeats every 256 bytes, and adding i/251 breaks that period, so a chunk placed at the
// wrong offset gives different bytes.
Bytes pattern(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(i * 7 + i / 251);
    return out;
}

} // namespace

// The Bytes meta-type registration is needed for QTest data columns of that type.
Q_DECLARE_METATYPE(ycrdt::Bytes)

class TestRoomWire : public QObject {
    Q_OBJECT
private slots:
    void outerFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        Doc empty(1);
        // The first byte is the message kind (00 sync, 01 awareness, 02 permission denied); here
        // it is sync, then step 1 (00), then the state vector of an empty doc with length 01,
        // whose one byte is 00.
        QTest::newRow("sync step 1 of an empty doc")
            << hex(MessageHandler(empty).greeting().front()) << QByteArray("00000100");
        // This is sync (00), then update (02), then the update payload with its length prefix 02.
        QTest::newRow("sync update") << hex(MessageHandler::frameUpdate({ 0, 0 }))
                                     << QByteArray("0002020000");
        // This is kind 01, then the length 01, then the awareness byte 09.
        QTest::newRow("awareness") << hex(MessageHandler::frameAwareness({ 9 })) << QByteArray("010109");
        // This is kind 02, a 00 byte, then the reason as a length-prefixed string: 02 followed by
        // "no" as 6e 6f.
        QTest::newRow("permission denied") << hex(encodePermissionDenied("no")) << QByteArray("0200026e6f");
    }
    void outerFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes, expected);
    }

    void permissionDenied()
    {
        QCOMPARE(decodePermissionDenied(encodePermissionDenied("Sign in again.")).value(), "Sign in again.");
        // A message of another kind gives an empty result rather than an error.
        QVERIFY(!decodePermissionDenied(MessageHandler::frameAwareness({ 1 })));
        Bytes cut = encodePermissionDenied("a longer reason");
        // Dropping the last 3 bytes leaves the string length pointing past the data, which must
        // throw instead of returning a shortened reason.
        cut.resize(cut.size() - 3);
        QVERIFY_THROWS_EXCEPTION(DecodeError, decodePermissionDenied(cut));
    }

    void markers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("count");
        // The first two as JSON.stringify writes them in the npm provider.
        QTest::newRow("start") << R"(y-pk-batch#{"id":"k3x9q","type":"start","size":2500000,"count":3})"
                               << true << int(BatchMarker::Start) << quint64(2500000) << quint64(3);
        QTest::newRow("end") << R"(y-pk-batch#{"id":"k3x9q","type":"end","size":2500000,"count":3})" << true
                             << int(BatchMarker::End) << quint64(2500000) << quint64(3);
        // Only "start" and "end" are accepted types.
        QTest::newRow("other type") << R"(y-pk-batch#{"id":"a","type":"middle","size":1,"count":1})" << false
                                    << 0 << quint64(0) << quint64(0);
        // The prefix alone, or text without the '#' separator, is not a marker.
        QTest::newRow("no json") << "y-pk-batch#" << false << 0 << quint64(0) << quint64(0);
        QTest::newRow("no separator")
            << R"(y-pk-batch{"type":"end"})" << false << 0 << quint64(0) << quint64(0);
        // size and count must be non-negative whole JSON numbers; negative, fractional or quoted
        // values are refused.
        QTest::newRow("negative size") << R"(y-pk-batch#{"id":"a","type":"start","size":-1,"count":1})"
                                       << false << 0 << quint64(0) << quint64(0);
        QTest::newRow("fractional count") << R"(y-pk-batch#{"id":"a","type":"start","size":10,"count":1.5})"
                                          << false << 0 << quint64(0) << quint64(0);
        QTest::newRow("size as text") << R"(y-pk-batch#{"id":"a","type":"start","size":"10","count":1})"
                                      << false << 0 << quint64(0) << quint64(0);
    }
    void markers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto marker = parseBatchMarker(text.toStdString());
        QCOMPARE(marker.has_value(), valid);
        // Rows for invalid markers carry placeholder zeros that are never compared.
        if (!valid)
            return;
        QFETCH(int, type);
        QFETCH(quint64, size);
        QFETCH(quint64, count);
        QCOMPARE(int(marker->type), type);
        QCOMPARE(marker->size, size);
        QCOMPARE(marker->count, count);
        // Every valid row uses the same id, so the expected id is written here once rather than as
        // a column.
        QCOMPARE(marker->id, "k3x9q");
        // Encoding and then parsing must give an equal marker, so each function accepts what the
        // other produces.
        QCOMPARE(parseBatchMarker(encodeBatchMarker(*marker)), marker);
    }

    void framesForSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("chunks"); // empty: sent whole
        // Messages up to 1,000,000 bytes go out as one binary frame; larger ones are cut into
        // 1,000,000-byte chunks with a shorter last one.
        QTest::newRow("small") << 10 << QList<int> {};
        QTest::newRow("exactly one chunk") << 1000000 << QList<int> {};
        QTest::newRow("one byte over") << 1000001 << QList<int> { 1000000, 1 };
        // 2,500,000 bytes gives chunks of 1M, 1M and 500k, so the count is 3.
        QTest::newRow("2.5 MB") << 2500000 << QList<int> { 1000000, 1000000, 500000 };
    }
    void framesForSizes()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, chunks);
        const Bytes message = pattern(size_t(size));
        // "abc" is the batch id, and both markers must carry it.
        const std::vector<Frame> frames = framesFor(message, "abc");
        if (chunks.isEmpty()) {
            QCOMPARE(frames.size(), size_t(1));
            QVERIFY(std::get<Bytes>(frames[0]) == message);
            return;
        }
        // The two extra frames are the start and end text markers around the binary chunks.
        QCOMPARE(frames.size(), size_t(chunks.size() + 2));
        const auto start = parseBatchMarker(std::get<std::string>(frames.front()));
        const auto end = parseBatchMarker(std::get<std::string>(frames.back()));
        QVERIFY(start && end);
        QCOMPARE(
            *start, (BatchMarker { "abc", BatchMarker::Start, uint64_t(size), uint64_t(chunks.size()) }));
        QCOMPARE(*end, (BatchMarker { "abc", BatchMarker::End, uint64_t(size), uint64_t(chunks.size()) }));
        for (int i = 0; i < chunks.size(); ++i)
            QCOMPARE(int(std::get<Bytes>(frames[size_t(i) + 1]).size()), chunks[i]);

        // And they reassemble into the same message.
        BatchAssembler assembler(64 * 1024 * 1024);
        // The 64 MiB limit given to the assembler is far above the largest message here, so no row
        // is refused for size.
        std::optional<Bytes> out;
        for (const Frame &frame : frames) {
            // Frame holds either text or bytes, and each kind goes to its own assembler entry
            // point, as a receiver would route them.
            const auto result = std::holds_alternative<std::string>(frame)
                ? assembler.onText(std::get<std::string>(frame))
                : assembler.onBinary(std::get<Bytes>(frame));
            QVERIFY2(result.error.empty(), result.error.c_str());
            // The last message seen is kept, so a second delivery or a lost one would show in the
            // final comparison.
            if (result.message)
                out = result.message;
        }
        QVERIFY(out && *out == message);
    }

    void assembler_data()
    {
        // "T:<text>" is a text frame, "B:<n>" a binary frame of n bytes: consecutive slices of one
        // pattern, so the order of reassembly shows.
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<int>("delivered"); // bytes of the one message delivered, -1 for none
        QTest::addColumn<bool>("error");
        // The first arg call fills %1 and %2, and the following ones fill %3 and %4 in turn; id
        // defaults to "x".
        const auto marker = [](const char *type, int size, int count, const char *id = "x") {
            return QStringLiteral("T:y-pk-batch#{\"id\":\"%1\",\"type\":\"%2\",\"size\":%3,\"count\":%4}")
                .arg(QLatin1String(id), QLatin1String(type))
                .arg(size)
                .arg(count);
        };
        // Outside a batch, a binary frame is delivered at once.
        QTest::newRow("plain binary") << QStringList { "B:5" } << 5 << false;
        // Text without the batch prefix is neither an error nor part of a message.
        QTest::newRow("stray text is ignored") << QStringList { "T:hello", "B:3" } << 3 << false;
        // Chunks of 4 and 3 bytes add up to the declared 7 and are delivered as one 7-byte
        // message.
        QTest::newRow("batch") << QStringList { marker("start", 7, 2), "B:4", "B:3", marker("end", 7, 2) }
                               << 7 << false;
        QTest::newRow("end without start") << QStringList { marker("end", 4, 1) } << -1 << true;
        // Each of these is refused, and none delivers a message.
        QTest::newRow("fewer chunks than declared")
            << QStringList { marker("start", 8, 2), "B:4", marker("end", 8, 2) } << -1 << true;
        QTest::newRow("chunks over the declared size")
            << QStringList { marker("start", 4, 1), "B:5", marker("end", 4, 1) } << -1 << true;
        QTest::newRow("end names another batch")
            << QStringList { marker("start", 4, 1), "B:4", marker("end", 4, 1, "y") } << -1 << true;
        // The assembler below is built with a 1000-byte limit, so declaring 1001 bytes is refused
        // at the start marker.
        QTest::newRow("declared size over the limit")
            << QStringList { marker("start", 1001, 2) } << -1 << true;
        QTest::newRow("start inside a batch")
            << QStringList { marker("start", 4, 1), marker("start", 4, 1) } << -1 << true;
        // Unlike stray text, a frame with the batch prefix but broken JSON is an error.
        QTest::newRow("malformed marker") << QStringList { "T:y-pk-batch#{" } << -1 << true;
    }
    void assembler()
    {
        QFETCH(QStringList, frames);
        QFETCH(int, delivered);
        QFETCH(bool, error);
        BatchAssembler assembler(1000);
        // Binary frames take consecutive slices of these 100 bytes, so a correct result must equal
        // the first `delivered` bytes of source.
        const Bytes source = pattern(100);
        size_t at = 0;
        std::optional<Bytes> out;
        bool failed = false;
        for (const QString &frame : frames) {
            BatchAssembler::Result result;
            if (frame.startsWith("T:")) {
                result = assembler.onText(frame.mid(2).toStdString());
            } else {
                // "B:n" gives the length of the next slice, and `at` moves past it.
                const size_t n = frame.mid(2).toUInt();
                result = assembler.onBinary(
                    Bytes(source.begin() + ptrdiff_t(at), source.begin() + ptrdiff_t(at + n)));
                at += n;
            }
            // Once any frame reports an error, failed stays true.
            failed = failed || !result.error.empty();
            if (result.message)
                out = result.message;
        }
        QCOMPARE(failed, error);
        QCOMPARE(out ? int(out->size()) : -1, delivered);
        if (out)
            QVERIFY(*out == Bytes(source.begin(), source.begin() + delivered));
        // After a refusal, the assembler must no longer be inside a batch.
        QVERIFY(!assembler.inBatch() || !error);
    }
};

// Unlike the other tests, this one gets a QCoreApplication.
QTEST_GUILESS_MAIN(TestRoomWire)
#include "tst_ycrdt_room_wire.moc"

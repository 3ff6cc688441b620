// lib0 encodings and the JSON text of values, checked against bytes and strings the reference produces.
#include "ycrdt/Any.h"
#include "ycrdt/Decoder.h"
#include "ycrdt/Encoder.h"
#include "ycrdt/Error.h"
#include "ycrdt/Unicode.h"

#include <QTest>

using namespace ycrdt;

// Registering Bytes with the meta-type system is what lets decoderRejectsBadInput_data use it as a
// QTest data column.
Q_DECLARE_METATYPE(ycrdt::Bytes)

namespace {
// The hex text is lowercase, so the expected rows below are written as lowercase hex, and a
// failing QCOMPARE prints both buffers readably.
QByteArray hex(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex();
}
} // namespace

class TestEncoding : public QObject {
    Q_OBJECT
private slots:
    void varUint_data()
    {
        QTest::addColumn<quint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        // Each byte carries 7 value bits, low group first, and its high bit set means another byte
        // follows.
        QTest::newRow("zero") << quint64(0) << QByteArray("00");
        QTest::newRow("7 bits") << quint64(127) << QByteArray("7f");
        // 128 is 1 followed by seven zero bits, so the first byte is 0x80 (zero bits plus
        // continuation) and the second is 0x01.
        QTest::newRow("8 bits") << quint64(128) << QByteArray("8001");
        // The 32 one-bits fill four 7-bit groups (ff each, 28 bits) and leave 4 bits, giving the
        // final 0f.
        QTest::newRow("32 bits") << quint64(0xFFFFFFFF) << QByteArray("ffffffff0f");
        // 53 one-bits fill seven 7-bit groups (49 bits, seven ff bytes) and leave 4 bits, giving
        // the final 0f.
        QTest::newRow("max safe") << quint64((1ull << 53) - 1) << QByteArray("ffffffffffffff0f");
    }
    void varUint()
    {
        QFETCH(quint64, value);
        QFETCH(QByteArray, bytes);
        Encoder enc;
        enc.writeVarUint(value);
        QCOMPARE(hex(enc.data()), bytes);
        Decoder dec(enc.data());
        QCOMPARE(dec.readVarUint(), value);
        // No bytes may remain, so the decoder read exactly what the encoder wrote.
        QVERIFY(!dec.hasContent());
    }

    void varInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        // The first byte holds the continuation bit 0x80, the sign bit 0x40 and 6 value bits;
        // later bytes hold 7 bits each.
        QTest::newRow("zero") << 0.0 << QByteArray("00");
        // Negative zero sets only the sign bit, so it survives as a distinct value instead of
        // collapsing to 00.
        QTest::newRow("negative zero") << -0.0 << QByteArray("40");
        QTest::newRow("63") << 63.0 << QByteArray("3f");
        // 64 needs a seventh bit, so the first byte is 0x80 (zero bits plus continuation) and the
        // rest, 64 >> 6 = 1, becomes 01.
        QTest::newRow("64") << 64.0 << QByteArray("8001");
        QTest::newRow("-1") << -1.0 << QByteArray("41");
        // -64 gives 0x80 | 0x40 with zero low bits, giving c0, then 01 for the remaining 1.
        QTest::newRow("-64") << -64.0 << QByteArray("c001");
        // The low 6 bits give 3f plus continuation, giving bf; the remaining 25 bits fill three ff
        // bytes and a final 0f.
        QTest::newRow("2^31-1") << 2147483647.0 << QByteArray("bfffffff0f");
    }
    void varInt()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        Encoder enc;
        enc.writeVarInt(value);
        QCOMPARE(hex(enc.data()), bytes);
        Decoder dec(enc.data());
        double back = dec.readVarInt();
        QCOMPARE(back, value);
        // Because -0.0 == 0.0 holds for doubles, only this sign check tells the negative-zero row
        // apart from zero.
        QCOMPARE(std::signbit(back), std::signbit(value));
    }

    void anyRoundTrip_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QByteArray>("bytes");
        // Bytes as lib0's writeAny produces them.
        QTest::newRow("integer") << "42" << QByteArray("7d2a");
        QTest::newRow("negative") << "-5" << QByteArray("7d45");
        // Tag 7c carries a big-endian float32, used when the value survives float32 exactly, as
        // 1.5 and 2^32 do.
        QTest::newRow("float32") << "1.5" << QByteArray("7c3fc00000");
        // Tag 7b carries a big-endian float64, as for 0.1 and 2^32 + 1, which float32 cannot hold.
        QTest::newRow("float64") << "0.1" << QByteArray("7b3fb999999999999a");
        QTest::newRow("large integer fits float32") << "4294967296" << QByteArray("7c4f800000");
        QTest::newRow("large integer as float64") << "4294967297" << QByteArray("7b41f0000000100000");
        // The string length counts UTF-8 bytes: "hé" is 3 (68, c3 a9).
        QTest::newRow("string") << "\"hé\"" << QByteArray("770368c3a9");
        // The object bytes are entry count 02, then each key as a length-prefixed string followed
        // by its value: true is 78 and null is 7e.
        QTest::newRow("object keeps key order")
            << "{\"b\":true,\"a\":null}" << QByteArray("760201627801617e");
        // The array is count 02, false (79), then the inner empty array as 75 00.
        QTest::newRow("array") << "[false,[]]" << QByteArray("7502797500");
    }
    void anyRoundTrip()
    {
        QFETCH(QString, json);
        QFETCH(QByteArray, bytes);
        Any v = Any::fromJson(json.toStdString());
        Encoder enc;
        enc.writeAny(v);
        QCOMPARE(hex(enc.data()), bytes);
        Decoder dec(enc.data());
        QVERIFY(dec.readAny() == v);
        // toJson has to give back the exact input text, so key order and number spelling must be
        // kept from parse to print.
        QCOMPARE(QString::fromStdString(v.toJson()), json);
    }

    void jsNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The numbers are printed as JavaScript prints them: the shortest digits that read back
        // the same value, with exponent form below 1e-6 and from 1e21 up.
        QTest::newRow("integer") << 3.0 << "3";
        QTest::newRow("fraction") << 1.25 << "1.25";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("small") << 0.000001 << "0.000001";
        QTest::newRow("smaller") << 1e-7 << "1e-7";
        QTest::newRow("large") << 1e21 << "1e+21";
        // Being below 1e21, this is written out in full with trailing zeros rather than in
        // exponent form.
        QTest::newRow("below 1e21") << 123456789012345680000.0 << "123456789012345680000";
        QTest::newRow("negative") << -2.5e-10 << "-2.5e-10";
    }
    void jsNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(jsNumberToString(value)), text);
    }

    void jsonErrors_data()
    {
        QTest::addColumn<QString>("json");
        // Empty input is an error, not null.
        QTest::newRow("empty") << "";
        QTest::newRow("trailing") << "1 2";
        QTest::newRow("unterminated string") << "\"abc";
        QTest::newRow("bad escape") << "\"\\x\"";
        QTest::newRow("missing value") << "{\"a\":}";
        // 300 nested arrays are past the parser's nesting limit, so it throws instead of recursing
        // on.
        QTest::newRow("too deep") << QString(300, '[') + QString(300, ']');
    }
    void jsonErrors()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, Any::fromJson(json.toStdString()));
    }

    void jsonEscapes()
    {
        Any v = Any::fromJson("\"a\\n\\u00e9\\ud83d\\ude00\\\"\"");
        QCOMPARE(QString::fromStdString(v.toString()), QString::fromUtf8("a\né😀\""));
        // On output only the newline and the quote are escaped; é and the emoji are written as raw
        // UTF-8.
        QCOMPARE(QString::fromStdString(v.toJson()), QString::fromUtf8("\"a\\né😀\\\"\""));
        // With a repeated key, the last value wins and only one entry remains.
        QCOMPARE(Any::fromJson("{\"a\":1,\"a\":2}").toJson(), std::string("{\"a\":2}"));
    }

    void decoderRejectsBadInput_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<QString>("reader");
        // 0x80 announces another byte that never comes.
        QTest::newRow("truncated varuint") << Bytes { 0x80 } << "uint";
        // Nine bytes carry more than 56 bits, which is past the 2^53 limit the decoder keeps.
        QTest::newRow("varuint beyond 2^53")
            << Bytes { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f } << "uint";
        QTest::newRow("string longer than data") << Bytes { 0x05, 'a' } << "string";
        QTest::newRow("unknown any tag") << Bytes { 0x10 } << "any";
        // Array tag 75 with length ff ff ff ff 0f = 2^32 - 1 and no elements behind it must be
        // refused.
        QTest::newRow("absurd array length") << Bytes { 0x75, 0xff, 0xff, 0xff, 0xff, 0x0f } << "any";
        // Each 0x75 is read as an array tag whose length byte is the next 0x75 (117), so the input
        // nests about 1000 levels deep and must throw rather than recurse without end.
        QTest::newRow("deeply nested arrays") << Bytes(2000, 0x75) << "any";
    }
    void decoderRejectsBadInput()
    {
        QFETCH(Bytes, bytes);
        QFETCH(QString, reader);
        Decoder dec(bytes);
        // The reader column picks the method, since raw varuint or string bytes have no tag to
        // tell them apart.
        if (reader == "uint")
            QVERIFY_THROWS_EXCEPTION(DecodeError, dec.readVarUint());
        else if (reader == "string")
            QVERIFY_THROWS_EXCEPTION(DecodeError, dec.readVarString());
        else
            QVERIFY_THROWS_EXCEPTION(DecodeError, dec.readAny());
    }

    void unicode()
    {
        // Invalid UTF-8 becomes U+FFFD; lone surrogates cannot be written as UTF-8 and become U+FFFD too.
        QCOMPARE(sanitizeUtf8("a\xff"
                              "b"),
            std::string("a\xEF\xBF\xBD"
                        "b"));
        std::u16string lone = u"x";
        lone += char16_t(0xD83D);
        QCOMPARE(utf16ToUtf8(lone), std::string("x\xEF\xBF\xBD"));
        // A code point above U+FFFF becomes a surrogate pair, which is two UTF-16 units.
        QCOMPARE(utf8ToUtf16("😀").size(), size_t(2));
    }
};

// The tests need no QApplication, so no application object is created.
QTEST_APPLESS_MAIN(TestEncoding)
#include "tst_ycrdt_encoding.moc"

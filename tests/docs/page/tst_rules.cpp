// The colour of a participant of a shared document. Expected values were worked out by hand from
// the hash rule (h = unit + ((low 32 bits of h) << 5, as signed 32-bit) - h, over UTF-16 units;
// colour |h| mod 8), e.g. "ab": h = 97, then 98 + 3104 - 97 = 3105, 3105 mod 8 = 1;
// "李小龙" (U+674E U+5C0F U+9F99): 26446, 843393, 26186040, mod 8 = 0.
#include "docs/page/ParticipantColor.h"

#include <QtTest>

class tst_rules : public QObject {
    Q_OBJECT

private slots:
    void participantColor_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("color");
        QTest::newRow("empty") << ""
                               << "#10B981";
        QTest::newRow("one letter") << "A"
                                    << "#3B82F6"; // 65 mod 8 = 1
        QTest::newRow("two letters") << "ab"
                                     << "#3B82F6";
        QTest::newRow("diaeresis") << QString::fromUtf8("Zoë") << "#14B8A6"; // 90166 mod 8 = 6
        QTest::newRow("CJK") << QString::fromUtf8("李小龙") << "#10B981";
        // An emoji is two UTF-16 units; each takes part in the hash.
        QTest::newRow("surrogate pair") << QString::fromUtf8("Ana 🚀") << "#F97316"; // 1967175631
        // Past 32 bits h goes negative: |h| is taken (-2480781172 mod 8 = 4).
        QTest::newRow("umlauts, negative") << QString::fromUtf8("Jürgen Müller") << "#8B5CF6";
        QTest::newRow("user id, negative") << "user_2abcXYZ"
                                           << "#EF4444"; // -2768202731
        QTest::newRow("long id, beyond 32 bits") << "user_2NNEqL2nrIRdJ194ndJqAHwEfxC"
                                                 << "#F59E0B";
    }
    void participantColor()
    {
        QFETCH(QString, key);
        QFETCH(QString, color);
        QCOMPARE(tw::docs::participantColor(key), color);
    }
};

QTEST_GUILESS_MAIN(tst_rules)
#include "tst_rules.moc"

// The level meter's root mean square over the newest 512 samples in the 8-bit form, and the
// five bar heights drawn from it.
#include "FakeVoice.h"

#include "cloud/voice/LevelMeter.h"
#include "cloud/voice/VoiceBars.h"

#include <QtTest>

#include <cmath>

using namespace tw::cloud::voice;

class tst_VoiceLevel : public QObject {
    Q_OBJECT

private slots:
    // Rows fit the sample shifted right by eight, flooring, plus 128. For example, −257 floors to
    // −2 and gives 126, while −1 floors to −1 and gives 127.
    void bytes_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("byte");
        QTest::newRow("silence") << 0 << 128;
        QTest::newRow("loudest") << 32767 << 255;
        QTest::newRow("most negative") << -32768 << 0;
        QTest::newRow("just below a step") << 255 << 128;
        QTest::newRow("one step up") << 256 << 129;
        QTest::newRow("smallest negative floors down") << -1 << 127;
        QTest::newRow("one step down") << -256 << 127;
        QTest::newRow("between steps down") << -257 << 126;
    }

    void bytes()
    {
        QFETCH(int, sample);
        QFETCH(int, byte);
        QCOMPARE(int(LevelMeter::toByte(qint16(sample))), byte);
    }

    // Expected levels fit the root mean square of (byte − 128) / 128 over 512 samples, with
    // unheard samples counting as silence. A sample of 200 stays in byte 128 and reads as zero.
    void level_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<double>("level");
        QTest::newRow("nothing heard yet") << QByteArray() << 0.0;
        QTest::newRow("silence") << steadySamples(0, 512) << 0.0;
        QTest::newRow("quiet hiss under one step") << steadySamples(200, 512) << 0.0;
        // 8192 / 256 = 32 steps, so each sample is 32 / 128 = 0.25 from silence.
        QTest::newRow("steady quarter") << steadySamples(8192, 512) << 32.0 / 128;
        QTest::newRow("full scale negative") << steadySamples(-32768, 512) << 1.0;
        // Half the window loud, half not yet filled (silence): sqrt(0.5 × 0.25²).
        QTest::newRow("half a window") << steadySamples(8192, 256) << std::sqrt(0.5) * 0.25;
        // Only the newest 512 samples count.
        QTest::newRow("loud then quiet") << steadySamples(32767, 4000) + steadySamples(0, 512) << 0.0;
        QTest::newRow("quiet then loud") << steadySamples(0, 4000) + steadySamples(-8192, 512) << 0.25;
        // The lone trailing byte is half a sample and is left out of the window.
        QTest::newRow("odd byte left out") << steadySamples(8192, 512) + QByteArray(1, '\x7f') << 0.25;

        // A square wave between +q and −q: every sample is q away from silence.
        QByteArray square;
        for (int i = 0; i < 256; ++i)
            square += steadySamples(16384, 1) + steadySamples(-16384, 1);
        // ±16384 become bytes 192 and 64, each 64 / 128 = 0.5 from silence.
        QTest::newRow("square wave") << square << 0.5;
    }

    void level()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(double, level);
        // Pieces of 333 bytes are odd-sized, so some boundaries split a two-byte sample between
        // two feed calls.
        LevelMeter meter;
        // Fed in uneven pieces, as a device delivers them.
        for (qsizetype at = 0; at < pcm.size(); at += 333)
            meter.feed(pcm.mid(at, 333));
        QVERIFY2(qAbs(meter.level() - level) < 1e-9, qPrintable(QString::number(meter.level())));
        // Reset empties the window, so the level returns to zero.
        meter.reset();
        QCOMPARE(meter.level(), 0.0);
    }

    void bars_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("silence") << 0.0 << QList<double> { 3, 3, 3, 3, 3 };
        // Rows fit a floor of 3 plus level × 35, 56 and 70 from the outer bars inward, each capped
        // at 12. At 0.1 that gives 6.5, 8.6 and 10.
        QTest::newRow("0.2: middle capped, outer 10") << 0.2 << QList<double> { 10, 12, 12, 12, 10 };
        QTest::newRow("0.1") << 0.1 << QList<double> { 6.5, 8.6, 10, 8.6, 6.5 };
        QTest::newRow("loud: all capped") << 1.0 << QList<double> { 12, 12, 12, 12, 12 };
        // A negative level gives no bar below the floor of 3.
        QTest::newRow("below zero stays at the floor") << -0.5 << QList<double> { 3, 3, 3, 3, 3 };
    }

    void bars()
    {
        QFETCH(double, level);
        QFETCH(QList<double>, heights);
        const QList<double> got = voiceBarHeights(level);
        QCOMPARE(got.size(), heights.size());
        // Values such as 8.6 are inexact in binary, so each bar is compared within a tolerance.
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got[i] - heights[i]) < 1e-9,
                qPrintable(QStringLiteral("bar %1: %2").arg(i).arg(got[i])));
    }
};

QTEST_GUILESS_MAIN(tst_VoiceLevel)
#include "tst_VoiceLevel.moc"

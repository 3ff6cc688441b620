// The real microphone capture on whatever this machine has. Without an input device (build
// machines, CI) opening fails at once and the recorder says so; with one, a short recording comes
// back as a well-formed Ogg Opus stream and the device is let go.
#include "OggPageReader.h"

#include "cloud/voice/QtAudioCapture.h"
#include "cloud/voice/VoiceRecorder.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

using namespace tw::cloud;
using namespace tw::cloud::voice;

class tst_QtAudioCapture : public QObject {
    Q_OBJECT

    bool hasMicrophone() const { return !QMediaDevices::defaultAudioInput().isNull(); }

private slots:
    void withoutMicrophoneTheRecorderSaysSo()
    {
        if (hasMicrophone())
            QSKIP("this machine has an input device");
        int sent = 0;
        VoiceServices services([] { return std::make_unique<QtAudioCapture>(); },
            [&sent](const QByteArray &, const QString &) {
                ++sent;
                return QFuture<Reply<QString>>();
            });
        VoiceRecorder recorder;
        recorder.setServices(&services);
        recorder.handleVoiceClick();
        QCOMPARE(recorder.phase(), QStringLiteral("idle"));
        QCOMPARE(recorder.error(), QStringLiteral("Microphone access denied"));
        QCOMPARE(sent, 0);

        // A capture asked to record or finish without a microphone gives nothing and does not fail.
        QtAudioCapture capture;
        QVERIFY(!capture.openMicrophone());
        QVERIFY(!capture.startRecording());
        const Recording nothing = capture.finish();
        QVERIFY(nothing.data.isEmpty());
        capture.close();
    }

    void recordsOggOpus()
    {
        if (!hasMicrophone())
            QSKIP("no input device on this machine");
        QtAudioCapture capture;
        QSignalSpy heard(&capture, &AudioCapture::samples);
        QVERIFY(capture.openMicrophone());
        QVERIFY(capture.startRecording());
        QTest::qWait(700);
        const Recording recording = capture.finish();
        QCOMPARE(recording.mediaType, QStringLiteral("audio/ogg;codecs=opus"));
        const OggReading reading = readOggPages(recording.data);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QVERIFY(reading.pages.size() >= 3);
        QVERIFY(reading.pages.first().packets.first().startsWith("OpusHead"));
        QVERIFY(reading.pages.last().flags & 0x04);
        QVERIFY(heard.count() > 0);
    }
};

QTEST_MAIN(tst_QtAudioCapture)
#include "tst_QtAudioCapture.moc"

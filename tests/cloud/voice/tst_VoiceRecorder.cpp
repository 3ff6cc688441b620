// The voice recorder's steps over a fake microphone and a fake transcription service: every
// message it can show, the smallest recording it sends, the transcript it hands on, and the
// microphone released whenever recording ends.
#include "FakeVoice.h"

#include "cloud/voice/LevelMeter.h"
#include "cloud/voice/VoiceRecorder.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tw::cloud;
using namespace tw::cloud::voice;

namespace {

// Tells the fake transcriber what to answer. None marks rows where no request should be made at
// all.
enum class Answer { None, Text, BackendError, NetworkError };

} // namespace

// Registers the enum as a metatype so the data table can hold it in a column and QFETCH can read
// it back.
Q_DECLARE_METATYPE(Answer)

class tst_VoiceRecorder : public QObject {
    Q_OBJECT

private slots:
    // One row for each way a click-to-record, click-to-stop cycle can end, from the first click
    // failing to an answer arriving.
    void oneRecording_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("canRecord");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("recordedType");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("answerText"); // the transcript, or the failure's message
        QTest::addColumn<QString>("sentType"); // "" when nothing may be sent
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("transcript"); // "" when none may be delivered

        const QString ogg = "audio/ogg;codecs=opus";
        // With no microphone present, the first click fails at once and nothing is recorded or
        // sent.
        QTest::newRow("microphone refused") << false << true << 5000 << ogg << Answer::None << ""
                                            << ""
                                            << "Microphone access denied"
                                            << "";
        // A microphone that is present but cannot record gives its own message, distinct from the
        // refusal.
        QTest::newRow("no recorder") << true << false << 5000 << ogg << Answer::None << ""
                                     << ""
                                     << "Recording not supported in this environment"
                                     << "";
        QTest::newRow("stopped at once") << true << true << 0 << ogg << Answer::None << ""
                                         << ""
                                         << "Nothing was recorded — try again"
                                         << "";
        // The 999 and 1000 rows bracket the threshold: under 1000 bytes nothing is sent and the
        // user is asked to try again.
        QTest::newRow("999 bytes") << true << true << 999 << ogg << Answer::None << ""
                                   << ""
                                   << "Nothing was recorded — try again"
                                   << "";
        QTest::newRow("1000 bytes are sent")
            << true << true << 1000 << ogg << Answer::Text << "Call Sam" << ogg << ""
            << "Call Sam";
        // Surrounding spaces and the newline are trimmed before delivery.
        QTest::newRow("transcript trimmed")
            << true << true << 4000 << ogg << Answer::Text << "  Draft the memo \n"
            << ogg << ""
            << "Draft the memo";
        // A transcript that trims to nothing is reported as unheard and is not delivered.
        QTest::newRow("spaces only") << true << true << 4000 << ogg << Answer::Text << "   \t " << ogg
                                     << "Nothing was heard — try again"
                                     << "";
        // Backend and transport failures both show their message behind the same "Transcription
        // failed: " prefix.
        QTest::newRow("backend error")
            << true << true << 4000 << ogg << Answer::BackendError << "No OpenAI key saved" << ogg
            << "Transcription failed: No OpenAI key saved"
            << "";
        QTest::newRow("network error")
            << true << true << 4000 << ogg << Answer::NetworkError << "Connection refused" << ogg
            << "Transcription failed: Connection refused"
            << "";
        // A recording with no media type goes out labelled audio/webm, while a named type such as
        // audio/mp4 is sent unchanged.
        QTest::newRow("unnamed format sent as webm") << true << true << 4000 << "" << Answer::Text << "Hi"
                                                     << "audio/webm"
                                                     << ""
                                                     << "Hi";
        QTest::newRow("mp4 kept") << true << true << 4000 << "audio/mp4" << Answer::Text << "Hi"
                                  << "audio/mp4"
                                  << ""
                                  << "Hi";
    }

    void oneRecording()
    {
        QFETCH(bool, microphone);
        QFETCH(bool, canRecord);
        QFETCH(int, bytes);
        QFETCH(QString, recordedType);
        QFETCH(Answer, answer);
        QFETCH(QString, answerText);
        QFETCH(QString, sentType);
        QFETCH(QString, error);
        QFETCH(QString, transcript);

        Microphone mic;
        mic.present = microphone;
        mic.canRecord = canRecord;
        mic.recording = QByteArray(bytes, 'x');
        mic.mediaType = recordedType;
        Transcriber transcriber;
        // The fakes report into mic and transcriber, which the test reads after each step through
        // mic.open, mic.current and transcriber.requests.
        const auto services = fakeVoiceServices(mic, transcriber);
        VoiceRecorder recorder;
        recorder.setServices(services.get());
        QSignalSpy delivered(&recorder, &VoiceRecorder::transcribed);

        // If the microphone cannot be opened or recording cannot start, the recorder is already
        // back to idle and the recording branch is skipped.
        recorder.handleVoiceClick();
        if (recorder.phase() == "recording") {
            QVERIFY(mic.open);
            // 8000 / 256 floors to 31 steps above silence, so the level is nonzero before the
            // second click stops recording.
            mic.current->hear(steadySamples(8000, 600));
            QVERIFY(recorder.audioLevel() > 0);
            recorder.handleVoiceClick();
        }
        // Recording has ended one way or another: the device is let go and the meter is at rest.
        QVERIFY(!mic.open);
        QCOMPARE(recorder.audioLevel(), 0.0);

        if (sentType.isEmpty()) {
            QVERIFY(transcriber.requests.isEmpty());
        } else {
            QCOMPARE(transcriber.requests.size(), 1);
            QCOMPARE(transcriber.requests[0].mediaType, sentType);
            // The bytes reach the transcriber exactly as the microphone produced them.
            QCOMPARE(transcriber.requests[0].recording, mic.recording);
            QCOMPARE(recorder.phase(), QStringLiteral("processing"));
            QCOMPARE(recorder.hint(), QStringLiteral("Processing…"));
            recorder.handleVoiceClick(); // disabled meanwhile: nothing happens
            QCOMPARE(transcriber.requests.size(), 1);
            QCOMPARE(recorder.phase(), QStringLiteral("processing"));
            switch (answer) {
            case Answer::Text:
                transcriber.answer(answerText);
                break;
            case Answer::BackendError:
                transcriber.answer(ApiError { answerText, 400 });
                break;
            case Answer::NetworkError:
                transcriber.answer(CallError::transport(answerText));
                break;
            case Answer::None:
                QFAIL("a recording was sent with no answer planned");
            }
            // QTRY_COMPARE runs the event loop until the phase returns to idle, so an answer
            // handled after a turn of the loop still counts.
            QTRY_COMPARE(recorder.phase(), QStringLiteral("idle"));
        }

        QCOMPARE(recorder.phase(), QStringLiteral("idle"));
        QCOMPARE(recorder.error(), error);
        // Success rows expect exactly one transcribed signal, carrying the trimmed text, and every
        // other row expects none.
        if (transcript.isEmpty()) {
            QCOMPARE(delivered.count(), 0);
        } else {
            QCOMPARE(delivered.count(), 1);
            QCOMPARE(delivered[0][0].toString(), transcript);
        }
    }

    // The dialog closing stops everything without sending or delivering, whatever the phase.
    void closingTheDialog_data()
    {
        // The rows stop either before the second click or after it, when the request is already
        // out.
        QTest::addColumn<bool>("whileProcessing");
        QTest::newRow("while recording") << false;
        QTest::newRow("while transcribing") << true;
    }

    void closingTheDialog()
    {
        QFETCH(bool, whileProcessing);
        Microphone mic;
        mic.recording = QByteArray(4000, 'x');
        Transcriber transcriber;
        const auto services = fakeVoiceServices(mic, transcriber);
        VoiceRecorder recorder;
        recorder.setServices(services.get());
        QSignalSpy delivered(&recorder, &VoiceRecorder::transcribed);

        recorder.handleVoiceClick();
        // Loud samples make the level nonzero, so the later check shows that stopping resets the
        // meter.
        mic.current->hear(steadySamples(-12000, 512));
        if (whileProcessing)
            recorder.handleVoiceClick();
        // Stands in for the dialog closing. In the recording row it must leave nothing sent.
        recorder.stopWithoutTranscribing();

        QVERIFY(!mic.open);
        QCOMPARE(recorder.phase(), QStringLiteral("idle"));
        QCOMPARE(recorder.audioLevel(), 0.0);
        QCOMPARE(recorder.error(), QString());
        // In the processing row the request left at the second click, before the stop, so one is
        // counted.
        QCOMPARE(transcriber.requests.size(), whileProcessing ? 1 : 0);
        if (whileProcessing) {
            // The answer that comes back after the dialog closed is dropped, even a failure.
            transcriber.answer(CallError::transport("Connection reset"));
            // The short wait gives a late answer the chance to arrive, and the error must still
            // stay empty.
            QTest::qWait(20);
            QCOMPARE(recorder.error(), QString());
        }
        QCOMPARE(delivered.count(), 0);

        // The next recording starts afresh.
        recorder.handleVoiceClick();
        QCOMPARE(recorder.phase(), QStringLiteral("recording"));
        QVERIFY(mic.open);
    }

    // A new recording clears the last message; so does clearError() (the dialog's typing).
    void errorsClear()
    {
        // Setting present to false makes every open fail until it is set back to true.
        Microphone mic;
        mic.present = false;
        Transcriber transcriber;
        const auto services = fakeVoiceServices(mic, transcriber);
        VoiceRecorder recorder;
        recorder.setServices(services.get());

        recorder.handleVoiceClick();
        QCOMPARE(recorder.error(), QStringLiteral("Microphone access denied"));
        recorder.clearError();
        QCOMPARE(recorder.error(), QString());

        // The refusal repeats, so the error returns. The successful start at the next click clears
        // it without a call to clearError.
        recorder.handleVoiceClick();
        QCOMPARE(recorder.error(), QStringLiteral("Microphone access denied"));
        mic.present = true;
        recorder.handleVoiceClick();
        QCOMPARE(recorder.phase(), QStringLiteral("recording"));
        QCOMPARE(recorder.error(), QString());
        // The hint follows the phase: "Voice input" when idle, "Stop recording" while recording,
        // "Processing…" while transcribing.
        QCOMPARE(recorder.hint(), QStringLiteral("Stop recording"));
    }

    // The microphone going away mid-recording ends it like a refusal.
    void microphoneLost()
    {
        Microphone mic;
        Transcriber transcriber;
        const auto services = fakeVoiceServices(mic, transcriber);
        VoiceRecorder recorder;
        recorder.setServices(services.get());

        recorder.handleVoiceClick();
        mic.current->hear(steadySamples(16000, 512));
        // Samples heard before the loss are not sent. The recorder drops to idle with the
        // refusal's message and releases the device.
        mic.current->loseDevice();
        QCOMPARE(recorder.phase(), QStringLiteral("idle"));
        QCOMPARE(recorder.error(), QStringLiteral("Microphone access denied"));
        QVERIFY(!mic.open);
        QCOMPARE(recorder.audioLevel(), 0.0);
        QVERIFY(transcriber.requests.isEmpty());
    }

    // The level follows the newest 512 samples and the bars follow the level.
    void levelWhileRecording()
    {
        Microphone mic;
        Transcriber transcriber;
        const auto services = fakeVoiceServices(mic, transcriber);
        VoiceRecorder recorder;
        recorder.setServices(services.get());
        QCOMPARE(recorder.hint(), QStringLiteral("Voice input"));

        recorder.handleVoiceClick();
        // Before any samples arrive, all five bars sit at the floor of 3.
        QCOMPARE(recorder.barHeights(), QList<double>({ 3.0, 3.0, 3.0, 3.0, 3.0 }));
        // 6400 / 256 = 25 steps above silence in the 8-bit form: 25 / 128 ≈ 0.195.
        mic.current->hear(steadySamples(6400, 512));
        // 25 / 128 is exact in binary, so an exact comparison holds.
        QCOMPARE(recorder.audioLevel(), 25.0 / 128.0);
        const QList<double> bars = recorder.barHeights();
        QCOMPARE(bars.size(), 5);
        // The middle bar is capped at 12, while the outer bar, 3 + 0.195 × 35 ≈ 9.84, stays below
        // the cap.
        QCOMPARE(bars[2], 12.0);
        QVERIFY(qAbs(bars[0] - (3 + 25.0 / 128.0 * 35)) < 1e-9);
        // 512 silent samples fill the whole window and push out every loud one, so the level is
        // exactly zero.
        mic.current->hear(steadySamples(0, 512));
        QCOMPARE(recorder.audioLevel(), 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_VoiceRecorder)
#include "tst_VoiceRecorder.moc"

#pragma once

#include "cloud/voice/AudioCapture.h"
#include "cloud/voice/LevelMeter.h"
#include "cloud/voice/VoiceBars.h"
#include "cloud/voice/VoiceServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tw::cloud::voice {

// The voice button's state, one per dialog: press once to record from the microphone with a live
// level, press again to send the recording for transcription; the trimmed transcript arrives
// through transcribed(). Every failure ends in "idle" with its message in `error`. The
// microphone is held only while recording: the capture is deleted the moment recording ends,
// fails or the dialog closes.
class VoiceRecorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tw::cloud::voice::VoiceServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged) // "idle", "recording", "processing"
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY levelChanged) // 0 when not recording
    Q_PROPERTY(QList<double> barHeights READ barHeights NOTIFY levelChanged) // five, in pixels
    Q_PROPERTY(QString error READ error NOTIFY errorChanged) // "" for none
    Q_PROPERTY(QString hint READ hint NOTIFY phaseChanged)

public:
    enum class Phase { Idle, Recording, Processing };

    static constexpr qsizetype kSmallestRecording = 1000; // bytes; anything less is a slip

    explicit VoiceRecorder(QObject *parent = nullptr);
    ~VoiceRecorder() override;

    VoiceServices *services() const { return m_services; }
    void setServices(VoiceServices *services);

    Phase phaseValue() const { return m_phase; }
    QString phase() const;
    double audioLevel() const { return m_level; }
    QList<double> barHeights() const { return voiceBarHeights(m_level); }
    QString error() const { return m_error; }
    QString hint() const;

    // The button: starts recording when idle, stops and transcribes while recording, and does
    // nothing while a transcription is under way.
    Q_INVOKABLE void handleVoiceClick();
    Q_INVOKABLE void clearError();
    // The dialog closed: drops any recording unsent, releases the microphone, forgets a
    // transcription still under way and returns to "idle" without an error.
    Q_INVOKABLE void stopWithoutTranscribing();

signals:
    void servicesChanged();
    void phaseChanged();
    void levelChanged();
    void errorChanged();
    void transcribed(const QString &text);

private:
    void startRecording();
    void stopAndTranscribe();
    void fail(const QString &message);
    void release();
    void setPhase(Phase phase);
    void setError(const QString &error);
    void setLevel(double level);

    QPointer<VoiceServices> m_services;
    std::unique_ptr<AudioCapture> m_capture;
    LevelMeter m_meter;
    Phase m_phase = Phase::Idle;
    double m_level = 0;
    QString m_error;
    // Bumped whenever an answer still on its way must be ignored (the dialog closed meanwhile).
    quint64 m_generation = 0;
};

} // namespace tw::cloud::voice

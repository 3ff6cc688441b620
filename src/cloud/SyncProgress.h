#pragma once

#include <QString>

namespace tw::cloud {

// Where the current or last sync run of the workspace is: "idle", "scanning", "uploading" and
// "downloading" (with done, total and the file's relative path), "finalising", "done" (with the
// counts) or "error" (with the message). `conflicts` counts the copies kept beside a file that
// changed on two sides in the run that ended "done".
struct SyncProgress {
    QString phase = QStringLiteral("idle");
    int done = 0;
    int total = 0;
    QString file;
    int uploadedCount = 0;
    int downloadedCount = 0;
    int conflicts = 0;
    QString message;

    static SyncProgress of(const QString &phase)
    {
        SyncProgress progress;
        progress.phase = phase;
        return progress;
    }
    static SyncProgress transfer(const QString &phase, int done, int total, const QString &file)
    {
        SyncProgress progress = of(phase);
        progress.done = done;
        progress.total = total;
        progress.file = file;
        return progress;
    }
    static SyncProgress error(const QString &message)
    {
        SyncProgress progress = of(QStringLiteral("error"));
        progress.message = message;
        return progress;
    }
    // Scanning, uploading, downloading or finalising.
    bool active() const
    {
        return phase == QLatin1String("scanning") || phase == QLatin1String("uploading")
            || phase == QLatin1String("downloading") || phase == QLatin1String("finalising");
    }
    friend bool operator==(const SyncProgress &, const SyncProgress &) = default;
};

} // namespace tw::cloud

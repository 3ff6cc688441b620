#pragma once

#include <QtGlobal>

#include <optional>

namespace tw::vault {

// A document file's size and times as they were when the index last read it. While a file keeps
// its stamp it has not been written (the change time moves with every write, and no program can
// set it back), so the start-up pass need not read it again.
struct DocFileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const DocFileStamp &, const DocFileStamp &) = default;

    // A file written this shortly before it was read may be written again within the same tick
    // of a coarse file-system clock, leaving the same stamp: such a stamp is not kept.
    static constexpr qint64 kSettleNs = 2'000'000'000;

    // The stamp to keep for a file read at `readAtNs`, or none while the file is that fresh.
    static std::optional<DocFileStamp> settled(const DocFileStamp &stamp, qint64 readAtNs)
    {
        if (qMax(stamp.modifiedNs, stamp.changedNs) >= readAtNs - kSettleNs)
            return std::nullopt;
        return stamp;
    }
};

} // namespace tw::vault

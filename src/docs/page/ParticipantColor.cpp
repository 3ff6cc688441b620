#include "docs/page/ParticipantColor.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace tw::docs {

QString participantColor(const QString &key)
{
    static const std::array<const char *, 8> palette { "#10B981", "#3B82F6", "#F59E0B", "#EF4444", "#8B5CF6",
        "#EC4899", "#14B8A6", "#F97316" };
    // h is 64-bit; each step shifts its low 32 bits left by five within 32 bits (as a script
    // engine's `<<` does) and then takes h = unit + shifted - h.
    std::int64_t h = 0;
    for (const QChar unit : key) {
        const auto low = static_cast<std::uint32_t>(h);
        const auto shifted = static_cast<std::int32_t>(low << 5);
        h = std::int64_t(unit.unicode()) + shifted - h;
    }
    const std::uint64_t magnitude = h < 0 ? std::uint64_t(0) - std::uint64_t(h) : std::uint64_t(h);
    return QString::fromLatin1(palette.at(magnitude % palette.size()));
}

} // namespace tw::docs

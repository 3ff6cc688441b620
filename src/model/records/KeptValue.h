#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <utility>

namespace tw::model {

// A value of a small closed vocabulary read from files and the index. Text this version does not
// know (a newer version's value, a hand edit) is kept as written, so saving the record again does
// not lose it; the rest of the program sees it as `fallback`. `Vocabulary` supplies the table:
// `static constexpr std::array<std::pair<Enum, QLatin1String>, N> texts` and `fallback`.
template <typename Vocabulary> class KeptValue : public Vocabulary {
public:
    using Value = typename Vocabulary::Value;

    constexpr KeptValue(Value value = Vocabulary::fallback)
        : m_value(value)
    {
    }

    static KeptValue fromText(const QString &text)
    {
        for (const auto &[value, name] : Vocabulary::texts) {
            if (text == name)
                return KeptValue(value);
        }
        KeptValue unknown(Vocabulary::fallback);
        unknown.m_unknownText = text;
        return unknown;
    }

    // The value, or the fallback it is treated as when the text was unknown.
    Value value() const { return m_value; }
    bool isKnown() const { return m_unknownText.isEmpty(); }
    // What files, the index and the wire carry: the value's name, or the unknown text unchanged.
    QString text() const
    {
        if (!isKnown())
            return m_unknownText;
        for (const auto &[value, name] : Vocabulary::texts) {
            if (value == m_value)
                return name;
        }
        return {};
    }

    // An unknown text equals only the same text, never a known value.
    bool operator==(const KeptValue &other) const
    {
        return m_value == other.m_value && m_unknownText == other.m_unknownText;
    }

private:
    Value m_value;
    QString m_unknownText;
};

} // namespace tw::model

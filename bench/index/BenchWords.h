#pragma once

// The generated text the index benchmarks write and search.
#include <QString>
#include <QStringList>

#include <random>

namespace bench {

// A vocabulary of made-up words, so prefix searches hit a realistic share of documents.
class Words {
public:
    explicit Words(unsigned seed)
        : m_rng(seed)
    {
        // 40 syllables, 2 to 4 per word: about as many words share a 4-letter prefix as in English.
        static const char *syllables[]
            = { "ka", "lo", "mi", "ren", "sa", "tor", "ve", "qu", "pla", "nis", "dor", "ex", "fi", "gra",
                  "hu", "jo", "mar", "ne", "pri", "stu", "bel", "cro", "dun", "eth", "gol", "hax", "ix",
                  "kro", "lum", "mox", "nub", "orp", "pez", "rix", "sol", "tam", "ulk", "vin", "wex", "zor" };
        std::uniform_int_distribution<int> syl(0, 39), len(2, 4);
        for (int i = 0; i < 8000; ++i) {
            QString w;
            for (int n = len(m_rng); n > 0; --n)
                w += QLatin1String(syllables[syl(m_rng)]);
            m_words.append(w);
        }
    }
    const QString &any()
    {
        // Zipf-like: a few words are common, most are rare.
        std::uniform_real_distribution<double> u(0, 1);
        const double x = u(m_rng);
        return m_words.at(int(x * x * x * (m_words.size() - 1)));
    }
    const QString &uniform()
    {
        std::uniform_int_distribution<qsizetype> pick(0, m_words.size() - 1);
        return m_words.at(pick(m_rng));
    }
    QString text(int chars)
    {
        QString t;
        while (t.size() < chars)
            t += any() + (t.size() % 97 < 6 ? QStringLiteral(".\n") : QStringLiteral(" "));
        return t;
    }
    std::mt19937 &rng() { return m_rng; }

private:
    std::mt19937 m_rng;
    QStringList m_words;
};

} // namespace bench

/*
 * Holds the fixed list of business-context sections, in page order, each with its id, file name,
 * title, description, placeholder and guidance lines. It also builds a section's path relative to
 * a workspace folder. The list's indexes double as row indexes, because callers look sections up
 * with businessSections().at(i).
 */
#include "docs/context/BusinessSections.h"

namespace tw::docs {

const QList<BusinessSection> &businessSections()
{
    // A function-local static is built once, on the first call, and every caller shares the same
    // list. The field order follows BusinessSection: id, fileName, title, description,
    // placeholder, guidance. The file name need not match the id, as with "brand" and
    // "brand-voice.md".
    static const QList<BusinessSection> sections {
        { "company", "company.md", "Company Overview", "What the business does, its stage, size, and model.",
            "Describe your company…",
            { "Business model — B2B, B2C, marketplace, services",
                "Stage and size — team count, revenue range, founding year", "Industry and geography",
                "Core value proposition in one or two sentences" } },
        { "strategy", "strategy.md", "Strategy & Priorities", "Current strategic focus, goals, and OKRs.",
            "Our current priority is…",
            { "Top 3 priorities right now", "Current OKRs or quarterly goals with targets",
                "What success looks like in 12 months", "Known constraints or blockers" } },
        { "products", "products.md", "Products & Services",
            "What you sell, pricing tiers, and key differentiators.", "Our main product is…",
            { "Product or service names and one-line descriptions",
                "Pricing model — subscription, one-time, usage-based",
                "Key features and what makes you different", "What is on the roadmap" } },
        { "customers", "customers.md", "Customers & ICP",
            "Who you serve, ideal customer profile, key segments.", "Our ideal customer is…",
            { "Ideal customer profile — company size, role, industry",
                "Key customer segments and their needs", "Common pain points and jobs to be done",
                "Notable customers if comfortable sharing" } },
        { "brand", "brand-voice.md", "Brand & Voice",
            "Brand values, tone of voice, and messaging principles.", "Our brand voice is…",
            { "Brand values — three to five words that define you",
                "Tone of voice — e.g. direct, warm, expert, irreverent", "What to avoid in communications",
                "An example sentence written in your brand voice" } },
        { "metrics", "metrics.md", "Metrics & KPIs", "What you track, current performance, and targets.",
            "Our North Star metric is…",
            { "North Star metric and current value", "Supporting metrics with current values and targets",
                "Reporting cadence — daily, weekly, monthly",
                "Data sources — which tools or dashboards you use" } },
    };
    // The reference stays valid for the whole program, because the list is static.
    return sections;
}

QString businessContextPath(const BusinessSection &section)
{
    // The result has no leading slash, for example "Business Context/brand-voice.md", so callers
    // join it to a workspace folder with "/".
    return QStringLiteral("%1/%2").arg(QLatin1String(kBusinessContextFolder), section.fileName);
}

} // namespace tw::docs

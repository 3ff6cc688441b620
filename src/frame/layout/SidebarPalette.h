/*
 * Supplies the sidebar and workspace-list colours for a light or a dark theme, switched by the
 * single `m_dark` flag. Each getter reads the flag when it is called, so no colour is cached, and
 * every property notifies through the one `changed` signal, so a single emission makes QML re-read
 * all of them. Opaque colours come from `pick`, which parses one of two hex strings. Translucent
 * ones are built by `rgba` from channel values and an alpha fraction.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace tw::frame {

// The sidebar's own colours, which differ from the page palette on purpose (a warm paper sidebar
// in the light theme, a deep slate one in the dark), and the workspace list's warm colours: one
// table per theme, chosen by `dark`.
class SidebarPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor dim READ dim NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor active READ active NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor bottomBar READ bottomBar NOTIFY changed)
    Q_PROPERTY(QColor listBackground READ listBackground NOTIFY changed)
    Q_PROPERTY(QColor listBorder READ listBorder NOTIFY changed)
    Q_PROPERTY(QColor listHeading READ listHeading NOTIFY changed)
    Q_PROPERTY(QColor listText READ listText NOTIFY changed)
    Q_PROPERTY(QColor listHover READ listHover NOTIFY changed)
    Q_PROPERTY(QColor listAction READ listAction NOTIFY changed)
public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor background() const { return pick("#F0EBE3", "#0F172A"); }
    QColor border() const { return pick("#D8CFBF", "#1E293B"); }
    QColor text() const { return pick("#334155", "#FAF8F4"); }
    // The one colour that is the same in both themes: it ignores `m_dark`, so toggling the theme
    // never changes it.
    QColor muted() const { return QColor(0x64, 0x74, 0x8B); }
    QColor dim() const { return pick("#334155", "#CBD5E1"); }
    // Both themes give a translucent hover. For example, the dark alpha of 0.8 becomes about 204
    // of 255, so the panel colour underneath still shows through.
    QColor hover() const { return m_dark ? rgba(0x1E, 0x29, 0x3B, 0.8) : rgba(0xFA, 0xF8, 0xF4, 0.7); }
    // Dark uses an opaque colour while light stays translucent, so a light-theme active row still
    // blends with the sidebar background.
    QColor active() const { return m_dark ? QColor(0x1E, 0x29, 0x3B) : rgba(0xFA, 0xF8, 0xF4, 0.85); }
    QColor divider() const { return m_dark ? rgba(0x33, 0x41, 0x55, 0.6) : rgba(0xC8, 0xBF, 0xAF, 0.5); }
    QColor bottomBar() const { return m_dark ? rgba(0x09, 0x10, 0x20, 0.5) : rgba(0xE6, 0xDE, 0xD3, 0.5); }
    QColor listBackground() const { return pick("#F5EDD8", "#201A10"); }
    QColor listBorder() const { return pick("#D6C9B0", "#2C2419"); }
    QColor listHeading() const { return pick("#8A7060", "#7A6858"); }
    QColor listText() const { return pick("#4A3728", "#D4C0A0"); }
    QColor listHover() const { return pick("#EDE3CC", "#2A2218"); }
    QColor listAction() const { return pick("#6B5744", "#B89A7A"); }

signals:
    void changed();

private:
    // Returns the `dark` string when `m_dark` is set and `light` otherwise. For example,
    // `background()` with `m_dark` true parses the second argument. Both arguments must be valid
    // colour strings for QColor to parse.
    QColor pick(const char *light, const char *dark) const
    {
        return QColor(QLatin1String(m_dark ? dark : light));
    }
    // Builds the colour from full channels first and then sets alpha as a fraction from 0 to 1,
    // because QColor's three-channel constructor always starts fully opaque.
    static QColor rgba(int r, int g, int b, qreal alpha)
    {
        QColor color(r, g, b);
        color.setAlphaF(float(alpha));
        return color;
    }
    // Starts false, so every getter returns the light table until `dark` is written.
    bool m_dark = false;
};

} // namespace tw::frame

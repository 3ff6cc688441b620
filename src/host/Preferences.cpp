/*
 * Wraps one QSettings store, either the native per-user one or a named INI file, and gives text
 * values by key. setValue and remove emit changed only when the stored data really changes, so
 * listeners are not woken by rewrites of the same text.
 */
#include "Preferences.h"

namespace tw::host {

Preferences::Preferences(QObject *parent)
    : QObject(parent)
    , m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("com.tarnwick.app"),
          QStringLiteral("Tarnwick"))
{
}

Preferences::Preferences(const QString &settingsFile, QObject *parent)
    : QObject(parent)
    , m_settings(settingsFile, QSettings::IniFormat)
{
}

QString Preferences::value(const QString &key, const QString &fallback) const
{
    return m_settings.value(key, fallback).toString();
}

bool Preferences::contains(const QString &key) const
{
    return m_settings.contains(key);
}

void Preferences::setValue(const QString &key, const QString &value)
{
    // A missing key always counts as a change, even when the new value is empty, so a first write
    // is stored and announced.
    if (m_settings.contains(key) && m_settings.value(key).toString() == value)
        return;
    m_settings.setValue(key, value);
    emit changed(key);
}

void Preferences::remove(const QString &key)
{
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    emit changed(key);
}

QStringList Preferences::keysWithPrefix(const QString &prefix) const
{
    QStringList keys;
    for (const QString &key : m_settings.allKeys())
        if (key.startsWith(prefix))
            keys.append(key);
    return keys;
}

void Preferences::sync()
{
    m_settings.sync();
}

} // namespace tw::host

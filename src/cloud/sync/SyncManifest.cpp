#include "SyncManifest.h"

#include "SyncCrypto.h"

#include <nlohmann/json.hpp>

namespace tw::cloud::sync {

using Json = nlohmann::ordered_json;

QByteArray SyncManifest::toJson() const
{
    Json entries = Json::object();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const ManifestEntry &entry = it.value();
        entries[it.key().toStdString()]
            = Json { { "path", entry.path.toStdString() }, { "contentHash", entry.contentHash.toStdString() },
                  { "updatedAt", entry.updatedAt.toStdString() }, { "size", entry.size } };
    }
    const Json manifest { { "version", kVersion }, { "updatedAt", updatedAt.toStdString() },
        { "files", entries } };
    return QByteArray::fromStdString(manifest.dump());
}

std::optional<SyncManifest> SyncManifest::fromJson(const QByteArray &json)
{
    const Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
    if (!parsed.is_object() || parsed.value("version", Json()) != Json(kVersion))
        return std::nullopt;
    const auto listed = parsed.find("files");
    if (listed == parsed.end() || !listed->is_object())
        return std::nullopt;
    SyncManifest manifest;
    if (const auto at = parsed.find("updatedAt"); at != parsed.end() && at->is_string())
        manifest.updatedAt = QString::fromStdString(at->get<std::string>());
    for (const auto &[id, value] : listed->items()) {
        const QString fileId = QString::fromStdString(id);
        if (!SyncCrypto::isFileId(fileId) || !value.is_object())
            return std::nullopt;
        const auto path = value.find("path");
        const auto hash = value.find("contentHash");
        const auto updated = value.find("updatedAt");
        const auto size = value.find("size");
        if (path == value.end() || !path->is_string() || hash == value.end() || !hash->is_string()
            || updated == value.end() || !updated->is_string() || size == value.end()
            || !size->is_number_integer())
            return std::nullopt;
        ManifestEntry entry { QString::fromStdString(path->get<std::string>()),
            QString::fromStdString(hash->get<std::string>()),
            QString::fromStdString(updated->get<std::string>()), size->get<qint64>() };
        if (!SyncCrypto::isFileId(entry.contentHash))
            return std::nullopt;
        manifest.files.insert(fileId, std::move(entry));
    }
    return manifest;
}

} // namespace tw::cloud::sync

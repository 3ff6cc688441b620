/*
 * Backs the provider-key panel: a flat list model of the stored keys, plus the add form's flags
 * and messages that the view reads as properties. Each action goes through the backend's keys
 * service, and save, makeDefault and remove each end in a reload that replaces the whole list.
 * Test results are kept in a hash keyed by key id, apart from the key list, so a reload does not
 * clear them. setTest is the one place that changes them and repaints the row. Every property
 * change is announced through the single stateChanged signal.
 */
#include "KeysPanelModel.h"

#include "cloud/BackendClient.h"

namespace tw::cloud::settings {

KeysPanelModel::KeysPanelModel(BackendClient &backend, QObject *parent)
    : QAbstractListModel(parent)
    , m_backend(backend)
{
}

int KeysPanelModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows, so any valid parent has none.
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant KeysPanelModel::data(const QModelIndex &index, int role) const
{
    // Indexes from other models, out-of-range rows and child indexes get an empty QVariant, as do
    // unknown roles below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProviderKey &key = m_keys.at(index.row());
    // A key with no entry here has never been tested, or its shown result has already expired.
    const auto test = m_tests.constFind(key.id);
    const bool tested = test != m_tests.cend();
    switch (role) {
    case IdRole:
        return key.id;
    case ProviderLabelRole:
        // Any provider other than "anthropic" is labelled and coloured as OpenAI.
        return key.provider == QLatin1String("anthropic") ? QStringLiteral("Anthropic")
                                                          : QStringLiteral("OpenAI");
    case ProviderColorRole:
        return key.provider == QLatin1String("anthropic") ? QStringLiteral("amber") : QStringLiteral("green");
    case FingerprintRole:
        return key.keyFingerprint;
    case LabelRole:
        // An absent label and an empty one are treated the same, here and in HasLabelRole.
        return key.label && !key.label->isEmpty() ? *key.label : QStringLiteral("No label");
    case HasLabelRole:
        return key.label && !key.label->isEmpty();
    case IsDefaultRole:
        return key.isDefault;
    case StatusRole:
        return key.status;
    case StatusToneRole:
        // Only "active" and "invalid" get a tone; every other status is neutral.
        return key.status == QLatin1String("active") ? QStringLiteral("good")
            : key.status == QLatin1String("invalid") ? QStringLiteral("bad")
                                                     : QStringLiteral("neutral");
    case TestTextRole:
        if (!tested)
            return QStringLiteral("Test");
        // While a test runs the button text is empty, so the view can show a busy state from
        // TestingRole instead.
        return *test == Test::Testing ? QString()
            : *test == Test::Valid    ? QStringLiteral("Valid ✓")
                                      : QStringLiteral("Invalid ✗");
    case TestingRole:
        return tested && *test == Test::Testing;
    case TestToneRole:
        return !tested || *test == Test::Testing ? QString()
            : *test == Test::Valid               ? QStringLiteral("good")
                                                 : QStringLiteral("bad");
    default:
        return {};
    }
}

QHash<int, QByteArray> KeysPanelModel::roleNames() const
{
    return { { IdRole, "keyId" }, { ProviderLabelRole, "providerLabel" },
        { ProviderColorRole, "providerColor" }, { FingerprintRole, "fingerprint" },
        { LabelRole, "labelText" }, { HasLabelRole, "hasLabel" }, { IsDefaultRole, "isDefault" },
        { StatusRole, "status" }, { StatusToneRole, "statusTone" }, { TestTextRole, "testText" },
        { TestingRole, "testing" }, { TestToneRole, "testTone" } };
}

void KeysPanelModel::setProvider(const QString &provider)
{
    if (m_provider == provider)
        return;
    m_provider = provider;
    emit stateChanged();
}

QString KeysPanelModel::saveButtonText() const
{
    return m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save");
}

void KeysPanelModel::reload()
{
    // loading stays true until the list reply arrives; a second reload meanwhile sends another
    // request, and each reply resets the list.
    m_loading = true;
    emit stateChanged();
    m_backend.keys().list().then(this, [this](const Reply<QList<ProviderKey>> &reply) {
        // A full reset rather than row inserts, since the whole list is replaced with each reply.
        beginResetModel();
        m_keys = reply ? reply.value() : QList<ProviderKey>(); // a failed load shows an empty list
        endResetModel();
        m_loading = false;
        emit stateChanged();
    });
}

void KeysPanelModel::openForm()
{
    m_formOpen = true;
    m_success.clear(); // a confirmation from an earlier save goes when the form opens again
    m_error.clear();
    emit stateChanged();
}

void KeysPanelModel::cancelForm()
{
    m_formOpen = false;
    m_error.clear();
    m_success.clear();
    emit stateChanged();
}

void KeysPanelModel::save(const QString &key, const QString &label)
{
    // A second submit while a save is in flight is ignored.
    if (m_saving)
        return;
    // A key of only whitespace counts as empty; the form stays open with the error shown.
    if (key.trimmed().isEmpty()) {
        m_error = QStringLiteral("Key is required.");
        emit stateChanged();
        return;
    }
    m_error.clear();
    m_success.clear();
    m_saving = true;
    emit stateChanged();
    // The key is sent trimmed, and a blank label is sent as no label at all rather than as an
    // empty string.
    const QString trimmedLabel = label.trimmed();
    m_backend.keys()
        .create(m_provider, key.trimmed(),
            trimmedLabel.isEmpty() ? std::nullopt : std::optional<QString>(trimmedLabel))
        .then(this, [this](const Reply<void> &reply) {
            m_saving = false;
            if (!reply) {
                const CallError &error = reply.error();
                // The server's own message is shown only for an API error that carries one; any
                // other failure gets the generic text.
                m_error = error.isApiError() && !error.message().isEmpty()
                    ? error.message()
                    : QStringLiteral("Failed to save key.");
                emit stateChanged();
                return;
            }
            m_formOpen = false;
            // Shown under the list once the form has closed.
            m_success = QStringLiteral("Key saved successfully.");
            emit stateChanged();
            // saved lets the view clear its fields; reload then fetches the list with the new key
            // in it.
            emit saved();
            reload();
        });
}

void KeysPanelModel::makeDefault(const QString &id)
{
    // The reply is not inspected: on success or failure the list is reloaded from the server.
    m_backend.keys().update(id, Json { { "isDefault", true } }).then(this, [this](const Reply<void> &) {
        reload();
    });
}

void KeysPanelModel::remove(const QString &id)
{
    m_backend.keys().remove(id).then(this, [this](const Reply<void> &) { reload(); });
}

void KeysPanelModel::test(const QString &id)
{
    // A test already in flight for this key is not started twice.
    if (m_tests.value(id, Test::Valid) == Test::Testing && m_tests.contains(id))
        return;
    setTest(id, Test::Testing);
    m_backend.keys().test(id).then(this, [this, id](const Reply<bool> &reply) {
        // A failed call and a false answer both show as Invalid.
        setTest(id, reply && reply.value() ? Test::Valid : Test::Invalid);
        // The result shows for kTestShownMs (3000 ms), then the button returns to "Test"; a test
        // restarted in that time is left running.
        QTimer::singleShot(kTestShownMs, this, [this, id] {
            if (m_tests.value(id) != Test::Testing)
                setTest(id, std::nullopt);
        });
    });
}

void KeysPanelModel::setTest(const QString &id, std::optional<Test> state)
{
    if (state)
        m_tests.insert(id, *state);
    else
        m_tests.remove(id);
    // The state is stored even when the key is no longer listed; only a listed key's row is
    // repainted, and only its three test roles.
    const int row = rowOf(id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), { TestTextRole, TestingRole, TestToneRole });
}

int KeysPanelModel::rowOf(const QString &id) const
{
    // Linear search by id, run on each test update.
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace tw::cloud::settings

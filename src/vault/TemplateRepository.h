#pragma once

#include "model/records/FlowTemplate.h"
#include "vault/IndexRepository.h"

namespace tw::vault {

// Flow templates in the index, oldest first; their tags, task definitions and flow dependencies
// are JSON columns. A template whose JSON does not parse fails the whole load, so start-up can
// leave only the templates empty.
class TemplateRepository : public IndexRepository {
public:
    using IndexRepository::IndexRepository;

    QFuture<host::Result<QList<model::FlowTemplate>>> loadAll() const;
    QFuture<host::Status> upsert(const model::FlowTemplate &flow) const;
    QFuture<host::Status> remove(const QString &templateId) const;

    static host::Result<model::FlowTemplate> fromRow(const host::SqlCursor &row);
};

} // namespace tw::vault

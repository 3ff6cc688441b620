/*
 * Merges a TemplateTaskChanges into a template task by copying each set member into the matching
 * field and leaving unset ones alone.
 */
#include "model/stores/RecordChanges.h"

namespace tw::stores {

namespace {
// For a nullable member T is itself an optional, so a set change holding an empty inner optional
// writes null into the field.
template <typename T> void merge(const std::optional<T> &change, T &field)
{
    if (change)
        field = *change;
}
} // namespace

void TemplateTaskChanges::applyTo(model::TemplateTask &t) const
{
    merge(title, t.title);
    merge(description, t.description);
    merge(order, t.order);
    merge(dependsOn, t.dependsOn);
    merge(assigneeType, t.assigneeType);
    merge(agentId, t.agentId);
    merge(skillId, t.skillId);
    merge(humanId, t.humanId);
    merge(requiresReview, t.requiresReview);
    merge(reviewerId, t.reviewerId);
    merge(areaId, t.areaId);
}

} // namespace tw::stores

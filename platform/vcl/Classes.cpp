/*
 * Keeps the ownership tree. A component enters its owner's list when constructed and leaves it
 * when destroyed, so deleting an owner also frees what it still holds, the newest first.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

#include "platform/vcl/FormReader.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner)
{
    if (owner_)
        owner_->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    // The back is read afresh each round, because the delete shortens this same list through
    // Remove and would invalidate an iterator.
    while (!components_.empty()) {
        TComponent* child = components_.back();
        child->BeforeDestruction();
        delete child;  // the child's destructor removes it from the list
    }
}

void TComponent::Remove(TComponent* child)
{
    auto it = std::find(components_.begin(), components_.end(), child);
    if (it != components_.end())
        components_.erase(it);
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (TComponent* c : components_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

bool TComponent::SetProperty(std::string_view name, const FormValue&, FormBinder&)
{
    return name == "Tag";  // accepted and unused, as a designer may store it
}

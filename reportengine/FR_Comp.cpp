#include "reportengine/FR_Comp.h"

#include "reportengine/FR_State.h"

#include <algorithm>

namespace {

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

const char* defaultClassName(TfrFormKind kind)
{
    switch (kind) {
    case TfrFormKind::Form: return "TForm";
    case TfrFormKind::DataModule: return "TDataModule";
    case TfrFormKind::Frame: return "TFrame";
    }
    return "TForm";
}

} // namespace

bool frSameComponentName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

// ---- TfrComponent ------------------------------------------------------------

TfrComponent::TfrComponent(TfrComponent* owner, std::string name) : Name(std::move(name))
{
    if (owner)
        owner->InsertComponent(this);
}

TfrComponent::~TfrComponent()
{
    const std::vector<TfrComponent*> others = std::move(freeNotifies_);
    freeNotifies_.clear();
    for (TfrComponent* other : others) {
        std::erase(other->freeNotifies_, this);
        other->Notification(this, opRemove);
    }
    if (owner_)
        owner_->RemoveComponent(this);
    for (TfrComponent* c : components_)
        c->owner_ = nullptr;
}

TfrComponent* TfrComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TfrComponent* c : components_)
        if (frSameComponentName(c->Name, name))
            return c;
    return nullptr;
}

void TfrComponent::InsertComponent(TfrComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
}

void TfrComponent::RemoveComponent(TfrComponent* component)
{
    if (!component || component->owner_ != this)
        return;
    std::erase(components_, component);
    component->owner_ = nullptr;
    Notification(component, opRemove);
    for (TfrComponent* c : std::vector<TfrComponent*>(components_))
        c->Notification(component, opRemove);
}

void TfrComponent::FreeNotification(TfrComponent* other)
{
    if (!other || other == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TfrComponent::RemoveFreeNotification(TfrComponent* other)
{
    if (!other)
        return;
    std::erase(freeNotifies_, other);
    std::erase(other->freeNotifies_, this);
}

void TfrComponent::Notification(TfrComponent* /*component*/, TfrOperation /*operation*/) {}

// ---- forms, data modules, frames -------------------------------------------------

TfrForm::TfrForm(TfrFormKind kind, std::string name, TfrComponent* owner, std::string className)
    : TfrComponent(owner, std::move(name)), kind_(kind),
      className_(className.empty() ? defaultClassName(kind) : std::move(className))
{
    global_ = kind == TfrFormKind::Form || (kind == TfrFormKind::DataModule && !owner);
    if (global_)
        frEngine().GlobalComponents.push_back(this);
}

TfrForm::~TfrForm()
{
    if (global_) {
        auto& list = frEngine().GlobalComponents;
        std::erase(list, this);
    }
}

std::vector<TfrForm*> frGlobalComponents()
{
    std::vector<TfrForm*> forms;
    for (TfrForm* f : frEngine().GlobalComponents)
        if (f->Kind() == TfrFormKind::Form)
            forms.push_back(f);
    for (TfrForm* f : frEngine().GlobalComponents)
        if (f->Kind() != TfrFormKind::Form)
            forms.push_back(f);
    return forms;
}

TfrForm* frFindGlobalComponent(std::string_view name)
{
    if (name.empty())
        return nullptr;
    for (TfrForm* f : frGlobalComponents())
        if (frSameComponentName(f->Name, name))
            return f;
    return nullptr;
}

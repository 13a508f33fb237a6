#pragma once
// Components: named objects that own other components and free them when they go.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct FormValue;
class FormBinder;

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler: takes the object that raised the event and returns nothing.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    TComponent* FindComponent(std::string_view name) const;

    // Applies one property of a window description. Returns false when this class has
    // no such property; throws EReadError when the value does not fit it.
    virtual bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder);
    // Called once the whole description has been read and every reference can be found.
    virtual void Loaded() {}
    // Called by the owner just before it deletes this component, while the object is
    // still whole, so that handlers of a derived class can still run.
    virtual void BeforeDestruction() {}
    // Takes a component that a description nests inside this one (a control inside a
    // panel, an item inside a menu). Returns false when it cannot hold it.
    virtual bool AdoptChild(TComponent*) { return false; }

protected:
    // Frees the owned components, last created first. Derived destructors call it
    // while they are still whole, so children never outlive the parts they rely on.
    void DestroyComponents();

private:
    void Insert(TComponent* child) { components_.push_back(child); }
    void Remove(TComponent* child);

    std::string name_;
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

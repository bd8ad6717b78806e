#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Named components and their owners, as far as reports reach them by name: a
// report names datasets of the form that holds it ("dataSummary") or of
// another form ("Form.Component"). Only components that were made with an
// owner, and forms and data modules, are reachable; nothing else of the
// program is. Owners do not free their components: a component leaves its
// owner when it is destroyed, and an owner destroyed first leaves its
// components without owner.

enum TfrOperation : std::uint8_t { opInsert = 0, opRemove = 1 };

class TfrComponent {
public:
    explicit TfrComponent(TfrComponent* owner = nullptr, std::string name = {});
    virtual ~TfrComponent();
    TfrComponent(const TfrComponent&) = delete;
    TfrComponent& operator=(const TfrComponent&) = delete;

    virtual const char* ClassName() const { return "TComponent"; }

    std::string Name;
    TfrComponent* Owner() const { return owner_; }
    const std::vector<TfrComponent*>& Components() const { return components_; }
    // The first owned component whose name equals `name` without regard to
    // ASCII case; an empty name finds nothing.
    TfrComponent* FindComponent(std::string_view name) const;
    void InsertComponent(TfrComponent* component);
    // Tells the owner and every remaining owned component (opRemove).
    void RemoveComponent(TfrComponent* component);

    // Either of the two is told (opRemove) when the other is destroyed.
    void FreeNotification(TfrComponent* other);
    void RemoveFreeNotification(TfrComponent* other);

    // A component this one refers to is going away.
    virtual void Notification(TfrComponent* component, TfrOperation operation);

private:
    TfrComponent* owner_ = nullptr;
    std::vector<TfrComponent*> components_;
    std::vector<TfrComponent*> freeNotifies_;
};

enum class TfrFormKind : std::uint8_t { Form, DataModule, Frame };

// A form, data module or frame: an owner of components. Forms, and data
// modules made without an owner, are the program's global components that
// the first part of a "Form.Component" name selects, from their creation to
// their destruction. A data module owned by a form stands for one placed on
// a form of class "TDataModuleForm"; frames are never global.
class TfrForm : public TfrComponent {
public:
    TfrForm(TfrFormKind kind, std::string name, TfrComponent* owner = nullptr, std::string className = {});
    ~TfrForm() override;
    const char* ClassName() const override { return className_.c_str(); }
    TfrFormKind Kind() const { return kind_; }
    bool Global() const { return global_; }

private:
    TfrFormKind kind_;
    std::string className_;
    bool global_ = false;
};

// The global forms, then the global data modules, each in creation order.
std::vector<TfrForm*> frGlobalComponents();
// The global form or data module of that name (ASCII case ignored), or none.
TfrForm* frFindGlobalComponent(std::string_view name);

// Component names compare without regard to ASCII case.
bool frSameComponentName(std::string_view a, std::string_view b);

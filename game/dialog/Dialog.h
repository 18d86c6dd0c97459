#pragma once

#include <string>

#include "game/dialog/DialogBase.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"

namespace Ironvale::Dialog {

/// The base of every dialog class T (T derives from Dialog<T> and names its template with
/// `static constexpr const char* TemplatePath`). Adds the chainable action lists and Create().
template <typename T>
class Dialog : public DialogBase {
public:
    /// Appends an action and returns the dialog, so additions chain on what Create() returned.
    T* OnWillShow(Action action) {
        AddWillShow(std::move(action));
        return Self();
    }
    T* OnDidShow(Action action) {
        AddDidShow(std::move(action));
        return Self();
    }
    T* OnWillHide(Action action) {
        AddWillHide(std::move(action));
        return Self();
    }
    T* OnDidHide(Action action) {
        AddDidHide(std::move(action));
        return Self();
    }

    /// Instantiates T's template at the top of the active scene, not shown. A missing or broken
    /// template, or one whose root lacks T, is logged and gives null.
    static T* Create() { return CreateFrom(T::TemplatePath); }

protected:
    static T* CreateFrom(const std::string& path) {
        std::shared_ptr<const Host::Template> t = Host::Resources::LoadTemplate(path);
        if (!t) {
            Host::Log::Error("[Dialog] missing dialog template " + path);
            return nullptr;
        }
        Host::GameObject* object = nullptr;
        try {
            object = Host::Instantiate(*t);
        } catch (const std::exception& e) {
            Host::Log::Error("[Dialog] cannot build " + path + ": " + e.what());
            return nullptr;
        }
        T* dialog = object->GetComponent<T>();
        if (!dialog) {
            Host::Log::Error("[Dialog] the template " + path + " has no dialog component on its root");
            Host::Destroy(object);
        }
        return dialog;
    }

private:
    T* Self() { return static_cast<T*>(this); }
};

}  // namespace Ironvale::Dialog

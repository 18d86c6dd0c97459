#pragma once

// Finds, reads and presses what the dialogs show on the test's "DialogCanvas".

#include <string>

#include "game/dialog/DialogNotEnough.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Ironvale::Testing {

struct DialogCanvasProbe {
    static bool Press(const std::string& path) { return Host::UI::Press("DialogCanvas/" + path); }
    template <typename T>
    static T* Find(const std::string& path) {
        return Host::UI::Find<T>("DialogCanvas/" + path);
    }
    static std::string TextOf(const std::string& path) {
        auto* t = Find<Host::UI::Text>(path);
        return t ? t->text() : "<none>";
    }
    static bool Active(const std::string& path) {
        auto* t = Find<Host::UI::RectTransform>(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    /// The open not-enough notice's text; empty when none is open.
    static std::string NoticeText() {
        auto* d = Find<Dialog::DialogNotEnough>("DialogNotEnough");
        return d && d->Description ? d->Description->text() : std::string();
    }
};

}  // namespace Ironvale::Testing

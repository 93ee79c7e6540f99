// Finding the board's scene objects by name: a missing object, or one without the expected
// component, is a scene fault that names it.
#pragma once

#include <string>

#include "platform/node.h"
#include "platform/fault.h"

namespace duel {

// Finds a node by name below `root` (depth first, or by path when the name has a '/').
inline pf::Node* Need(pf::Node* root, const std::string& name) {
    pf::Node* n = root ? (name.find('/') != std::string::npos ? root->FindPath(name) : root->Find(name)) : nullptr;
    if (!n) throw pf::ScriptFault("the scene has no object \"" + name + "\"");
    return n;
}

template <class T>
pf::Ref<T> NeedComponent(pf::Node* root, const std::string& name) {
    pf::Node* n = Need(root, name);
    if (!n->Get<T>()) throw pf::ScriptFault("scene object \"" + name + "\" has no " + T::kTypeName);
    return n->GetComponentRef<T>();
}

}  // namespace duel

/*
 * Builds visitors as closures that own the visitor they forward to, so a wrapper can outlive the
 * call that made it and be nested in another.
 */
#include "explain/walk_adapters.h"

#include <utility>

namespace fl {

NodeVisitor skipRootAndEmptyGroups(NodeVisitor visit) {
    return [visit = std::move(visit)](const CNodePtr& n) {
        if (n->id != "root" && !(n->isGroup && n->children.empty()))
            visit(n);
    };
}

NodeVisitor leavesOnly(NodeVisitor visit) {
    return [visit = std::move(visit)](const CNodePtr& n) {
        if (!n->isGroup)
            visit(n);
    };
}

NodeVisitor coilsAndCapacitors(NodeVisitor onCoil, NodeVisitor onCapacitor) {
    return [onCoil = std::move(onCoil), onCapacitor = std::move(onCapacitor)](const CNodePtr& n) {
        if (n->isGroup)
            return;
        if (n->kind == "L")
            onCoil(n);
        else if (n->kind == "C")
            onCapacitor(n);
    };
}

NodeVisitor groupsPostOrder(NodeVisitor visit) {
    // A struct, because the walk must call itself by name. With group B inside group A under the
    // root, the order is B, A, root; an empty group is passed over without a visit.
    struct Walk {
        NodeVisitor visit;
        void operator()(const CNodePtr& n) const {
            if (!n || !n->isGroup)
                return;
            for (const auto& c : n->children)
                (*this)(c);
            if (!n->children.empty())
                visit(n);
        }
    };
    return Walk{std::move(visit)};
}

} // namespace fl

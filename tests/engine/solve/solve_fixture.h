#pragma once

// Set-up of the solve tests: circuits written out with typed texts, made the working circuit,
// and an independent complex nodal analysis of a tree to compare the solver with.

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_keys.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

using Cx = std::complex<double>;

// A typed number with an SI prefix letter, read without the process locale.
inline double typedNumber(std::string text) {
    static const std::map<char, double> prefix{{'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6},
                                               {'m', 1e-3},  {'k', 1e3},  {'M', 1e6}};
    double factor = 1;
    if (!text.empty() && prefix.count(text.back())) {
        factor = prefix.at(text.back());
        text.pop_back();
    }
    double x = NAN;
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x * factor;
}

// A number as the user would type it, with 12 decimals, whatever the process locale.
inline std::string exact(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
    return std::string(buf, r.ptr);
}

class SolveTest : public CircuitTest {
protected:
    // A leaf with its typed value and, for coils and meters, its own-resistance text.
    static fl::CNodePtr node(const std::string& kind, const std::string& value,
                             const std::string& ownR = "") {
        auto n = fl::makeNode(kind);
        n->value = value;
        n->ownR = ownR;
        return n;
    }
    static fl::CNodePtr S(std::vector<fl::CNodePtr> c) { return fl::makeGroup("S", std::move(c)); }
    static fl::CNodePtr P(std::vector<fl::CNodePtr> c) { return fl::makeGroup("P", std::move(c)); }
    // Makes the circuit the working circuit with the source texts given and labels it.
    static void use(std::vector<fl::CNodePtr> children, const std::string& mode,
                    const std::map<std::string, std::string>& src) {
        fl::Circuit c = circuitOf(std::move(children), mode);
        for (auto& [k, v] : c.src)
            v.clear();
        for (const auto& [k, v] : src)
            c.src[k] = v;
        fl::setCurrentCircuit(c);
        fl::renumberCircuit();
    }
    static const fl::CNodePtr& root() { return fl::currentCircuit().root; }
    static fl::CNodePtr byLabel(const std::string& label) {
        fl::CNodePtr found;
        fl::forEachNode(root(), [&](const fl::CNodePtr& n) {
            if (n->label == label)
                found = n;
        });
        return found;
    }
};

// Modified nodal analysis of a series/parallel tree fed by the source voltage U at angle 0:
// complex voltage across and current through every labelled node, read straight from the
// typed texts (plain numbers with an SI prefix letter). Ideal ammeters are 0 V sources,
// ideal voltmeters are open.
class Nodal {
public:
    struct Quantity {
        Cx u, i;
    };

    Nodal(const fl::CNodePtr& root, double u, double f, bool ac) : omega_(ac ? 2 * M_PI * f : 0) {
        fl::forEachNode(root, [&](const fl::CNodePtr& n) { labels_[n->label] = n; });
        place(root, 1, 0);
        const int nodes = nextNode_;
        const int n = nodes - 1 + int(sources_.size()) + 1;
        std::vector<std::vector<Cx>> a(n, std::vector<Cx>(n + 1, 0));
        auto at = [&](int r, int c) -> Cx& { return a[r - 1][c - 1]; };
        for (const auto& e : elements_) {
            if (e.open || e.source >= 0)
                continue;
            if (e.a)
                at(e.a, e.a) += e.y;
            if (e.b)
                at(e.b, e.b) += e.y;
            if (e.a && e.b) {
                at(e.a, e.b) -= e.y;
                at(e.b, e.a) -= e.y;
            }
        }
        // Voltage sources: the supply (row nodes) and the ammeters; each adds a current unknown.
        auto addSource = [&](int row, int pa, int pb, Cx volts) {
            if (pa)
                at(pa, row) += 1, at(row, pa) += 1;
            if (pb)
                at(pb, row) -= 1, at(row, pb) -= 1;
            a[row - 1][n] = volts;
        };
        addSource(nodes, 1, 0, u);
        for (std::size_t s = 0; s < sources_.size(); ++s)
            addSource(nodes + 1 + int(s), elements_[sources_[s]].a, elements_[sources_[s]].b, 0);
        for (int c = 0; c < n; ++c) {
            int p = c;
            for (int r = c + 1; r < n; ++r)
                if (std::abs(a[r][c]) > std::abs(a[p][c]))
                    p = r;
            std::swap(a[c], a[p]);
            for (int r = 0; r < n; ++r) {
                if (r == c || a[r][c] == Cx(0))
                    continue;
                const Cx k = a[r][c] / a[c][c];
                for (int j = c; j <= n; ++j)
                    a[r][j] -= k * a[c][j];
            }
        }
        std::vector<Cx> x(n);
        for (int r = 0; r < n; ++r)
            x[r] = a[r][n] / a[r][r];
        auto v = [&](int node) { return node ? x[node - 1] : Cx(0); };
        for (auto& e : elements_) {
            e.u = v(e.a) - v(e.b);
            e.i = e.open ? Cx(0) : e.source >= 0 ? x[nodes + e.source] : e.u * e.y;
        }
        collect(root);
    }

    // By label; the root under "".
    std::map<std::string, Quantity> quantities;

private:
    struct Element {
        int a = 0, b = 0;
        Cx y;
        bool open = false;
        int source = -1;
        Cx u, i;
    };

    double num(const std::string& text) const {
        if (!text.empty() && text[0] == '=')
            return num(labels_.at(text.substr(1))->value);
        return typedNumber(text);
    }

    void place(const fl::CNodePtr& n, int a, int b) {
        if (n->isGroup) {
            if (n->kind == "P") {
                for (const auto& c : n->children)
                    place(c, a, b);
            } else {
                int from = a;
                for (std::size_t k = 0; k < n->children.size(); ++k) {
                    const int to = k + 1 == n->children.size() ? b : nextNode_++;
                    place(n->children[k], from, to);
                    from = to;
                }
            }
            return;
        }
        Element e;
        e.a = a;
        e.b = b;
        const bool meter = n->kind == "A" || n->kind == "V";
        if (meter) {
            const bool ideal = n->ownR.empty() || n->ownR == "?";
            if (ideal && n->kind == "A") {
                e.source = int(sources_.size());
                sources_.push_back(elements_.size());
            } else if (ideal) {
                e.open = true;
            } else {
                e.y = 1.0 / num(n->ownR);
            }
        } else if (n->kind == "R") {
            e.y = 1.0 / num(n->value);
        } else if (n->kind == "L") {
            const double r = n->ownR.empty() ? 0 : num(n->ownR);
            e.y = 1.0 / Cx(r, omega_ * num(n->value));
        } else {
            e.y = Cx(0, omega_ * num(n->value));
        }
        leafOf_[n.get()] = elements_.size();
        elements_.push_back(e);
    }

    // Complex current into the node at its first terminal and voltage across it.
    Quantity collect(const fl::CNodePtr& n) {
        Quantity q;
        if (!n->isGroup) {
            const Element& e = elements_[leafOf_.at(n.get())];
            q = {e.u, e.i};
        } else {
            bool haveCurrent = false;
            for (const auto& c : n->children) {
                const Quantity cq = collect(c);
                if (n->kind == "P") {
                    q.u = cq.u;
                    q.i += cq.i;
                } else {
                    q.u += cq.u;
                    const bool openMeter = c->kind == "V" && (c->ownR.empty() || c->ownR == "?");
                    if (!haveCurrent && !openMeter) {
                        q.i = cq.i;
                        haveCurrent = true;
                    }
                }
            }
        }
        quantities[n->id == "root" ? "" : n->label] = q;
        return q;
    }

    double omega_;
    int nextNode_ = 2;
    std::vector<Element> elements_;
    std::vector<std::size_t> sources_;
    std::map<const fl::CNode*, std::size_t> leafOf_;
    std::map<std::string, fl::CNodePtr> labels_;
};

#pragma once

// The maths language: expression trees, the tokenizer and parser, the evaluator with its
// built-in functions, and the functions that build and walk trees.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fl {

struct Node;

// Trees are immutable once built and shared freely.
using NodePtr = std::shared_ptr<const Node>;

// One signed term of a sum: sign is +1 or -1.
struct Term {
    std::int32_t sign = 1;
    NodePtr node;
};

// One factor of a product: op is '*' (multiplies) or '/' (divides).
struct Factor {
    char op = '*';
    NodePtr node;
};

struct Node {
    enum Kind : std::int32_t { Num = 0, Pi = 1, Var = 2, Sum = 3, Prod = 4, Pow = 5, Fn = 6 };

    Kind kind = Num;
    double value = 0;            // Num
    bool degrees = false;        // Num: an angle in degrees, printed with "°"; Fn: a typed
                                 // trigonometric call that shows its argument read in degrees
    bool hasText = false;        // Num: printers show text instead of value
    std::string text;            // Num: the literal as typed (set by the calculator input only)
    std::string name;            // Var, Fn
    std::vector<Term> terms;     // Sum
    std::vector<Factor> factors; // Prod
    NodePtr base;                // Pow
    NodePtr exponent;            // Pow
    NodePtr arg;                 // Fn
};

// Name tables, built once and read-only.
const std::set<std::string>& functionNames();                 // the ten built-in functions
const std::set<std::string>& knownNames();                    // the ten functions, "PI" and "pi"
const std::map<std::string, std::string>& inverseFunctions(); // sin <-> asin, cos <-> acos, ...

// Deepest nesting of parentheses, signs, function calls and powers that parse accepts.
inline constexpr int maxParseDepth = 256;

// Splits text into number, name and operator tokens; throws "parse: " + text for a byte that
// starts no token.
std::vector<std::string> tokenize(const std::string& text);

// Parses one complete expression; throws std::runtime_error with a Danish message otherwise.
NodePtr parse(const std::string& text);

// The value of the tree; throws "mangler " + name for a variable without a value. Division by
// zero, roots of negatives and the like give inf or NaN without an error.
double evaluate(const NodePtr& node, const std::map<std::string, double>& values);

// One built-in function; the trigonometric functions work in degrees.
double applyFunction(const std::string& name, double x);

// Builders: they never simplify.
NodePtr makeNum(double value, bool degrees = false);
NodePtr makePi();
NodePtr makeVar(const std::string& name);
NodePtr makeSum(std::vector<Term> terms);
NodePtr makeProd(std::vector<Factor> factors);
NodePtr makePow(NodePtr base, NodePtr exponent);
NodePtr makeFn(const std::string& name, NodePtr arg);

// Direct children in order; empty for Num, Pi and Var.
std::vector<NodePtr> childrenOf(const NodePtr& node);
// The node rebuilt with f applied to each direct child (for Pow: exponent first, then base);
// leaves are returned as they are.
NodePtr mapChildren(const NodePtr& node, const std::function<NodePtr(const NodePtr&)>& f);
// How many Var nodes named name the tree holds.
int countVar(const NodePtr& node, const std::string& name);
// The names of all Var nodes of the tree.
std::set<std::string> variablesOf(const NodePtr& node);

} // namespace fl

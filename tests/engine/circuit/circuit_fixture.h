#pragma once

// Shared set-up of the circuit tests: the working circuit back at its start-up state and the
// program's store emptied of circuits and saving into a temporary folder.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit_model.h"
#include "core/store.h"

// 2π: ω = 2πf.
inline constexpr double pi2 = 6.283185307179586;

class CircuitTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "ampelora-circuit-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        savedPath_ = store().path;
        store().path = (dir_ / "data.json").string();
        removeCircuits();
        fl::resetCircuitState();
    }

    void TearDown() override {
        removeCircuits();
        store().path = savedPath_;
        fl::resetCircuitState();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static fl::KeyValueStore& store() { return fl::KeyValueStore::instance(); }

    // The drawings of both pages and any put aside.
    static void removeCircuits() {
        for (const std::string& key : store().keys())
            if (key.starts_with("kreds"))
                store().remove(key);
    }

    // A node with a given id, for trees written out by hand.
    static fl::CNodePtr leaf(const std::string& kind, const std::string& id) {
        auto n = std::make_shared<fl::CNode>();
        n->kind = kind;
        n->id = id;
        return n;
    }
    static fl::CNodePtr group(const std::string& kind, const std::string& id,
                              std::vector<fl::CNodePtr> children) {
        auto n = leaf(kind, id);
        n->isGroup = true;
        n->children = std::move(children);
        return n;
    }
    // A circuit of the given mode whose root holds the children.
    static fl::Circuit circuitOf(std::vector<fl::CNodePtr> children,
                                 const std::string& mode = "dc") {
        fl::Circuit c;
        c.mode = mode;
        c.root = group("S", "root", std::move(children));
        return c;
    }

    std::filesystem::path dir_;

private:
    std::string savedPath_;
};

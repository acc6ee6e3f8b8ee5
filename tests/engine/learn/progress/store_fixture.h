#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"

// The program's store saving into a temporary folder, with the progress keys cleared before
// and after each test.
class ProgressStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "ampelora-progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        savedPath_ = store().path;
        store().path = (dir_ / "data.json").string();
        clearKeys();
        fl::rng().seed(11);
    }
    void TearDown() override {
        clearKeys();
        store().path = savedPath_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void clearKeys() {
        for (const char* key :
             {"fc", "fc_bad", "exam_hist", "exam_hist_bad", "ov_stats", "ov_stats_bad"})
            store().remove(key);
    }
    static fl::KeyValueStore& store() { return fl::KeyValueStore::instance(); }
    static std::string stored(const std::string& key) {
        return store().get(key, fl::JsonValue("absent")).dump();
    }
    // Puts JSON text under a key as a saved file holds it, numbers a JsonValue cannot carry
    // (1e400) included, and reloads the store from the file.
    void putText(const std::string& key, const std::string& text) {
        store().set(key, fl::JsonValue(987654.25));
        ASSERT_TRUE(store().save());
        std::ifstream in(store().path);
        std::stringstream buf;
        buf << in.rdbuf();
        std::string quoted;
        fl::jsonQuote(quoted, text);
        quoted = quoted.substr(1, quoted.size() - 2);
        const std::string doc = fl::replaceAll(buf.str(), "987654.25", quoted);
        std::ofstream(store().path) << doc;
        ASSERT_TRUE(store().load());
    }

    std::filesystem::path dir_;
    std::string savedPath_;
};

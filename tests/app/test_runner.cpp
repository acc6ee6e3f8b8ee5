// main() of a folder's widget test program. "program Class [Qt Test options]" runs one class,
// as CTest does; without a class every class runs in turn, each in a process of its own so
// that no class sees what another left behind (environment, application settings).

#include "test_runner.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::map<std::string, apptest::ClassMain>& classes() {
    static std::map<std::string, apptest::ClassMain> all;
    return all;
}

int runInChild(const std::string& name, int argc, char** argv) {
    std::vector<char*> args{argv[0], const_cast<char*>(name.c_str())};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execv("/proc/self/exe", args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

std::map<std::string, apptest::ClassMain>& children() {
    static std::map<std::string, apptest::ClassMain> all;
    return all;
}

} // namespace

// GCC 12's sanitizer runtime takes a block of dynamic thread-local storage for one of a glibc
// older than 2.25 when its address happens to fall at one offset in a page, and the leak check
// at exit then crashes reading it ("Tracer caught signal 11"): a passing class failed in some
// heap layouts. Dynamic thread-local storage is not tracked.
extern "C" const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}

bool apptest::registerChild(const char* flag, ClassMain run) {
    children().emplace(flag, run);
    return true;
}

bool apptest::registerClass(const char* name, ClassMain run) {
    if (!classes().emplace(name, run).second) {
        std::fprintf(stderr, "test class %s is registered twice\n", name);
        std::abort();
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc >= 2) {
        const auto child = children().find(argv[1]);
        if (child != children().end())
            return child->second(argc, argv);
    }
    if (argc >= 2 && argv[1][0] != '-') {
        const auto found = classes().find(argv[1]);
        if (found == classes().end()) {
            std::fprintf(stderr, "%s holds no test class %s; it holds:\n", argv[0], argv[1]);
            for (const auto& [name, run] : classes())
                std::fprintf(stderr, "  %s\n", name.c_str());
            return 2;
        }
        // The class name is ours, not an option of Qt Test.
        std::vector<char*> rest{argv[0]};
        rest.insert(rest.end(), argv + 2, argv + argc);
        return found->second(int(rest.size()), rest.data());
    }
    std::vector<std::string> failed;
    for (const auto& [name, run] : classes())
        if (runInChild(name, argc, argv) != 0)
            failed.push_back(name);
    std::printf("%zu of %zu test classes failed", failed.size(), classes().size());
    for (const std::string& name : failed)
        std::printf("%s %s", name == failed.front() ? ":" : ",", name.c_str());
    std::printf("\n");
    return failed.empty() ? 0 : 1;
}

/*
 * Starts a child with posix_spawn, its output going to two files, and collects it with wait4,
 * which also reports its peak memory. pid_ is the state the methods share: the child's number
 * until it is collected, then -1. Whichever of running() and wait() sees the end first records it
 * through ended(), so later calls neither signal nor wait on a number the system may have reused.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>
#include <sstream>

extern char** environ;

namespace {

// A file that is empty or cannot be opened gives "".
std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProgramRun::ProgramRun(const std::vector<std::string>& argv_text, std::string out, std::string err)
    : start_(std::chrono::steady_clock::now()), out_(std::move(out)), err_(std::move(err)) {
    // argv needs writable char pointers, so they point into this copy, which must outlive the
    // spawn.
    std::vector<std::string> args = argv_text;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // After a failed start pid_ is -1, so running() is false and wait() reports status -1.
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
}

ProgramRun::~ProgramRun() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void ProgramRun::ended(int status, const struct rusage& usage) {
    outcome_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome_.took = std::chrono::steady_clock::now() - start_;
    // Linux gives ru_maxrss in KiB.
    outcome_.peak_mib = usage.ru_maxrss / 1024;
    pid_ = -1;
}

bool ProgramRun::running() {
    if (pid_ < 0) return false;
    int status = 0;
    struct rusage usage {};
    const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == 0) return true;
    if (done == pid_) ended(status, usage);
    else pid_ = -1;
    return false;
}

Outcome ProgramRun::wait() {
    if (pid_ >= 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(pid_, &status, 0, &usage) == pid_) ended(status, usage);
        else pid_ = -1;
    }
    outcome_.out = contents(out_);
    outcome_.err = contents(err_);
    return outcome_;
}

Outcome ProgramRun::wait(std::chrono::seconds most) {
    const auto give_up = std::chrono::steady_clock::now() + most;
    while (running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The signal only ends the child; wait() below still has to collect it.
    if (running()) ::kill(pid_, SIGKILL);
    return wait();
}

Outcome run_program(const std::vector<std::string>& argv) { return ProgramRun(argv).wait(); }

#pragma once
// Running a program as a user runs it from a shell, in the current folder:
// its standard output and error go to files that are read when it ends.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct Outcome {
    int status = -1;  // the exit status; -1 for a program ended by a signal
    std::string out, err;
    std::chrono::duration<double> took{};
    long peak_mib = 0;  // the largest the program grew
};

class ProgramRun {
public:
    // Starts argv[0] with the arguments; out and err name the files for its
    // standard output and error.
    explicit ProgramRun(const std::vector<std::string>& argv, std::string out = "out.txt",
                        std::string err = "err.txt");
    ~ProgramRun();  // kills the program if it still runs
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    Outcome wait();
    // Waits at most this long, then kills it; a killed program's status is -1.
    Outcome wait(std::chrono::seconds most);

private:
    void ended(int status, const struct rusage& usage);

    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::string out_, err_;
    Outcome outcome_;
};

// Runs the program to its end.
Outcome run_program(const std::vector<std::string>& argv);

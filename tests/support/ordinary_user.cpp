/*
 * Runs a test body in place, or, for root, in a forked child that gives up its privileges first.
 * The child sends its result text through a pipe; the parent reads to the end, reaps the child and
 * adds a note if it exited abnormally.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace {

constexpr uid_t Nobody = 65534;

bool root() { return ::geteuid() == 0; }

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so the loop resumes after the bytes already
        // written.
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

uid_t ordinary_uid() { return root() ? Nobody : ::geteuid(); }
gid_t ordinary_gid() { return root() ? Nobody : ::getegid(); }

std::string run_as_ordinary_user(const std::function<std::string()>& body) {
    if (!root()) return body();
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "cannot make a pipe";
    const pid_t child = ::fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        ::close(pipe_fds[0]);
        std::string result;
        // The order matters: once setuid has dropped root, the process may no longer change its
        // groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
            result = "cannot drop to an ordinary user";
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                // An exception becomes text here; otherwise it would unwind into the child's copy
                // of the test run.
                result = std::string("escaped: ") + e.what();
            }
        }
        write_all(pipe_fds[1], result);
        ::_exit(0);  // no exit handlers: they belong to the parent's test run
    }
    ::close(pipe_fds[1]);
    std::string result;
    char buffer[512];
    // Reading comes before waitpid because a child with more text than the pipe holds blocks until
    // it is drained.
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child did not end cleanly)";
    return result;
}

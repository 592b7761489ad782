/*
 * Runs a callback in a forked child and brings its string back over a pipe, so that permission
 * checks bind even when the tests run as root. The constructor settles the user and group ids and,
 * under root, tries the drop once through Run. Own hands over files with the same ids, so it comes
 * before a Run that needs them.
 */
#include "unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace morvek::test {

namespace {

// Drops every privilege of a child process for good; false when that is not permitted.
bool BecomeUser(uid_t uid, gid_t gid) {
    // Groups go first, since setuid gives up the privilege the other two calls need. The last
    // setuid(0) has to fail: it proves that root cannot be regained.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
           ::geteuid() == uid && ::setuid(0) != 0;
}

}  // namespace

UnprivilegedUser::UnprivilegedUser()
    : root_(::geteuid() == 0), uid_(::geteuid()), gid_(::getegid()) {
    if (!root_) {
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        unavailable_ = "running as root, and there is no user \"nobody\" to drop privileges to";
        return;
    }
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    const std::string probe = Run([] { return std::string("ok"); });
    if (probe != "ok") {
        unavailable_ =
            "running as root, and privileges cannot be dropped to \"nobody\" here (" + probe + ")";
    }
}

void UnprivilegedUser::Own(const std::string& path) const {
    if (!root_) {
        return;
    }
    namespace fs = std::filesystem;
    auto own = [this](const fs::path& p) {
        // lchown changes a link itself, so a link in the tree does not hand over its target.
        if (::lchown(p.c_str(), uid_, gid_) != 0) {
            throw std::runtime_error("cannot hand " + p.string() + " to the unprivileged user");
        }
    };
    own(path);
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            own(entry.path());
        }
    }
}

std::string UnprivilegedUser::Run(const std::function<std::string()>& body) const {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "child: no pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return "child: cannot fork";
    }
    if (child == 0) {
        ::close(pipe[0]);
        std::string result;
        // When the drop fails, body is not run at all, so it cannot pass its checks as root.
        if (root_ && !BecomeUser(uid_, gid_)) {
            result = "child: privileges cannot be dropped";
        } else {
            try {
                result = body();
            } catch (const std::exception& error) {
                result = std::string("child: exception: ") + error.what();
            }
        }
        // write may take only part of the text; the loop resumes at done.
        size_t done = 0;
        while (done < result.size()) {
            const ssize_t written = ::write(pipe[1], result.data() + done, result.size() - done);
            if (written <= 0) {
                break;
            }
            done += static_cast<size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[4096];
    ssize_t got = 0;
    // Reading to the end before waitpid matters: a child with more text than the pipe holds would
    // otherwise block while the parent waits.
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child: ended abnormally (status " + std::to_string(status) + ")";
    }
    return result;
}

}  // namespace morvek::test

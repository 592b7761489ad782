#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace morvek::test {

// Root passes every permission check, so checks of permissions run as a user bound by them: under
// root, a child process that has become "nobody"; under any other user, a child process of that
// user. A test calls Unavailable() first and skips, saying why, when it is not empty.
class UnprivilegedUser {
  public:
    UnprivilegedUser();

    // Why permissions cannot be checked here; empty when they can.
    const std::string& Unavailable() const { return unavailable_; }

    // Makes `path` and everything below it the user's own (a no-op when not running as root).
    void Own(const std::string& path) const;

    // Runs `body` in a child process as the user and gives back what it returned; when the child
    // ends in any other way, a text that says how, beginning with "child:".
    std::string Run(const std::function<std::string()>& body) const;

  private:
    bool root_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string unavailable_;
};

}  // namespace morvek::test

// The system calls of the save-game library, intercepted in the test's own
// executable: while armed, every call is counted and recorded, and the
// plan can make one of them fail, come back short, or kill the process.
#pragma once

// Std
#include <string>
#include <vector>

namespace syscalls {

struct Plan
{
    int at = 0;                  // the call that strikes, counted from 1 (0: none, -1: every one)
    const char *only = nullptr;  // count only the calls of this name
    int err = 0;                 // fail with this errno
    bool kill = false;           // or raise SIGKILL
    bool shorten = false;        // or move a single byte (reads and writes)
    bool shortenEarlier = false; // the counted calls before it move a single byte
    void (*action)() = nullptr;  // or do this first, then make the call
};

// Arms the plan until disarm(); the names of the calls made meanwhile are
// recorded in order.
void arm(const Plan &plan);
void disarm();
[[nodiscard]] const std::vector<std::string> &recorded();
// Whether the planned call was reached.
[[nodiscard]] bool struck();

} // namespace syscalls

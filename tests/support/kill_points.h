// Runs some work in a child process and kills it with SIGKILL at the entry of its n-th system call that
// changes files (write, fsync, rename, unlink and their kin), so a test can check what every possible
// interruption of a save leaves behind.
#pragma once

#include <functional>

namespace testsupport {

// The number of such calls the work makes when it runs to its end in a child; -1 when the child could not
// be traced or did not end normally.
int CountFileChanges(const std::function<void()>& work);
// Runs the work in a child killed at the entry of its n-th such call (counting from 1); true when the child
// was killed there, false when it ended before that call or could not be traced.
bool RunKilledAtFileChange(const std::function<void()>& work, int n);

}  // namespace testsupport

#pragma once

namespace orvane {

// Drops what reading documents does not need, for the rest of the process's life: no network (no
// socket is made, connected or accepted), no file opened for writing, created, renamed or removed,
// no other program started, no limit raised. Calls made anyway fail with "permission denied". False
// when the system offers no such filter (the reader then runs with its limits alone: on Windows,
// where the job object it runs in is what holds it).
bool enterSandbox();

} // namespace orvane

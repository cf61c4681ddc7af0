// The temporary files the writer holds, as the signal handler sees them.
// Internal to the system side.
#pragma once

namespace quillon::posix {

// Remembers path so an interrupt removes it; returns its slot, or -1 when
// every slot is taken (the file is then only removed by the writer). Safe from
// any thread.
int RegisterTemporary(const char *path);
// Forgets the slot (-1 is ignored). Safe from any thread.
void ForgetTemporary(int slot);

} // namespace quillon::posix

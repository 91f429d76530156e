#pragma once

namespace tamvolo {

// Gives the pages of freed memory back to the system. The C library keeps
// freed blocks for later allocations, and after a folder of a million entries
// has been read again, or a batch's plan has gone, that is tens of megabytes
// the process would go on holding. Called where such buffers have just gone.
void ReturnFreedMemory();

} // namespace tamvolo

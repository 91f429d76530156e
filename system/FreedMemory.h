#pragma once

namespace tamvolo {

// Gives the pages of freed memory back to the system. The C library keeps
// freed blocks for later allocations, and after a folder of a million entries
// has been read again, or a batch's plan has gone, that is tens of megabytes
// the process would go on holding. Called where such buffers have just gone.
void ReturnFreedMemory();

// Makes every thread allocate from one heap. The window's folder reads,
// sorts and dry runs each run on threads of their own; with a heap per
// thread, what one thread freed was never reused by the next, and a million
// files' re-read after a batch peaked about 30 MiB higher. Called before the
// first thread starts.
void ShareOneHeapAcrossThreads();

} // namespace tamvolo

#pragma once
// How the program's memory is kept between lists.

namespace desktop {

// The lists of ten years of entries take and give back megabytes at a time.
// By default the C library hands such memory back to the system at each
// free, and the next list has it cleared and mapped again page by page;
// from this call on it keeps it for the next list instead, up to what the
// largest list needed, and the heap is grown at once (in the background) by
// what the first long list needs. Call once, at the start of the program.
void KeepHeapForLongLists();

} // namespace desktop

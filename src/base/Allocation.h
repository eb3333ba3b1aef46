#pragma once

// Large passing buffers, such as a printed page's image and the print's copies of it (some ten
// megabytes each), stay with the process once freed instead of going back to the system and
// coming back a page fault at a time at the next print. Call once, at start.
void KeepLargeBuffers();

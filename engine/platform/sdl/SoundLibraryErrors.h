// The sound library under SDL (ALSA on Linux) prints its own error lines to
// standard error while SDL probes for a device — eight of them on a machine
// without a sound card, before the audio engine's one line of its own says
// the same thing plainly.
//
// routeSoundLibraryErrorsToLog() hands those lines to the engine's log
// instead (as diagnostics, "alsa: ..."), so a terminal shows only the audio
// engine's line while the log keeps the details. Call it before the audio
// device is opened. It finds the library at run time, as SDL itself does: on
// a system without it there is nothing to route, and it returns false.
// Calling it again does nothing more.
#pragma once

namespace engine {

bool routeSoundLibraryErrorsToLog();

} // namespace engine
